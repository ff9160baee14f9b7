#pragma once

// The editor view's print preview: the bar along the bottom with Print, Close and the "Zoom"
// slider, and the preview view that shows the printed page and lets the user drag the picture
// about it. Both set the print placement that the editor view prints with, so the preview and
// the printout agree.

#include "platform/PrintPreview.h"

constexpr UINT kPreviewBarTemplate = 1458;
constexpr UINT kPreviewZoomSlider = 801;
constexpr UINT kPreviewPrintButton = 58116;
constexpr UINT kPreviewCloseButton = 58112;

class CPreviewBar : public CDialogBar {
public:
    CPreviewBar();
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

protected:
    afx_msg void OnZoomChange();
    DECLARE_MESSAGE_MAP()

private:
    float m_zoom = 10.0f;
};

class CMyPreviewView : public CPreviewView {
    DECLARE_DYNCREATE(CMyPreviewView)
public:
    void OnDraw(CDC* dc) override;

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()
};

// File > Preview: the preview of the view's printout (false when it could not be set up; the
// "Command failed." message has then been shown).
bool ShowPrintPreview(CView* view);
