#pragma once

// The main frame's status bar: the message pane, the canvas zoom in pane 1, the lock
// indicators, and a progress control over its right half that long operations use. The rest of
// the program reaches it through SetStatusText (geometry/StatusText.h), ShowCanvasZoom
// (geometry/StatusZoom.h) and GetStatusProgress, never through a pointer of its own.

#include "platform/ProgressCtrl.h"
#include "platform/StatusBar.h"

#include <string>

// The id of the zoom pane; its string is the pane's first text and sets its width.
constexpr UINT ID_INDICATOR_ZOOM = 158;

class CMarqueeStatusBar : public CStatusBar {
public:
    CMarqueeStatusBar();
    ~CMarqueeStatusBar() override;
    // Creates the bar with its six panes and makes it the one that the global calls reach.
    BOOL CreateBar(CWnd* frame, UINT id = AFX_IDW_STATUS_BAR);
    BOOL HasProgress() const { return m_progressCreated; }

protected:
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    BOOL m_progressCreated = FALSE;
};

// The progress control of the status bar: range 0 to 100 at creation; a position of 0 or
// below hides it.
class CStatusProgress : public CProgressCtrl {
public:
    void SetRange(int n);
    void SetPos(int position);
};

CStatusProgress& GetStatusProgress();
