/*
 * Tests the brush windows from the stored library to the editor: the library dialog, the pictures
 * of its entries, the editor's pages and the preview control. The windows are driven by the
 * messages their controls would send, and the results are read from the brushes they hold, the
 * files they write and the notifications they raise. Modal windows never wait for a user: a test
 * queues the answer in CModalScript before the act that opens one, and reads the records
 * afterwards. The current library and the registered library windows are shared by the whole
 * program, so tests set them before use and clear them at the end.
 */
#include "ControlTestSupport.h"
#include "paint/AbrImport.h"
#include "paint/BrushDrawCtrl.h"
#include "paint/BrushLibrary.h"
#include "paint/BrushLibraryWnd.h"
#include "paint/tests/AbrFixtures.h"
#include "panels/BrushEditDlg.h"
#include "panels/BrushLibraryDlg.h"
#include "panels/CurverCtrl.h"
#include "panels/ImageListCtrl.h"
#include "panels/PageDialogs.h"
#include "platform/TabCtrl.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

CPaintBrush Named(const std::string& name, float width)
{
    CPaintBrush b;
    b.name = name;
    b.width = width;
    return b;
}

// Reads the whole file unchanged. A file that cannot be opened gives an empty vector, so a test
// should make sure its reference copy is not empty before comparing against it.
std::vector<char> Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A window that keeps the brushes the library hands it.
class CBrushTarget : public CWnd {
public:
    std::vector<std::string> received;

protected:
    // Every notification begins with an NMHDR, so the code is checked through that first, and the
    // larger struct is read just for the one code that carries a brush.
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT*) override
    {
        const auto* h = reinterpret_cast<const NMHDR*>(lParam);
        if (h->code == kBrushChosenNotify) {
            // Has to keep the layout the sender uses for this code, the header and then the brush:
            // the cast below has nothing else to go by.
            struct Chosen {
                NMHDR hdr;
                CPaintBrush brush;
            };
            // Keeps a copy of the name rather than a pointer, as the message's data belongs to the
            // sender.
            received.push_back(reinterpret_cast<const Chosen*>(lParam)->brush.name);
        }
        return TRUE;
    }
};

// The dialog act that types a name into "Brush Name".
ModalAnswer NameAnswer(const std::string& name)
{
    ModalAnswer answer;
    answer.result = IDOK;
    // The name is captured by value because the act runs later, when the dialog is open and the
    // argument of this function may be gone.
    answer.act = [name](CWnd* dialog) {
        if (CWnd* edit = dialog->GetDlgItem(CBrushNameDlg::kNameId)) edit->SetWindowText(name);
    };
    return answer;
}

// Opens the library dialog on a file the test itself has written. Each test works through the
// dialog's commands and then looks at the brushes in memory, the list control and the file.
class BrushLibraryWindow : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        CBrushLibrary::ResetForTest();
        InstallBrushEditDialog();
        SetBrushLibraryWnd(nullptr);
    }
    void TearDown() override
    {
        // A test may have destroyed the window itself. Where it is still there it goes before the
        // library state is reset, so that it closes against the state it was opened with.
        if (dialog.GetSafeHwnd()) dialog.DestroyWindow();
        CBrushLibrary::ResetForTest();
        SetBrushLibraryWnd(nullptr);
        ControlTest::TearDown();
    }
    // The order matters: the file is written and named as the current library before the dialog is
    // created, because the dialog fills itself from it.
    void Open(const CPaintBrushArray& brushes, const std::string& name = kDefaultBrushLibrary)
    {
        WriteBrushLibrary(brushes, UserBrushLibraryPath(name));
        CBrushLibrary::SetCurrentName(name);
        ASSERT_TRUE(dialog.CreateHidden(nullptr));
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        // The cast is there because Brushes() is not const; nothing is changed through it.
        for (const CPaintBrush& b : const_cast<CBrushLibraryDlg&>(dialog).Brushes()) names.push_back(b.name);
        return names;
    }
    void Select(int index) { dialog.List()->SetCurSel(index); }

    CTestFolder folder;
    CBrushLibraryDlg dialog;
};

}  // namespace

