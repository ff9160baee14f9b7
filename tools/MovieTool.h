#pragma once

// The movie tool, second of the "IMAGE" group: drags out a new Movie object showing the video
// file its page names. Without a file a press only asks for one.

#include "tools/FileObjectTool.h"

#include <string>

class CMovieObjectDlg;

class CMovieTool : public CFileObjectTool {
public:
    static constexpr int kId = 412;

    CMovieTool();

    CWnd* CreateOptionsPanel() override;
    void OnOptionsChanged(CGraphObj* current) override;
    void OnLButtonDown(UINT flags, CPoint* point) override;
    // "Open Movie File...".
    void GetMenuItems(CMenuItemList* items) override;

    int GetStartFrame() const { return m_startFrame; }
    CMovieObjectDlg* GetPage() const;

private:
    int m_startFrame = 0;
};
