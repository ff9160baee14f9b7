#pragma once

// The movie tool's page: the video file of the selected Movie object (or of the next one the
// tool makes), its frame count, the video frame the object starts on, a button that picks
// another video and one that gives the object back its video's own size. With a Movie object
// selected every change reaches it at once, as one undo step; without one only the tool's
// values change.

#include "tools/FileObjectPage.h"

#include <string>

class CMovieObject;

class CMovieObjectDlg : public CFileObjectPage {
public:
    static constexpr UINT kTemplateId = 1160;
    static constexpr UINT kFileId = 850;
    static constexpr UINT kOpenId = 859;
    static constexpr UINT kTotalFramesId = 868;
    static constexpr UINT kStartFrameId = 135;
    static constexpr UINT kRestoreId = 841;
    static constexpr int kMaxStartFrame = 1000;

    CMovieObjectDlg();

    BOOL OnInitDialog() override;
    // A selected Movie object is shown; any other selection leaves the fields as they are.
    void OnObjectChanged(CGraphObj* object) override;

    void SetTotalFrames(int frames);
    int GetTotalFrames() const { return m_totalFrames; }
    void SetStartFrame(int frame);
    int GetStartFrame();

    // "Open Video File": picks a video; with a Movie object selected it becomes the object's
    // video, and a file that cannot be opened leaves the object (and the page) with the old one.
    void OnOpenVideoFile();
    // The start frame field changed.
    void OnStartFrameChanged();
    // "Restore to Original Image Size".
    void OnRestoreSize();

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    int m_totalFrames = 0;
    int m_startFrame = 0;
};

// The selected object when it is a Movie; null otherwise.
CMovieObject* GetCurrentMovieObject();