TEST_F(BrushLibraryWindow, RenameRemoveAndAddKeepOrder)
{
    Open({Named("a", 5), Named("b", 6)});
    ASSERT_EQ(dialog.List()->GetCount(), 2);
    Select(1);
    dialog.SendMessage(WM_COMMAND, CImageListCtrl::kRemoveCmd, 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b"}));  // two entries: Remove is refused

    // The answer must be waiting before the command is sent: SendMessage does not return until the
    // naming dialog has closed.
    CModalScript::Push(ModalKind::Dialog, NameAnswer("bee"));
    dialog.SendMessage(WM_COMMAND, CImageListCtrl::kRenameCmd, 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "bee"}));
    EXPECT_EQ(dialog.Selected(), 1);

    // The name typed into the dialog wins over the one the brush came with, while its other
    // settings stay, as the width of 30 shows. The new brush goes to the end.
    CModalScript::Push(ModalKind::Dialog, NameAnswer("Mine"));
    dialog.AddBrush(Named("ignored", 30));
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "bee", "Mine"}));
    EXPECT_EQ(dialog.Brushes()[2].width, 30.0f);
    EXPECT_EQ(dialog.List()->GetCount(), 3);

    // With three entries Remove works again, so the refusal above depends on the count and not on
    // the entry.
    Select(0);
    dialog.SendMessage(WM_COMMAND, CImageListCtrl::kRemoveCmd, 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"bee", "Mine"}));
    EXPECT_EQ(dialog.List()->GetCount(), 2);
}

