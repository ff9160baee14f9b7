#pragma once

// The image tool's page: the picture file of the current Image object (or of the next one the
// tool makes), the part of the picture it shows, a button that picks a new file (optionally
// only a part of it, through "Load Part of Image") and one that gives the object back its
// picture's own size. With an Image object selected every change reaches it at once, as one
// undo step; without one only the tool's values change.

#include "tools/FileObjectPage.h"

#include <string>

class CImageObj;

class CImagePage : public CFileObjectPage {
public:
    static constexpr UINT kTemplateId = 1327;
    static constexpr UINT kFileId = 254;
    static constexpr UINT kOpenId = 195;
    static constexpr UINT kLeftId = 199;
    static constexpr UINT kTopId = 200;
    static constexpr UINT kRightId = 202;
    static constexpr UINT kBottomId = 252;
    static constexpr UINT kRestoreId = 841;

    CImagePage();

    BOOL OnInitDialog() override;
    void OnSceneChanged() override;

    void SetPartRect(const RECT& part);
    RECT GetPartRect();

    // Picks a picture file; with an Image object selected it becomes the object's picture
    // (the part chosen in "Load Part of Image" when the dialog's box asked for one).
    void OpenImageFile();
    // One of the four part fields changed.
    void OnPartChanged();
    // "Restore to Original Image Size".
    void OnRestoreSize();

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    int m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
};

// The selected object when it is an Image; null otherwise.
CImageObj* GetCurrentImageObject();
