#pragma once

// Print preview: the frame shows the pages as they would print, in place of its view, with a
// dialog bar of buttons above or below them, until the user closes it or prints. The frame's
// menus are greyed and its bars hidden meanwhile.
//
// The previewed view prints into a CPreviewDC: it draws in printer pixels and asks the DC for the
// printer's size and resolution, and the DC scales everything onto the page drawn on the screen.

#include "platform/DC.h"
#include "platform/FrameWnd.h"
#include "platform/Dialog.h"
#include "platform/View.h"

#include <memory>
#include <vector>

class CControlBar;

// Commands of the preview bar.
constexpr UINT AFX_ID_PREVIEW_CLOSE = 0xE300;
constexpr UINT AFX_ID_PREVIEW_NUMPAGE = 0xE301;
constexpr UINT AFX_ID_PREVIEW_NEXT = 0xE302;
constexpr UINT AFX_ID_PREVIEW_PREV = 0xE303;
constexpr UINT AFX_ID_PREVIEW_PRINT = 0xE304;
constexpr UINT AFX_ID_PREVIEW_ZOOMIN = 0xE305;
constexpr UINT AFX_ID_PREVIEW_ZOOMOUT = 0xE306;

// A bar made from a dialog template, placed along its parent's top edge, or along the bottom
// edge when created with CBRS_BOTTOM (or made with that alignment beforehand). Commands its own map
// does not take go on to its parent, as a bar's buttons act on the window it serves. Enter and
// Escape do nothing in a bar.
class CDialogBar : public CDialog {
public:
    BOOL Create(CWnd* parent, UINT templateId, UINT style, UINT id);
    // The bar's height in pixels (its template's).
    int GetBarHeight() const { return m_height; }
    // CBRS_TOP or CBRS_BOTTOM: the edge of the parent the bar lies along.
    DWORD m_nBarAlign = CBRS_TOP;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;
    void OnOK() override {}
    void OnCancel() override {}
    // A bar the layer made goes with its window.
    void PostNcDestroy() override { CWnd::PostNcDestroy(); }

private:
    int m_height = 0;
};

class CPreviewDC : public CDC {
public:
    CPreviewDC();
    // The printer's page: printable size in printer pixels and dots per inch.
    void SetPrinterPage(CSize sizePixels, int dpiX, int dpiY);
    CSize GetPrinterPage() const { return m_page; }
    // Draws from now on onto the output DC (a window or a memory bitmap), the whole printer
    // page filling pageOnScreen (output coordinates). Drawing outside the page is clipped.
    BOOL SetOutput(CDC* output, const RECT& pageOnScreen);
    void ReleaseOutput();

private:
    CSize m_page{1, 1};
};

class CPreviewView : public CView {
    DECLARE_DYNCREATE(CPreviewView)
public:
    CPreviewView();
    ~CPreviewView() override;

    struct PAGE_INFO {
        CRect rectScreen;   // where the page shows, in this window's client coordinates
        CSize sizeUnscaled; // the printer page in printer pixels
    };

    // The view whose pages are shown (it prints them), and the view that was shown before.
    CView* m_pPrintView = nullptr;
    CView* m_pOrigView = nullptr;
    // The frame's pane that the preview stands in for (the view itself, or the splitter holding it).
    CWnd* m_pOrigPane = nullptr;
    CDialogBar* m_pToolBar = nullptr;
    std::unique_ptr<CPrintInfo> m_pPreviewInfo;
    std::unique_ptr<CPreviewDC> m_pPreviewDC;
    UINT m_nPages = 1;       // pages shown at once
    UINT m_nCurrentPage = 1; // the first page shown
    PAGE_INFO m_pPageInfo[2];

    // The client area that the bar leaves to the pages.
    CRect GetPageArea() const;
    // Lays the pages out in the client area beside the bar.
    virtual void PositionPage();
    void OnDraw(CDC* dc) override;
    // Closes the preview: the original view comes back and this window goes.
    void ClosePreview();

protected:
    // Draws the pages as the standard preview does: the application-workspace background, for
    // each page a 2-pixel frame, a 3-pixel shadow and a white page into which the previewed
    // view prints.
    void DrawPages(CDC* dc);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnPreviewClose();
    afx_msg void OnPreviewPrint();
    afx_msg void OnNextPage();
    afx_msg void OnPrevPage();
    DECLARE_MESSAGE_MAP()

private:
    friend class CView;
    std::vector<CControlBar*> m_hiddenBars;
    std::vector<UINT> m_greyedMenus; // positions of the frame's menus that the preview greyed
};