TEST_F(BrushLibraryWindow, EditAndReplaceTakeSettingsButNotTheName)
{
    Open({Named("a", 5), Named("b", 6)});
    CPaintBrush edited = Named("other", 44);
    edited.style = CPaintBrush::kChalk;
    ModalAnswer ok;
    ok.result = IDOK;
    // Puts a complete other brush into the editor, name included, so the checks below can tell
    // which parts the library takes over. The brush is captured by reference and has to outlive
    // the dialog.
    ok.act = [&](CWnd* editor) { dynamic_cast<CBrushEditDlg*>(editor)->SetBrush(edited); };
    Select(1);
    CModalScript::Push(ModalKind::Dialog, ok);
    dialog.SendMessage(WM_COMMAND, CImageListCtrl::kEditCmd, 0);
    EXPECT_EQ(dialog.Brushes()[1].name, "b");
    EXPECT_EQ(dialog.Brushes()[1].width, 44.0f);
    EXPECT_EQ(dialog.Brushes()[1].style, CPaintBrush::kChalk);

    dialog.ReplaceSelected(Named("x", 9));
    EXPECT_EQ(dialog.Brushes()[1].name, "b");
    EXPECT_EQ(dialog.Brushes()[1].width, 9.0f);

    // Leaves no entry chosen, both in the control and in the field that holds the choice, so the
    // replacement has nothing to go to and must answer with a message instead.
    dialog.List()->SetCurSel(-1);
    dialog.List()->selection = -1;
    CModalScript::Push(ModalKind::MessageBox, IDOK);
    dialog.ReplaceSelected(Named("x", 12));
    const auto boxes = CModalScript::Records(ModalKind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    // Compared letter by letter with what the program shows, so the spelling here has to follow
    // the program's string.
    EXPECT_EQ(boxes[0].text, "There is not selected brush in the favorate style libray!");
}

TEST_F(BrushLibraryWindow, DoubleClickHandsTheBrushToTheTarget)
{
    Open({Named("a", 5), Named("b", 6)});
    CBrushTarget target;
    ASSERT_TRUE(target.CreateEx(0, "AfxWnd", "target", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, 0));
    // The notification the list sends on a double click, built by hand; the dialog takes the brush
    // from the current selection, which is why entry 1 is chosen first.
    NMHDR apply{dialog.List()->m_hWnd, CBrushLibraryDlg::kListId, ILN_APPLY};
    Select(1);
    SetBrushLibraryWnd(&dialog);  // the window itself is never sent a brush
    dialog.SendMessage(WM_NOTIFY, CBrushLibraryDlg::kListId, reinterpret_cast<LPARAM>(&apply));
    SetBrushLibraryWnd(&target);
    dialog.SendMessage(WM_NOTIFY, CBrushLibraryDlg::kListId, reinterpret_cast<LPARAM>(&apply));
    // Two notifications were sent but one name arrived: the first was aimed at the library window
    // itself.
    EXPECT_EQ(target.received, (std::vector<std::string>{"b"}));
    target.DestroyWindow();
}

// Resizing the window draws every strip again at the new width, keeping the entry chosen and the
// place scrolled to: the list never stands empty.
TEST_F(BrushLibraryWindow, ResizingRedrawsEveryStripAtTheNewWidth)
{
    CPaintBrushArray brushes;
    // Twelve widths from 4 to 26 in steps of 2, enough entries for the list to scroll.
    for (int i = 0; i < 12; ++i) brushes.push_back(Named("b" + std::to_string(i), 4.0f + 2 * i));
    Open(brushes);
    CImageListCtrl* list = dialog.List();
    ASSERT_EQ(list->GetCount(), 12);
    Select(7);
    list->ScrollTo(3 * CBrushLibraryDlg::kItemHeight);
    const int scrolled = list->ScrollPos();
    // Without this the check further down could pass with the list at the top all along, 0 before
    // and 0 after.
    ASSERT_GT(scrolled, 0);
    CRect rc;
    dialog.GetWindowRect(&rc);
    // Once wider and once narrower than at the start. Both widths count from the original
    // rectangle, so the second step takes 160 off the first.
    for (const int width : {rc.Width() + 120, rc.Width() - 40}) {
        dialog.MoveWindow(rc.left, rc.top, width, rc.Height());
        CRect client;
        dialog.GetClientRect(&client);
        // The cells leave 16 pixels of the client width free. This and the next check stop the
        // test at once, since the pixel loop relies on the cells being there in the new size.
        ASSERT_EQ(list->cellWidth, client.Width() - 16) << width;
        ASSERT_EQ(list->GetCount(), 12) << width;
        EXPECT_EQ(dialog.Selected(), 7) << width;
        EXPECT_EQ(list->ScrollPos(), scrolled) << width;
        for (int i = 0; i < list->GetCount(); ++i) {
            const CArgbImage& cell = list->images[static_cast<std::size_t>(i)];
            ASSERT_EQ(cell.Width(), list->cellWidth) << width;
            int dark = 0;  // the strip's black dabs
            for (int y = 0; y < cell.Height(); ++y)
                for (int x = 0; x < 40; ++x) {
                    const DWORD p = cell.pixels[y * cell.Width() + x];
                    // Adds 1 for each pixel whose red, green and blue are all below 60. Looking at
                    // the first 40 columns is enough to tell a drawn strip from a blank one.
                    dark += ((p >> 16) & 0xFF) < 60 && ((p >> 8) & 0xFF) < 60 && (p & 0xFF) < 60;
                }
            EXPECT_GT(dark, 0) << "entry " << i << " at width " << width;
        }
    }
}

TEST_F(BrushLibraryWindow, SwitchingAndClosingWriteBackButNeverOverADamagedFile)
{
    Open({Named("a", 5), Named("b", 6)});
    const std::string damaged = UserBrushLibraryPath("BrushFX.Sys");
    // Six bytes that do not make a readable library; the same bytes must still be in the file at
    // the end.
    const std::vector<char> garbage = {1, 0, 0, 0, 9, 9};
    std::ofstream(damaged, std::ios::binary).write(garbage.data(), static_cast<std::streamsize>(garbage.size()));

    // The added brush gives the first library a change that has to survive the switch to the
    // damaged one and back.
    CModalScript::Push(ModalKind::Dialog, NameAnswer("Mine"));
    dialog.AddBrush(Named("x", 3));
    dialog.SendMessage(WM_COMMAND, 1674, 0);  // "FX Brushs"
    // The damaged file shows as an empty library. That emptiness is what must not be written back
    // over it.
    EXPECT_TRUE(dialog.Brushes().empty());
    EXPECT_EQ(dialog.List()->GetCount(), 0);
    dialog.SendMessage(WM_COMMAND, 1673, 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b", "Mine"}));
    // Goes back to the damaged library so that it is the current one when the window closes:
    // switching away and closing are both tried.
    dialog.SendMessage(WM_COMMAND, 1674, 0);
    dialog.DestroyWindow();
    EXPECT_EQ(Bytes(damaged), garbage);
}

TEST_F(BrushLibraryWindow, PhotoshopLibraryImportsAndRefusesDamagedFiles)
{
    Open({Named("a", 5), Named("b", 6)});
    // The import dialog is cancelled, since this step is just about its opening; the imports below
    // call ImportFile directly.
    CModalScript::Push(ModalKind::FileDialog, IDCANCEL);
    dialog.SendMessage(WM_COMMAND, 1725, 0);  // empty: the import dialog opens
    const auto dialogs = CModalScript::Records(ModalKind::FileDialog);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].text, "PhotoShop Brush File");

    const std::string good = folder.File("tips.abr");
    const abrfixture::Bytes v6 = abrfixture::V6ThreeSamples();
    std::ofstream(good, std::ios::binary).write(reinterpret_cast<const char*>(v6.data()), static_cast<std::streamsize>(v6.size()));
    ASSERT_TRUE(dialog.ImportFile(good));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Brush_1", "Brush_2", "Brush_3"}));
    // The library file as the good import left it. Every refused import below is compared with
    // these bytes, so it is checked first that there are any.
    const std::vector<char> written = Bytes(UserBrushLibraryPath(kPhotoshopBrushLibrary));
    ASSERT_FALSE(written.empty());

    const std::string bad = folder.File("bad.abr");
    // The length is given because the literal begins with a zero byte, at which a plain string
    // would end.
    std::ofstream(bad, std::ios::binary).write("\0\7\0\0", 4);
    CModalScript::Push(ModalKind::MessageBox, IDOK);
    EXPECT_FALSE(dialog.ImportFile(bad));
    const auto boxes = CModalScript::Records(ModalKind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, bad + " is not a brush file that can be imported.");
    EXPECT_EQ(Names().size(), 3u);
    EXPECT_EQ(Bytes(UserBrushLibraryPath(kPhotoshopBrushLibrary)), written);

    // Missing, empty, cut short, of another kind or a folder: the same words, the system's reason
    // where it has one, and the library as it was.
    const std::string cut = folder.File("cut.abr"), empty = folder.File("empty.abr"), text = folder.File("text.abr");
    // Half of the valid file: its beginning is right, so the damage shows only once the samples
    // are read.
    std::ofstream(cut, std::ios::binary).write(reinterpret_cast<const char*>(v6.data()), static_cast<std::streamsize>(v6.size() / 2));
    // Opening the stream already creates the file; nothing is written to it.
    std::ofstream(empty, std::ios::binary).flush();
    std::ofstream(text) << "plain text\n";
    const std::string folderAbr = folder.File("folder.abr");
    std::filesystem::create_directory(folderAbr);
    // The reason is filled in where the system itself reports an error, for a path that is not
    // there or is a folder. A file that can be read but makes no sense has none, and the message
    // ends after the common words.
    const struct {
        std::string path;
        std::string reason;  // after the words, on a line of its own
    } spoilt[] = {{folder.File("gone.abr"), "\nNo such file or directory"}, {empty, ""}, {cut, ""}, {text, ""}, {folderAbr, "\nIs a directory"}};
    for (const auto& c : spoilt) {
        SCOPED_TRACE(c.path);
        // Clears the records of the case before, so that exactly one message box is expected each
        // time.
        CModalScript::Reset();
        CModalScript::Push(ModalKind::MessageBox, IDOK);
        EXPECT_FALSE(dialog.ImportFile(c.path));
        const auto told = CModalScript::Records(ModalKind::MessageBox);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].text, c.path + " is not a brush file that can be imported." + c.reason);
        EXPECT_EQ(Names().size(), 3u);
        EXPECT_EQ(Bytes(UserBrushLibraryPath(kPhotoshopBrushLibrary)), written);
    }
}

