/*
 * Tests printing and print preview from the view down to the PDF file and the pixels on the
 * screen. The fixture opens an empty document in a real frame, and the view under test writes a
 * line to a shared log for each page it is asked to print. Modal dialogs are answered from a
 * queue, so an answer has to be pushed before the call that opens the dialog. Results are then
 * checked in three places: the log, the page count of the PDF and the colors of the preview. Log,
 * answer queue and message queue outlive a test, so the fixture clears them.
 */
#include "platform/CommonDialogs.h"
#include "platform/DocTemplate.h"
#include "platform/Document.h"
#include "platform/FrameWnd.h"
#include "platform/Messages.h"
#include "platform/ModalScript.h"
#include "platform/PrintPreview.h"
#include "platform/TestFolder.h"
#include "platform/WinApp.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Dialog 9600 is the preview's button bar and string 9601 describes the document template. The
// tests find the buttons by the ids 58116 and 58112, so these must stay as they are.
const char* kScript = R"(
9600 DIALOG 0, 0, 200, 16
STYLE WS_CHILD
FONT 8, "Arial"
BEGIN
    PUSHBUTTON "Print", 58116, 2, 2, 40, 12
    PUSHBUTTON "Close", 58112, 44, 2, 40, 12
END
STRINGTABLE
BEGIN
    9601 "Print Test\nUntitled\nPTS\nTest files (*.pts)\n.pts\nPrintTest\nPrint Test"
END
)";

class PrintDoc : public CDocument {
    DECLARE_DYNCREATE(PrintDoc)
};
IMPLEMENT_DYNCREATE(PrintDoc, CDocument)

// Prints two pages, each a red block over the left half of the page, and notes what the DC says
// of the page.
class PrintView : public CView {
    DECLARE_DYNCREATE(PrintView)
public:
    // Static because the framework creates the view from its runtime class, and so that the log
    // can be read without a view pointer. It survives from test to test, hence the clear in SetUp.
    static inline std::vector<std::string> log;
    void OnDraw(CDC*) override {}
    BOOL OnPreparePrinting(CPrintInfo* info) override
    {
        // The page count must be set before DoPreparePrinting, which works from this info. Its
        // result is passed on, so a cancelled dialog stops the job before OnPrint.
        info->SetMaxPage(2);
        return DoPreparePrinting(info);
    }
    void OnPrint(CDC* dc, CPrintInfo* info) override
    {
        const int w = dc->GetDeviceCaps(HORZRES);
        const int h = dc->GetDeviceCaps(VERTRES);
        // Builds one line such as "page 1 print full page 300 dpi". "full page" needs both the
        // width and the height of the DC to match the drawing rectangle, so a DC reporting screen
        // sizes in the preview would be noticed.
        log.push_back("page " + std::to_string(info->m_nCurPage) + (info->m_bPreview ? " preview" : " print") +
                      (w == info->m_rectDraw.right && h == info->m_rectDraw.bottom ? " full page" : " other size") +
                      (dc->GetDeviceCaps(LOGPIXELSX) == 300 ? " 300 dpi" : " other dpi"));
        // Only the left half is painted; the right half stays as the paper was, which the preview
        // test expects to be white.
        dc->FillSolidRect(0, 0, w / 2, h, RGB(255, 0, 0));
    }
};
IMPLEMENT_DYNCREATE(PrintView, CView)

struct PrintTest : ::testing::Test {
    CWinApp app{"PrintTest"};
    CTestFolder folder;
    CFrameWnd* frame = nullptr;
    PrintView* view = nullptr;
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(CResourceScript::Load(kScript, &error)) << error;
        CModalScript::Reset();
        PrintView::log.clear();
        app.AddDocTemplate(new CSingleDocTemplate(9601, RUNTIME_CLASS(PrintDoc), RUNTIME_CLASS(CFrameWnd), RUNTIME_CLASS(PrintView)));
        // A null path asks for a new, empty document. Its frame becomes the main window, which the
        // next lines rely on.
        ASSERT_NE(app.OpenDocumentFile(nullptr), nullptr);
        frame = dynamic_cast<CFrameWnd*>(app.m_pMainWnd);
        ASSERT_NE(frame, nullptr);
        frame->MoveWindow(0, 0, 400, 500);
        frame->ShowWindow(SW_SHOW);
        view = dynamic_cast<PrintView*>(frame->GetActiveView());
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override
    {
        // TearDown also runs after a failed assertion in SetUp, when there may be no main window
        // yet.
        if (app.m_pMainWnd) app.m_pMainWnd->DestroyWindow();
        PumpWaitingMessages();
        // The main window's end posts the quit that ends a program's loop; here it would end the
        // next test's first modal loop instead.
        ResetMessageQueue();
        CModalScript::Reset();
    }
    // Pages in a PDF file, counted by their page objects.
    static int PdfPages(const std::string& path)
    {
        // Read as binary so that the bytes arrive unchanged. A missing file gives an empty string
        // and thus 0 pages, which fails the comparison in the test.
        std::ifstream in(path, std::ios::binary);
        const std::string pdf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        int pages = 0;
        for (size_t at = pdf.find("/Type"); at != std::string::npos; at = pdf.find("/Type", at + 5)) {
            size_t p = at + 5;
            while (p < pdf.size() && std::isspace(static_cast<unsigned char>(pdf[p]))) ++p;
            // "/Type /Page" and "/Type/Page" both count, as white space was skipped, but "/Type
            // /Pages", the node of the page tree, does not because of its "s". The size check
            // covers a file ending right after "/Page".
            if (pdf.compare(p, 5, "/Page") == 0 && (p + 5 >= pdf.size() || pdf[p + 5] != 's')) ++pages;
        }
        return pages;
    }
    void ScriptPrinter(const std::string& pdf)
    {
        // Stands for a user who picks the given file as the output and confirms. The answer waits
        // in the queue until the next print dialog.
        ModalAnswer answer;
        answer.result = IDOK;
        answer.files = {pdf};
        CModalScript::Push(ModalKind::PrintDialog, answer);
    }
};

