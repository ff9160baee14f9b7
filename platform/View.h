#pragma once

// A view: the window that shows a document. Commands it does not handle go to its document.

#include "platform/RuntimeClass.h"
#include "platform/Wnd.h"

class CDocument;
class CFrameWnd;

struct CPrintInfo;

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
public:
    ~CView() override;
    CDocument* GetDocument() const { return m_pDocument; }
    CFrameWnd* GetParentFrame() const;

    virtual void OnDraw(CDC* dc) = 0;
    virtual void OnInitialUpdate();
    virtual void OnUpdate(CView* sender, LPARAM hint, CCmdTarget* hintObject);
    virtual void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView);
    virtual BOOL OnPreparePrinting(CPrintInfo* info);
    virtual void OnBeginPrinting(CDC* dc, CPrintInfo* info);
    virtual void OnPrint(CDC* dc, CPrintInfo* info);
    virtual void OnEndPrinting(CDC* dc, CPrintInfo* info);
    // Asks for the printer with the print dialog (in a preview: takes the default printer
    // without asking); FALSE when the user cancelled. OnPreparePrinting calls it.
    BOOL DoPreparePrinting(CPrintInfo* info);
    // Prints every page through the printer dialog (the File > Print command).
    void OnFilePrint();
    // Shows the print preview of printView in place of the frame's view, with a dialog bar from
    // the template (bar: the bar object to use, owned by the preview from now on; null: a plain
    // dialog bar). previewViewClass makes the preview view (CPreviewView or a class of it).
    BOOL DoPrintPreview(UINT barTemplateId, CView* printView, const CRuntimeClass* previewViewClass,
                        class CDialogBar* bar = nullptr);

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;
    void PostNcDestroy() override;

    CDocument* m_pDocument = nullptr;

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};

class CPrintDialog;

struct CPrintInfo {
    CPrintInfo();
    ~CPrintInfo();
    CPrintInfo(const CPrintInfo&) = delete;
    CPrintInfo& operator=(const CPrintInfo&) = delete;
    CPrintDialog* m_pPD = nullptr; // the print dialog of this job (owned)
    UINT m_nCurPage = 1;
    UINT m_nFromPage = 1;
    UINT m_nToPage = 1;
    UINT m_nMinPage = 1;
    UINT m_nMaxPage = 1;
    BOOL m_bPreview = FALSE;
    BOOL m_bContinuePrinting = TRUE;
    RECT m_rectDraw{};
    void SetMaxPage(UINT n) { m_nMaxPage = n; }
    void SetMinPage(UINT n) { m_nMinPage = n; }
};