TEST(BrushLibraryPicture, WideBrushesAreDrawnReducedWithTheirScale)
{
    // The width of the brush and the whole number it is divided by to fit a strip 38 high: 20 fits
    // as it is, 50 / 2 = 25, and 100 needs 3, because 100 / 2 = 50 is still too high while 100 / 3
    // is about 33.
    const struct {
        float width;
        int k;
    } cases[] = {{20, 1}, {50, 2}, {100, 3}};
    for (const auto& c : cases) {
        CPaintBrush brush = Named("w", c.width);
        CArgbImage strip;
        EXPECT_EQ(RenderLibraryStrip(brush, 38, 40, strip), c.k) << c.width;
        // Drawing at a reduced size must not leave the reduced width in the caller's brush.
        EXPECT_EQ(brush.width, c.width);
        EXPECT_LE(strip.Height(), 38 + 8);
        CArgbImage item;
        RenderLibraryItemBitmap(brush, SIZE{200, 42}, item);
        // The loop below steps from row to row by 200, so a picture of another width would be read
        // at the wrong places.
        ASSERT_EQ(item.Width(), 200);
        int red = 0;
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 20; ++x) {
                const DWORD p = item.pixels[y * 200 + x];
                // Counts the clearly red pixels, red above 200 with green and blue below 80, in
                // the 20 by 14 corner.
                red += ((p >> 16) & 0xFF) > 200 && (p & 0xFF) < 80 && ((p >> 8) & 0xFF) < 80;
            }
        EXPECT_GT(red, 0) << c.width;  // "X<k>" in red at the top-left
    }
}

// ---- the editor ----