TEST_F(PrintTest, FilePrintPrintsEveryPageAtThePrinterResolutionAndNoBlankOne)
{
    const std::string pdf = folder.File("out.pdf");
    ScriptPrinter(pdf);
    view->OnFilePrint();
    // Comparing the whole log also catches a page too many or pages out of order, which the page
    // count of the file alone would not explain.
    EXPECT_EQ(PrintView::log, (std::vector<std::string>{"page 1 print full page 300 dpi", "page 2 print full page 300 dpi"}));
    EXPECT_EQ(PdfPages(pdf), 2);
    // Cancelled in the dialog: nothing prints.
    PrintView::log.clear();
    // The log was emptied just before, or the two lines of the first job would still be in it.
    CModalScript::Push(ModalKind::PrintDialog, IDCANCEL);
    view->OnFilePrint();
    EXPECT_TRUE(PrintView::log.empty());
}

TEST_F(PrintTest, PreviewShowsThePagesScaledInPlaceOfTheViewUntilClosed)
{
    ASSERT_TRUE(view->DoPrintPreview(9600, view, RUNTIME_CLASS(CPreviewView)));
    // While the preview is open it holds the id of the frame's first pane, which the view gets
    // back on closing. Looking up that id therefore shows which of the two is in place.
    auto* preview = dynamic_cast<CPreviewView*>(frame->GetDlgItem(static_cast<int>(AFX_IDW_PANE_FIRST)));
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(frame->GetActiveView(), preview);
    EXPECT_FALSE(view->IsWindowVisible());
    ASSERT_NE(preview->m_pToolBar, nullptr);
    EXPECT_NE(preview->m_pToolBar->GetDlgItem(58116), nullptr);

    // The page keeps the printer page's shape below the bar; the view prints into it in printer
    // pixels, and the red left half shows on the left half of the page on the screen.
    const CRect page = preview->m_pPageInfo[0].rectScreen;
    const CSize printer = preview->m_pPageInfo[0].sizeUnscaled;
    EXPECT_GE(page.top, preview->m_pToolBar->GetBarHeight());
    // The tolerance allows for rounding to whole screen pixels. For a printer page of 2000 by
    // 3000, ratio 0.667, a screen page of 200 by 300 passes and one of 200 by 290, ratio 0.690,
    // fails.
    EXPECT_NEAR(static_cast<double>(page.Width()) / page.Height(), static_cast<double>(printer.cx) / printer.cy, 0.02);
    preview->Invalidate();
    preview->UpdateWindow();
    // Painting may need further messages, so the wait runs until the first log line or for 2
    // seconds at most. Exactly one line is expected: one page shown, printed once.
    PumpUntil([] { return !PrintView::log.empty(); }, 2000);
    EXPECT_EQ(PrintView::log, (std::vector<std::string>{"page 1 preview full page 300 dpi"}));
    {
        // The block ends the DC's life before the Close button takes the preview window away.
        CClientDC dc(preview);
        // The four samples run along the middle height. For a page from 100 to 300 they lie at 150
        // in the red half, 250 in the white half, 50 on the background left of the page and 303 in
        // the shadow at its right edge.
        EXPECT_EQ(dc.GetPixel(page.left + page.Width() / 4, page.CenterPoint().y), RGB(255, 0, 0));
        EXPECT_EQ(dc.GetPixel(page.right - page.Width() / 4, page.CenterPoint().y), RGB(255, 255, 255));
        EXPECT_EQ(dc.GetPixel(page.left / 2, page.CenterPoint().y), GetSysColor(COLOR_APPWORKSPACE));
        EXPECT_EQ(dc.GetPixel(page.right + 3, page.CenterPoint().y), GetSysColor(COLOR_BTNSHADOW));
    }

    // The bar's Close button ends the preview and brings the view back.
    preview->m_pToolBar->SendMessage(WM_COMMAND, MAKEWPARAM(AFX_ID_PREVIEW_CLOSE, BN_CLICKED),
                                     reinterpret_cast<LPARAM>(preview->m_pToolBar->GetDlgItem(58112)->m_hWnd));
    // Lets the work left over from closing finish before the frame is examined. From here on the
    // preview pointer must not be used.
    PumpWaitingMessages();
    EXPECT_EQ(frame->GetDlgItem(static_cast<int>(AFX_IDW_PANE_FIRST)), view);
    EXPECT_EQ(frame->GetActiveView(), view);
    EXPECT_TRUE(view->IsWindowVisible());
}

TEST_F(PrintTest, PrintFromThePreviewClosesItAndPrints)
{
    ASSERT_TRUE(view->DoPrintPreview(9600, view, RUNTIME_CLASS(CPreviewView)));
    auto* preview = dynamic_cast<CPreviewView*>(frame->GetDlgItem(static_cast<int>(AFX_IDW_PANE_FIRST)));
    ASSERT_NE(preview, nullptr);
    const std::string pdf = folder.File("preview.pdf");
    // Pushed before the button's command, because printing from the preview opens the print dialog
    // too.
    ScriptPrinter(pdf);
    preview->m_pToolBar->SendMessage(WM_COMMAND, MAKEWPARAM(AFX_ID_PREVIEW_PRINT, BN_CLICKED), 0);
    PumpWaitingMessages();
    EXPECT_EQ(frame->GetActiveView(), view);
    // Two pages again, although the preview had already started a job of its own: the file comes
    // from a full print run after the preview has closed.
    EXPECT_EQ(PdfPages(pdf), 2);
}

} // namespace