namespace {

// Holds one open editor, filled with a bristle brush 20 wide, for the tests to work on. Command
// and Button are two ways in: the first sends a page the message its control would send, the
// second presses the control itself.
class BrushEditor : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        brush.width = 20;
        brush.style = CPaintBrush::kBristle;
        brush.colour.color = 0xFF00FF00u;
        ASSERT_TRUE(editor.Create(CBrushEditDlg::kTemplateId, nullptr));
        editor.ShowWindow(SW_SHOW);  // a page or slider counts as shown only in a shown editor
        editor.SetBrush(brush);
    }
    void TearDown() override
    {
        if (editor.GetSafeHwnd()) editor.DestroyWindow();
        ControlTest::TearDown();
    }
    void Command(CWnd* page, UINT id, UINT code)
    {
        // The control's handle goes along as it does in a real notification. The id has to exist
        // on the page, since the pointer is used without a check.
        page->SendMessage(WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(page->GetDlgItem(static_cast<int>(id))->m_hWnd));
    }
    // A click as the user makes it: the press and the release reach the picture button, which
    // tells its page in its own ways.
    void Button(CWnd* page, UINT id)
    {
        CWnd* button = page->GetDlgItem(static_cast<int>(id));
        // On failure this leaves the helper but not the test, so the id is printed to tell which
        // button was meant.
        ASSERT_NE(button, nullptr) << id;
        Click(button, 3, 3);
    }
    CPaintBrush brush;
    CBrushEditDlg editor;
};

}  // namespace

TEST_F(BrushEditor, OkCopiesEverythingButTheColourAndCancelNothing)
{
    InstallBrushEditDialog();
    CPaintBrush callers = Named("mine", 10);
    callers.colour.color = 0xFF0000FFu;
    CPaintBrush edited = Named("edited", 33);
    edited.style = CPaintBrush::kChalk;
    edited.colour.color = 0xFFFF0000u;
    // A new dialog for each result, so nothing left by the cancelled one can reach the accepted
    // one.
    for (int result : {IDCANCEL, IDOK}) {
        auto dialog = MakeBrushEditDialog(nullptr);
        ASSERT_NE(dialog, nullptr);
        dialog->SetBrush(callers);
        ModalAnswer answer;
        answer.result = result;
        answer.act = [&](CWnd* w) { dynamic_cast<CBrushEditDlg*>(w)->SetBrush(edited); };
        CModalScript::Push(ModalKind::Dialog, answer);
        // Starts as the caller's brush, so any field the editor does not copy shows its old value:
        // the colour must stay the caller's even after OK.
        CPaintBrush out = callers;
        // The brush is fetched after DoModal has returned, so the editor must still hold it when
        // its window is closed.
        if (dialog->DoModal() == IDOK) dialog->GetBrush(out);
        EXPECT_EQ(out.width, result == IDOK ? 33.0f : 10.0f);
        EXPECT_EQ(out.style, result == IDOK ? CPaintBrush::kChalk : CPaintBrush::kPaintBrush);
        EXPECT_EQ(out.colour.color, 0xFF0000FFu);
    }
}

TEST_F(BrushEditor, TabsShowTheirPages)
{
    auto* tab = dynamic_cast<CTabCtrl*>(editor.GetDlgItem(CBrushEditDlg::kTabId));
    ASSERT_NE(tab, nullptr);
    const char* names[] = {"Base", "Material", "Shape", "Pressure"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(tab->GetItemText(i), names[i]);
        tab->SetCurSel(i);
        // Selecting a tab from code sends no notification, so the one a user's click would cause
        // is sent by hand; the pages change on that.
        NMHDR h{tab->m_hWnd, CBrushEditDlg::kTabId, TCN_SELCHANGE};
        editor.SendMessage(WM_NOTIFY, CBrushEditDlg::kTabId, reinterpret_cast<LPARAM>(&h));
        // Checks all four pages for each tab, so a page that stays visible under the new one is
        // caught too.
        for (int j = 0; j < 4; ++j) EXPECT_EQ(editor.Page(j)->IsWindowVisible() != FALSE, i == j) << i << "," << j;
    }
}

TEST_F(BrushEditor, StyleShowsItsSlidersAndAspectIsPercent)
{
    CWnd* base = editor.Page(0);
    const struct {
        int style;
        bool density, distribute;
    } cases[] = {{CPaintBrush::kPaintBrush, false, false}, {CPaintBrush::kBristle, true, true}, {CPaintBrush::kChineseBrush, true, false}};
    for (const auto& c : cases) {
        // The style's value serves as the index in the combo box, so the entries have to stand in
        // the order of the constants. Selecting from code does not notify the page, hence the
        // command after it.
        base->GetDlgItem(1055)->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(c.style), 0);
        Command(base, 1055, CBN_SELCHANGE);
        EXPECT_EQ(editor.Brush().style, c.style);
        EXPECT_EQ(base->GetDlgItem(447)->IsWindowVisible() != FALSE, c.density) << c.style;
        EXPECT_EQ(base->GetDlgItem(449)->IsWindowVisible() != FALSE, c.distribute) << c.style;
    }
    {
        // FALSE moves the value from the variable into the control. The page learns of it through
        // the CCN_CHANGE sent afterwards.
        CDataExchange dx(base, FALSE);
        int aspect = 35;
        DDX_SliderEditInt(&dx, 439, aspect);
    }
    Command(base, 439, CCN_CHANGE);
    EXPECT_FLOAT_EQ(editor.Brush().aspect, 0.35f);
    CPaintBrush preview;
    editor.Preview()->GetBrush(preview);
    EXPECT_FLOAT_EQ(preview.aspect, 0.35f);  // the change reached the preview
    // Fills the pages again from the brush the editor holds, so the 35 read below has gone from
    // percent to 0.35 and back.
    editor.SetBrush(editor.Brush());
    CDataExchange dx(base, TRUE);
    int shown = 0;
    DDX_SliderEditInt(&dx, 439, shown);
    EXPECT_EQ(shown, 35);
}

// Every percent field of the editor keeps the whole percent typed into it: through the brush
// (as a fraction), a refill of the pages and a second read of the page, 0 to 100 come back as
// typed, where a truncated float round trip turned 40 into 39.
TEST_F(BrushEditor, EveryPercentFieldKeepsTheValueTyped)
{
    // One row for each field: its page, its control, the range it accepts and the brush member it
    // ends in. The ranges differ, and values outside them are not tried.
    const struct {
        int page;
        UINT id;
        int minimum, maximum;  // the field's range
        float (*value)(const CPaintBrush&);
    } fields[] = {
        {0, 439, 0, 100, [](const CPaintBrush& b) { return b.aspect; }},
        {0, 447, 1, 100, [](const CPaintBrush& b) { return b.density; }},
        {0, 449, 10, 90, [](const CPaintBrush& b) { return b.distribute; }},
        {2, 193, 0, 100, [](const CPaintBrush& b) { return b.shapeTexture.degree; }},
    };
    auto shown = [](CWnd* page, UINT id) {
        CDataExchange dx(page, TRUE);
        // Starts at -1, which lies outside every range, so a read that leaves the variable alone
        // cannot pass for a typed value.
        int value = -1;
        DDX_SliderEditInt(&dx, static_cast<int>(id), value);
        return value;
    };
    for (const auto& f : fields) {
        CWnd* page = editor.Page(f.page);
        for (int typed = f.minimum; typed <= f.maximum; ++typed) {
            {
                CDataExchange dx(page, FALSE);
                int value = typed;
                DDX_SliderEditInt(&dx, static_cast<int>(f.id), value);
            }
            Command(page, f.id, CCN_CHANGE);
            // An exact comparison: the expected value is made by the same float division, so 40
            // must be stored as precisely 40 / 100.0f and not as something near it.
            EXPECT_EQ(f.value(editor.Brush()), static_cast<float>(typed) / 100.0f) << f.id << ": " << typed;
            // Another field's change reads the page again; Ok and a reopened editor fill it again.
            Command(page, f.id, CCN_CHANGE);
            editor.SetBrush(editor.Brush());
            EXPECT_EQ(shown(page, f.id), typed) << f.id;
        }
    }
}

TEST_F(BrushEditor, CurveButtonsActAsTheBrushOperations)
{
    // Three points at uneven heights, 200, 120 and 10, so that a changed order or a changed height
    // shows in the comparison.
    CPaintBrush start = brush;
    start.transparencyCount = 3;
    start.transparencyPoints[0] = CFPoint(0, 200);
    start.transparencyPoints[1] = CFPoint(100, 120);
    start.transparencyPoints[2] = CFPoint(255, 10);
    using Op = void (*)(CPaintBrush&);
    // Pairs each button with the operation it stands for. The operation runs on a plain copy of
    // the brush, the button in the editor, and both must end with the same curve.
    const struct {
        UINT button;
        Op op;
    } cases[] = {
        {1049, [](CPaintBrush& b) { b.transparencyLineMode = 1; }},
        {1050, [](CPaintBrush& b) { b.InvertTransparencyCurve(); }},
        {1051, [](CPaintBrush& b) { b.MirrorTransparencyCurve(); }},
        {1053, [](CPaintBrush& b) { b.ResetTransparencyCurve(); }},
    };
    CWnd* shape = editor.Page(2);
    for (const auto& c : cases) {
        editor.SetBrush(start);
        CPaintBrush expected = start;
        c.op(expected);
        Button(shape, c.button);
        // Stops the test if the counts differ, since the loop below goes by the expected one.
        ASSERT_EQ(editor.Brush().transparencyCount, expected.transparencyCount) << c.button;
        for (int i = 0; i < expected.transparencyCount; ++i)
            EXPECT_EQ(editor.Brush().transparencyPoints[i].y, expected.transparencyPoints[i].y) << c.button << ":" << i;
        EXPECT_EQ(editor.Brush().transparencyLineMode, expected.transparencyLineMode);
    }
    // The first and the last point cannot be deleted.
    auto* curve = dynamic_cast<CCurverCtrl*>(shape->GetDlgItem(192));
    ASSERT_NE(curve, nullptr);
    // Points 0 and 2 are the ends of a curve of three. The point is selected after the brush is
    // loaded and before the button is pressed, because the button acts on the selected one.
    for (int selected : {0, 2}) {
        editor.SetBrush(start);
        curve->GetModel().SetSelected(selected);
        Button(shape, 1052);
        EXPECT_EQ(editor.Brush().transparencyCount, 3) << selected;
    }
    // The Pressure page does the same on its size and alpha curves.
    CWnd* pressure = editor.Page(3);
    // Only the middle points are set; the others keep what the brush already has. The two curves
    // differ, so a button that changed the wrong one would be noticed.
    start.sizeCurve.count = 3;
    start.sizeCurve.points[1] = CFPoint(60, 200);
    start.alphaCurve.count = 3;
    start.alphaCurve.points[1] = CFPoint(200, 30);
    using CurveOp = void (*)(CPaintBrushCurve&);
    using CurveOf = CPaintBrushCurve CPaintBrush::*;
    // The member pointer says which curve a button belongs to, the first four to the size and the
    // last four to the alpha curve, so one loop serves both.
    const struct {
        UINT button;
        CurveOf curve;
        CurveOp op;
    } curveCases[] = {
        {1049, &CPaintBrush::sizeCurve, [](CPaintBrushCurve& c) { c.lineMode = 1; }},
        {1050, &CPaintBrush::sizeCurve, [](CPaintBrushCurve& c) { c.Invert(); }},
        {1051, &CPaintBrush::sizeCurve, [](CPaintBrushCurve& c) { c.Mirror(); }},
        {1053, &CPaintBrush::sizeCurve, [](CPaintBrushCurve& c) { c.Reset(); }},
        {1054, &CPaintBrush::alphaCurve, [](CPaintBrushCurve& c) { c.lineMode = 1; }},
        {1056, &CPaintBrush::alphaCurve, [](CPaintBrushCurve& c) { c.Invert(); }},
        {1058, &CPaintBrush::alphaCurve, [](CPaintBrushCurve& c) { c.Mirror(); }},
        {1061, &CPaintBrush::alphaCurve, [](CPaintBrushCurve& c) { c.Reset(); }},
    };
    for (const auto& c : curveCases) {
        editor.SetBrush(start);
        CPaintBrushCurve expected = start.*c.curve;
        c.op(expected);
        Button(pressure, c.button);
        const CPaintBrushCurve& got = editor.Brush().*c.curve;
        ASSERT_EQ(got.count, expected.count) << c.button;
        for (int i = 0; i < expected.count; ++i) EXPECT_EQ(got.points[i].y, expected.points[i].y) << c.button << ":" << i;
        EXPECT_EQ(got.lineMode, expected.lineMode) << c.button;
    }
}

TEST_F(BrushEditor, SetAsBrushSizeTakesTheShapeTexturesSize)
{
    CTestFolder folder;
    const std::string picture = folder.File("tip.gif");
    // One byte for each of the 300 pixels. The picture must be on disk before the brush that names
    // it is given to the editor.
    std::vector<BYTE> tip(30 * 10, 255);
    ASSERT_TRUE(SaveTipAsGif(picture, tip.data(), 30, 10));
    CPaintBrush withTexture = brush;
    withTexture.shapeTexture.path = picture;
    editor.SetBrush(withTexture);
    CWnd* shape = editor.Page(2);
    shape->SendMessage(WM_COMMAND, MAKEWPARAM(101, BN_CLICKED), reinterpret_cast<LPARAM>(shape->GetDlgItem(101)->m_hWnd));
    EXPECT_EQ(editor.Brush().width, 20.0f);
    CPaintBrush preview;
    editor.Preview()->GetBrush(preview);
    EXPECT_EQ(preview.width, 20.0f);
}

// ---- the preview control ----

namespace {

// Takes the place of the library for the preview control and notes the names it is handed.
// LibraryWindow gives out the address of a member, so the object has to stay alive for as long as
// it is registered.
class LibraryStandIn : public CBrushLibraryWindow {
public:
    CWnd window;
    std::vector<std::string> added, replaced;
    CWnd* LibraryWindow() override { return &window; }
    void ReplaceSelected(const CPaintBrush& b) override { replaced.push_back(b.name); }
    void AddBrush(const CPaintBrush& b) override { added.push_back(b.name); }
};

}  // namespace

TEST_F(ControlTest, BrushPreviewAsksForTheEditorAndReachesTheLibrary)
{
    CRecorderDialog host;
    ASSERT_TRUE(host.CreateEx(0, "AfxWnd", "host", WS_OVERLAPPED | WS_VISIBLE, 10, 10, 300, 300, nullptr, 0));
    // The control is created below by its class name, which works only once the class is
    // registered.
    ASSERT_TRUE(CBrushDrawCtrl::Register());
    HWND made = CreateWindowEx(0, "BrushDrawCtrl", "", WS_CHILD | WS_VISIBLE, 20, 30, 60, 60, host.m_hWnd,
                               reinterpret_cast<HMENU>(186), nullptr, nullptr);
    // The handle must lead back to an object of the control's own type, which shows that creation
    // by class name made one.
    auto* ctrl = dynamic_cast<CBrushDrawCtrl*>(CWnd::FromHandle(made));
    ASSERT_NE(ctrl, nullptr);
    ctrl->SetBrush(Named("shown", 12));

    ctrl->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 5));
    ctrl->SendMessage(WM_COMMAND, 1723, 0);
    CWnd* button = ctrl->GetDlgItem(CBrushDrawCtrl::kEditButtonId);
    ASSERT_NE(button, nullptr);
    ctrl->SendMessage(WM_COMMAND, MAKEWPARAM(CBrushDrawCtrl::kEditButtonId, BN_CLICKED), reinterpret_cast<LPARAM>(button->m_hWnd));
    const std::vector<UINT> edits = host.Codes(186);
    // The double click, the menu command and the button must each reach the host as the same code,
    // sent under the control's id 186.
    EXPECT_EQ(edits, (std::vector<UINT>{1524, 1524, 1524}));

    // Cleared first, so that the host found afterwards can have been registered by nothing but the
    // press: brushes chosen in the library then go to the preview's parent.
    SetBrushLibraryWnd(nullptr);
    ctrl->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(GetBrushLibraryWnd(), &host);

    // The menu, and its library entries without a library window.
    SetBrushLibraryWindow(nullptr);
    CModalScript::Push(ModalKind::PopupMenu, 1544);
    ctrl->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
    const auto menus = CModalScript::Records(ModalKind::PopupMenu);
    ASSERT_EQ(menus.size(), 1u);
    for (const char* item : {"Edit", "Favorite Style Libray", "Add to Favorite Style Libray",
                             "Replace the Current of the Favorite Style Libray"})
        EXPECT_NE(menus[0].text.find(item), std::string::npos) << item;
    ctrl->SendMessage(WM_COMMAND, 1542, 0);

    LibraryStandIn library;
    ASSERT_TRUE(library.window.CreateEx(0, "AfxWnd", "lib", WS_POPUP, 0, 0, 120, 200, nullptr, 0));
    SetBrushLibraryWindow(&library);
    // Now that a library is registered, the same two commands must lead to one addition and one
    // replacement, each with the brush on show.
    ctrl->SendMessage(WM_COMMAND, 1544, 0);
    ctrl->SendMessage(WM_COMMAND, 1542, 0);
    EXPECT_EQ(library.added, (std::vector<std::string>{"shown"}));
    EXPECT_EQ(library.replaced, (std::vector<std::string>{"shown"}));

    // Cleared again so that the last check proves ShowLibrary registers the host by itself.
    SetBrushLibraryWnd(nullptr);
    ctrl->ShowLibrary(1);
    CRect mine, theirs;
    ctrl->GetWindowRect(&mine);
    library.window.GetWindowRect(&theirs);
    // Both rectangles are in screen coordinates: the library moves to touch the control's right
    // edge, level with its top, and keeps its width of 120.
    EXPECT_EQ(theirs.TopLeft(), CPoint(mine.right, mine.top));
    EXPECT_EQ(theirs.Width(), 120);
    EXPECT_TRUE(library.window.IsWindowVisible());
    EXPECT_EQ(GetBrushLibraryWnd(), &host);

    // The control registers as the target and is then destroyed; it must take its own handle out,
    // or the library would go on notifying a window that is gone.
    SetBrushLibraryWnd(ctrl);
    ::DestroyWindow(made);
    EXPECT_EQ(GetBrushLibraryWnd(), nullptr);
    // The registration goes first, since the library is a local object that ends with this test.
    SetBrushLibraryWindow(nullptr);
    library.window.DestroyWindow();
    host.DestroyWindow();
}
