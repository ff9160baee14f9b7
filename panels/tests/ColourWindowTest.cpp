/*
 * Drives the colour and texture window, its three pages, the swatches bound to it, the pick popup
 * and the related modal dialogs through messages, and checks what the swatch's owner hears. A
 * fixture gives each test a scratch Data folder and a recording parent dialog. The window and the
 * popup are shared objects that outlive a test, so the fixture resets them before the test and
 * destroys them after it. An edit travels from a control to its page, then the window, then the
 * bound swatch, and ends in the recorder as a notification. Modal dialogs take their answers from
 * a script, which has to be pushed before the call that opens the dialog.
 */
#include "ControlTestSupport.h"

#include "geometry/StatusReport.h"
#include "geometry/StatusText.h"
#include "media/ImageFile.h"
#include "panels/ColorBarCtrl.h"
#include "panels/ColorDlg.h"
#include "panels/ColorIconCtrl.h"
#include "panels/ColorTextureDlg.h"
#include "panels/EditCtrl.h"
#include "panels/ImageAttribDlg.h"
#include "panels/ImageListCtrl.h"
#include "panels/ColorPalCtrl.h"
#include "panels/SliderCtrlEdit.h"
#include "panels/TextureEffectDlg.h"
#include "paint/ImageFill.h"
#include "paint/TextureEffectRegistry.h"
#include "panels/ImageTextureDlg.h"
#include "panels/SliderBarCtrl.h"
#include "panels/VaryColorBar.h"
#include "panels/VaryColorDlg.h"
#include "platform/ComboBox.h"
#include "platform/DataFile.h"
#include "platform/QtBridge.h"
#include "platform/TabCtrl.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <tuple>

namespace {

// An empty dialog for the recorder. Its number has to match the one given to the FillRecorder base
// and to m_parent.Create, otherwise the template is not found.
const char* kScript = R"(
9312 DIALOG 0, 0, 300, 200
STYLE WS_POPUP | WS_CAPTION
CAPTION "Owner"
FONT 8, "Verdana"
BEGIN
END
)";

// Records the fill notifications a swatch's parent hears.
class FillRecorder : public CRecorderDialog {
public:
    FillRecorder() : CRecorderDialog(9312) {}
    // Completed changes, oldest first. Tests clear this after their set-up steps, because
    // switching a tab or loading a swatch may already have added entries.
    std::vector<FillNotify> fills;
    // The colours previewed while a drag is still going on, kept apart from the completed changes
    // so that a test can show one arriving without the other.
    std::vector<DWORD> tracked;

protected:
    // Sorts notifications by code and then hands every one to the base class, whose own record
    // (read through Notes) would otherwise miss them.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        const auto* h = reinterpret_cast<const NMHDR*>(lParam);
        // The code has to be checked before the cast, since only this code promises a FillNotify
        // behind the header. The record is copied because the sender may keep it on its stack, as
        // SendRamp does, and it is gone once the message returns.
        if (h->code == NM_FILLCHANGE) fills.push_back(*reinterpret_cast<const FillNotify*>(lParam));
        if (h->code == NM_COLORTRACK) tracked.push_back(reinterpret_cast<const NMCOLORPICK*>(lParam)->colour);
        return CRecorderDialog::OnNotify(wParam, lParam, result);
    }
};

// Colours are written alpha, red, green, blue from the high byte down: 0xFF112233 is opaque with
// red 0x11, green 0x22 and blue 0x33.
CFillStyle ColourFill(DWORD c)
{
    CFillStyle f;
    f.type = CFillStyle::kColor;
    f.color = c;
    return f;
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// vector and no error here.
std::vector<BYTE> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class ColourWindowTest : public ControlTest {
protected:
    // Prepares the disk before any window exists, then puts the shared picker back to a known
    // state. The picker window itself is not created here, so a test can still write files that
    // its creation should find.
    void SetUp() override
    {
        ControlTest::SetUp();
        std::filesystem::create_directories(m_folder.Path() + "/Data");
        for (const char* name : {"IDB_EDIT_BTN_P.tga", "Texture_Edit.tga", "OpenFile.tga"})
            std::filesystem::copy_file(std::string(VEXALOOM_SOURCE_RESOURCES) + "/Data/" + name, m_folder.Path() + "/Data/" + name,
                                       std::filesystem::copy_options::overwrite_existing);
        // Done before and after each test, so that favourites held in memory by one test do not
        // stand in for the files of the next.
        ForgetFavoriteFills();
        LoadScript(kScript);
        ASSERT_TRUE(m_parent.Create(9312));
        m_parent.ShowWindow(SW_SHOW);
        // The starting fill other tests count on: with red set to 0 it becomes 0xFF002233. It is
        // set on the object while it has no window yet.
        GetColorTextureDlg().SetFill(ColourFill(0xFF112233));
        // The last ramp is kept outside the fill, so SetFill alone would leave the ramp of an
        // earlier test in place.
        GetColorTextureDlg().m_gradient = CGradient();
        Pump();
    }
    // Takes things down from the inside out: first the binding, then the shared windows, then the
    // parent they were created under. The swatches are locals of the test bodies and are already
    // gone at this point, so the window must not go on referring to one.
    void TearDown() override
    {
        CColorTextureDlg& window = GetColorTextureDlg();
        window.Bind(nullptr);
        if (window.GetSafeHwnd()) window.DestroyWindow();
        if (GetColorPickPopup().GetSafeHwnd()) GetColorPickPopup().DestroyWindow();
        m_parent.DestroyWindow();
        ForgetFavoriteFills();
        ControlTest::TearDown();
    }
    // Creates the window on the first call and returns the same one afterwards. A test about
    // stored state has to write its files before the first call, because creation is when they are
    // read.
    CColorTextureDlg& Window()
    {
        CColorTextureDlg& window = GetColorTextureDlg();
        if (!window.GetSafeHwnd()) {
            // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile
            // in a function that returns a reference.
            EXPECT_TRUE(CreateColorTextureWindow(&m_parent));
        }
        return window;
    }
    void SelectTab(int index)
    {
        CColorTextureDlg& window = Window();
        auto* tab = static_cast<CTabCtrl*>(window.GetDlgItem(CColorTextureDlg::kTabId));
        tab->SetCurSel(index);
        // Setting the current tab from code sends no TCN_SELCHANGE, so the notification a user's
        // click would cause is sent by hand. Without it the tab would move while the page and the
        // fill stayed as they were.
        NMHDR change{tab->m_hWnd, CColorTextureDlg::kTabId, TCN_SELCHANGE};
        window.SendMessage(WM_NOTIFY, CColorTextureDlg::kTabId, reinterpret_cast<LPARAM>(&change));
    }
    // Plays the part of the ramp bar telling its parent of a change. subCode says what kind of
    // change it was, and the window decides from it whether to pass the change on.
    static void SendRamp(CWnd* to, const CGradient& ramp, int subCode)
    {
        FillNotify record;
        // The sender's handle is left null; the id and the code identify the notification.
        // SendMessage returns only after handling, so the local record lives long enough.
        record.hdr = {nullptr, CVaryColorDlg::kRampId, NM_FILLCHANGE};
        record.type = 1;
        record.gradient = ramp;
        record.subCode = subCode;
        to->SendMessage(WM_NOTIFY, CVaryColorDlg::kRampId, reinterpret_cast<LPARAM>(&record));
    }
    // A member, so it outlives the swatches that tests create on it as locals. Each test gets a
    // new one with empty records.
    FillRecorder m_parent;
};

}  // namespace

TEST_F(ColourWindowTest, TheGradientTabGivesAColourFillTheLastRampAndColorKeepsTheColour)
{
    CColorTextureDlg& window = Window();
    CColorIconCtrl swatch;
    ASSERT_TRUE(swatch.Create(WS_VISIBLE, CRect(10, 10, 40, 30), &m_parent, 801));
    // A colour other than the 0xFF112233 from SetUp, so that finding 0xFF445566 at the end proves
    // it came from this swatch.
    swatch.SetFill(ColourFill(0xFF445566));
    swatch.OpenEditor(0);
    EXPECT_TRUE(window.IsWindowVisible());
    CRect own, placed;
    swatch.GetWindowRect(&own);
    window.GetWindowRect(&placed);
    EXPECT_EQ(placed.TopLeft(), CPoint(own.right, own.top)) << "the window opens at the swatch's top-right corner";

    SelectTab(1);
    EXPECT_EQ(window.GetFill().type, CFillStyle::kGradient);
    CGradient ramp;
    ASSERT_TRUE(window.GetFill().GetGradient(ramp));
    EXPECT_TRUE(ramp == CGradient()) << "the last ramp shown, the default at first";
    // Exactly one: neither setting the swatch's fill nor opening the editor counts as a change,
    // only the switch of tab does.
    ASSERT_EQ(m_parent.fills.size(), 1u);
    EXPECT_EQ(m_parent.fills[0].type, 1);
    EXPECT_EQ(m_parent.fills[0].subCode, kRampReplaced);
    EXPECT_EQ(swatch.GetFill().type, CFillStyle::kGradient);

    // Going back must not need a new pick. The gradient fill still carries its colour, and
    // switching the type makes that colour count again.
    SelectTab(0);
    EXPECT_EQ(window.GetFill().type, CFillStyle::kColor);
    EXPECT_EQ(window.GetFill().color, 0xFF445566u);
    EXPECT_EQ(swatch.GetFill().color, 0xFF445566u);
}

TEST_F(ColourWindowTest, UnboundEditsChangeOnlyThePickerFillAndSelectionsAreNotForwarded)
{
    CColorTextureDlg& window = Window();
    CColorDlg* page = window.ColorPage();
    auto* red = dynamic_cast<CSliderBarCtrl*>(page->GetDlgItem(CColorDlg::kRedSliderId));
    ASSERT_NE(red, nullptr);
    // The left end of the slider is the lowest value, so 0xFF112233 turns into 0xFF002233 while
    // green, blue and alpha stay.
    Click(red, 5, 10);  // red 0
    CFillStyle picked;
    GetPickerFill(picked);
    EXPECT_EQ(picked.color, 0xFF002233u);

    CColorIconCtrl swatch;
    ASSERT_TRUE(swatch.Create(WS_VISIBLE, CRect(10, 10, 40, 30), &m_parent, 801));
    swatch.SetFill(ColourFill(0xFF000000));
    window.Bind(&swatch);
    SelectTab(1);
    // Switching to the gradient tab has itself told the owner of a new fill; that entry would
    // spoil the check that follows.
    m_parent.fills.clear();
    CGradient other;
    // One colour changed from the default ramp, so the ramp just sent can be told from the one the
    // tab already showed.
    other.colors[0] = 0xFF123456;
    SendRamp(&window, other, kRampStopSelected);
    GetPickerFill(picked);
    CGradient held;
    ASSERT_TRUE(picked.GetGradient(held));
    EXPECT_EQ(held.colors[0], 0xFF123456u) << "a selection changes the fill";
    EXPECT_TRUE(m_parent.fills.empty()) << "but is not forwarded";
    // The same ramp again with another subCode: the content is equal, so the forwarding can only
    // depend on the kind of change.
    SendRamp(&window, other, kRampEdited);
    EXPECT_EQ(m_parent.fills.size(), 1u);
}

// The gradient page suits this test because it starts with two favourites, which is already the
// lowest number Remove allows.
TEST_F(ColourWindowTest, FavouriteCommandsKeepTwoAndNeedASelection)
{
    CColorTextureDlg& window = Window();
    SelectTab(1);
    CVaryColorDlg* page = window.GradientPage();
    ASSERT_EQ(page->Favorites().size(), 2u);
    CImageListCtrl* list = page->List();
    list->SetCurSel(0);
    window.SendMessage(WM_COMMAND, ID_FAVORITE_REMOVE, 0);
    EXPECT_EQ(page->Favorites().size(), 2u) << "Remove never leaves fewer than 2";

    // A copy, so that the comparison below is with the list as it was and not with the live one.
    const std::vector<CFillStyle> before = page->Favorites();
    // The selection is cleared directly in the control, -1 meaning none. Item 0 is still selected
    // from the Remove step above.
    list->selection = -1;
    window.SendMessage(WM_COMMAND, ID_FAVORITE_REPLACE, 0);
    EXPECT_TRUE(page->Favorites() == before) << "Replace needs a selection";

    window.SendMessage(WM_COMMAND, ID_FAVORITE_ADD, 0);
    EXPECT_EQ(page->Favorites().size(), 3u);
    EXPECT_EQ(list->GetCount(), 3);
    // Index 2 is the favourite just added. With three in the list, Remove now goes through and
    // brings it back to two.
    list->SetCurSel(2);
    window.SendMessage(WM_COMMAND, ID_FAVORITE_REMOVE, 0);
    EXPECT_EQ(page->Favorites().size(), 2u);
    std::vector<CFillStyle> onDisk;
    // Read from disk and not from the page, to show that the file is written at the change itself
    // and not first when the window closes.
    const std::vector<BYTE> bytes = ReadBytes(m_folder.Path() + "/Data/VaryColor.dat");
    ASSERT_TRUE(ReadFavoriteFills(bytes.data(), bytes.size(), onDisk));
    EXPECT_EQ(onDisk.size(), 2u) << "every change is written";
}

// No tab is selected by the test beforehand, so the tab found at the end was chosen by the double
// click. The fill is compared as a whole, not just its ramp.
TEST_F(ColourWindowTest, ADoubleClickedFavouriteReplacesTheWholeFillAndSelectsItsTab)
{
    CColorTextureDlg& window = Window();
    CColorIconCtrl swatch;
    ASSERT_TRUE(swatch.Create(WS_VISIBLE, CRect(10, 10, 40, 30), &m_parent, 801));
    window.Bind(&swatch);
    CVaryColorDlg* page = window.GradientPage();
    const CFillStyle favourite = page->Favorites()[1];
    page->List()->SetCurSel(1);
    page->List()->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 25));
    EXPECT_TRUE(window.GetFill() == favourite);
    EXPECT_EQ(static_cast<CTabCtrl*>(window.GetDlgItem(CColorTextureDlg::kTabId))->GetCurSel(), 1);
    EXPECT_EQ(swatch.GetFill().type, CFillStyle::kGradient);
}

TEST_F(ColourWindowTest, AStoredVisibleWindowIsStillHiddenAfterStartUp)
{
    // Written before the window is created, as a previous session would have left it. The length
    // is given because the text contains zero bytes, at which a plain string would end.
    SaveDataFile("Palette_Visible", "\1\0\0\0", 4);
    CColorTextureDlg& window = Window();
    EXPECT_FALSE(window.IsWindowVisible());
    window.ShowWindow(SW_SHOW);
    // Closing only hides the window: the handle stays valid for the next swatch that opens it. It
    // also rewrites the stored state, which goes from 1 to 0.
    window.SendMessage(WM_CLOSE);
    EXPECT_FALSE(window.IsWindowVisible()) << "closing hides";
    std::vector<BYTE> visible;
    ASSERT_TRUE(LoadDataFile("Palette_Visible", visible));
    EXPECT_EQ(visible, (std::vector<BYTE>{0, 0, 0, 0}));
}

TEST_F(ColourWindowTest, MaterialRoundTripsAndItsColourWordWins)
{
    // Neither this object nor the two after it gets a window; writing and reading the material
    // works on the members alone.
    CColorTextureDlg first;
    CFillStyle fill = ColourFill(0xFF010203);
    fill.type = CFillStyle::kGradient;
    first.SetFill(fill);
    // This ramp and the image path below belong to the window and not to its fill, so the round
    // trip has to carry them separately.
    first.m_gradient.colors[1] = 0xFFABCDEF;
    first.m_imageFile = "/pictures/a.png";
    std::vector<BYTE> bytes = first.WriteMaterial();
    // The colour word after the ramp overrides the fill's own.
    const std::size_t wordAt = bytes.size() - (1 + first.m_imageFile.size()) - 4;
    // The file ends with the four-byte colour word, then one byte and the path. With the 15
    // characters of "/pictures/a.png" the word starts 1 + 15 + 4 = 20 bytes before the end. Its
    // lowest byte comes first, so this turns 0xFF010203 into 0xFF010299.
    bytes[wordAt] = 0x99;
    CColorTextureDlg second;
    ASSERT_TRUE(second.ReadMaterial(bytes));
    EXPECT_EQ(second.GetFill().type, CFillStyle::kGradient);
    EXPECT_EQ(second.GetFill().color, 0xFF010299u);
    EXPECT_EQ(second.m_gradient.colors[1], 0xFFABCDEFu);
    EXPECT_EQ(second.m_imageFile, "/pictures/a.png");

    // A damaged file keeps the defaults.
    CColorTextureDlg third;
    const CFillStyle defaults = third.GetFill();
    // Three cuts: after three bytes, halfway, and two bytes short so that only the path is
    // incomplete. The same object is used for all of them, so anything a failed read left behind
    // would show in the check after it.
    for (std::size_t cut : {std::size_t{3}, bytes.size() / 2, bytes.size() - 2}) {
        EXPECT_FALSE(third.ReadMaterial(std::vector<BYTE>(bytes.begin(), bytes.begin() + static_cast<long>(cut)))) << cut;
        EXPECT_TRUE(third.GetFill() == defaults) << cut;
    }
}

TEST_F(ColourWindowTest, DamagedFavouriteFilesLeaveTheDefaultsAndSayWhichFile)
{
    std::vector<std::string> status;
    // The lambda refers to the local status, so the sink it replaces has to be put back before
    // status goes out of scope.
    const auto oldSink = SetStatusTextSink([&status](const std::string& text) { status.push_back(text); });
    ResetFileErrorReports();
    // Three shapes of damage: a first word of all ones, a first word of 200 with two bytes behind
    // it, and a first word of 1 followed by a zero word and a word of all ones. None may be taken
    // for a list.
    const std::vector<std::vector<BYTE>> damaged = {{0xFF, 0xFF, 0xFF, 0xFF}, {200, 0, 0, 0, 1, 2}, {1, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}};
    for (const auto& bytes : damaged) {
        // Starts with one element, because an empty vector could not show whether a failed read
        // had cleared it.
        std::vector<CFillStyle> out(1);
        EXPECT_FALSE(ReadFavoriteFills(bytes.data(), bytes.size(), out));
        EXPECT_EQ(out.size(), 1u) << "left as before";
    }
    // Five bytes with the length given, as the text holds zeros. The temporary stream closes at
    // the end of the statement, so the file is complete before Window() makes the page that reads
    // it.
    std::ofstream(m_folder.Path() + "/Data/Color.dat", std::ios::binary).write("\x05\0\0\0\x01", 5);
    CColorTextureDlg& window = Window();
    EXPECT_EQ(window.ColorPage()->Favorites().size(), 142u) << "the defaults";
    // One damaged file gives one message. The failed reads above work on memory alone and must add
    // none.
    ASSERT_EQ(status.size(), 1u);
    EXPECT_NE(status[0].find("Color.dat"), std::string::npos);
    SetStatusTextSink(oldSink);
}

TEST_F(ColourWindowTest, PicturesAreChosenAddedAndRememberedByFolder)
{
    std::filesystem::create_directories(m_folder.Path() + "/pics");
    CArgbImage red;
    red.Create(RECT{0, 0, 4, 4});
    std::fill(red.pixels, red.pixels + red.PixelCount(), 0xFFFF0000u);
    const std::string a = m_folder.Path() + "/pics/a.png", b = m_folder.Path() + "/pics/b.png";
    for (const std::string& path : {a, b}) ASSERT_TRUE(CImageFile().Save(path, 0, 0, 4, 4, red.pixels));
    CColorTextureDlg& window = Window();
    SelectTab(2);
    CImageTextureDlg* page = window.ImagePage();
    // Set directly on the page, which tells nobody: the window's own fill does not know this path
    // yet.
    page->imageFile = a;

    ModalAnswer missing;
    missing.result = IDOK;
    // Neither the file nor its folder exists, as when a picture was deleted or a drive is gone.
    missing.files = {m_folder.Path() + "/elsewhere/gone.png"};
    CModalScript::Push(ModalKind::FileDialog, missing);
    page->ChooseImage();
    EXPECT_EQ(page->imageFile, a) << "a missing picture keeps the old one";
    std::string folder;
    ASSERT_TRUE(LoadStringRecord("ImageFilePath", folder));
    // The folder is remembered even though the picture could not be used, and it is stored with
    // its trailing slash.
    EXPECT_EQ(folder, m_folder.Path() + "/elsewhere/");
    std::string held;
    // The path was only written into the page, so finding it in the window's fill shows that the
    // failed choice still sent a record.
    ASSERT_TRUE(window.GetFill().GetImageFile(held));
    EXPECT_EQ(held, a) << "the type-2 record carries the old path";

    const std::size_t before = page->Favorites().size();
    ModalAnswer several;
    several.result = IDOK;
    // The missing file stands between two good ones, so stopping at the first failure would give
    // one new favourite and not two.
    several.files = {b, m_folder.Path() + "/pics/none.png", a};
    CModalScript::Push(ModalKind::FileDialog, several);
    // On the image tab, Add asks for files, which is why an answer had to be pushed first.
    window.SendMessage(WM_COMMAND, ID_FAVORITE_ADD, 0);
    ASSERT_EQ(page->Favorites().size(), before + 2);
    std::string first, second;
    // The new entries come after the old ones in the order the dialog returned them: b, then a,
    // with no gap for the missing file.
    page->Favorites()[before].GetImageFile(first);
    page->Favorites()[before + 1].GetImageFile(second);
    EXPECT_EQ(first, b);
    EXPECT_EQ(second, a);
}

TEST_F(ColourWindowTest, AStopSelectionShowsItsColourAndDirectionWaitsForTheDragsEnd)
{
    CColorTextureDlg& window = Window();
    CColorIconCtrl swatch;
    ASSERT_TRUE(swatch.Create(WS_VISIBLE, CRect(10, 10, 40, 30), &m_parent, 801));
    window.Bind(&swatch);
    SelectTab(1);
    m_parent.fills.clear();
    CVaryColorDlg* page = window.GradientPage();
    auto* bar = dynamic_cast<CVaryColorBar*>(page->GetDlgItem(CVaryColorDlg::kRampId));
    ASSERT_NE(bar, nullptr);
    const CRect marker = bar->StopMarker(2);
    // Selecting a stop has to reach two places besides the bar: the page's stop swatch and the
    // shared colour popup, so that a pick there starts from the stop's colour.
    Click(bar, marker.CenterPoint().x, marker.CenterPoint().y);
    const DWORD stopColour = bar->stops[2].colour;
    auto* stopSwatch = dynamic_cast<CColorIconCtrl*>(page->GetDlgItem(CVaryColorDlg::kStopSwatchId));
    ASSERT_NE(stopSwatch, nullptr);
    EXPECT_EQ(stopSwatch->GetFill().color, stopColour);
    EXPECT_EQ(GetColorPickPopup().GetColor(), stopColour);
    // Other notifications may arrive here; only the selection itself must not be reported to the
    // owner as a change.
    for (const FillNotify& f : m_parent.fills) EXPECT_NE(f.subCode, kRampStopSelected);

    m_parent.fills.clear();
    auto* direction = dynamic_cast<CEditCtrl*>(page->GetDlgItem(CVaryColorDlg::kDirectionId));
    ASSERT_NE(direction, nullptr);
    direction->SetValue(90);
    // CCN_CHANGE is a step in the middle of a drag. The page takes the value into its own ramp at
    // once, but the owner hears nothing until CCN_ENDCHANGE, so one drag is one change.
    page->SendMessage(WM_COMMAND, MAKEWPARAM(CVaryColorDlg::kDirectionId, CCN_CHANGE), reinterpret_cast<LPARAM>(direction->m_hWnd));
    EXPECT_TRUE(m_parent.fills.empty()) << "nothing while dragging";
    EXPECT_FLOAT_EQ(page->gradient.direction, 90.0f);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(CVaryColorDlg::kDirectionId, CCN_ENDCHANGE), reinterpret_cast<LPARAM>(direction->m_hWnd));
    ASSERT_EQ(m_parent.fills.size(), 1u);
    EXPECT_EQ(m_parent.fills[0].subCode, kRampSettingsChanged);
    EXPECT_FLOAT_EQ(m_parent.fills[0].gradient.direction, 90.0f);
    EXPECT_EQ(direction->m_dial.GetAngle(), 90.0) << "the dial follows the field";
}

// Type, Frequency and Direction reach the bound swatch, and a later stop edit on the ramp keeps
// them: the ramp bar holds a copy of the ramp of its own.
TEST_F(ColourWindowTest, TheGradientTypeReachesTheSwatchAndOutlivesAStopEdit)
{
    CColorTextureDlg& window = Window();
    CColorIconCtrl swatch;
    ASSERT_TRUE(swatch.Create(WS_VISIBLE, CRect(10, 10, 40, 30), &m_parent, 801));
    window.Bind(&swatch);
    SelectTab(1);
    CVaryColorDlg* page = window.GradientPage();
    auto* type = static_cast<CComboBox*>(page->GetDlgItem(CVaryColorDlg::kTypeId));
    auto* frequency = dynamic_cast<CEditCtrl*>(page->GetDlgItem(CVaryColorDlg::kFrequencyId));
    auto* bar = dynamic_cast<CVaryColorBar*>(page->GetDlgItem(CVaryColorDlg::kRampId));
    ASSERT_TRUE(type && frequency && bar);
    // Reads the ramp from the swatch anew at each call, so every check sees what has arrived there
    // and not what the page holds.
    const auto swatchRamp = [&] {
        CGradient ramp;
        EXPECT_TRUE(swatch.GetFill().GetGradient(ramp));
        return ramp;
    };
    for (const int kind : {CGradient::kCircle, CGradient::kAngle, CGradient::kRadialSmooth, CGradient::kLine}) {
        SCOPED_TRACE(kind);
        m_parent.fills.clear();
        // The gradient kind is used directly as the position in the list, so the entries of the
        // box must keep the order of the CGradient constants. Selecting from code sends no
        // CBN_SELCHANGE, hence the message below.
        type->SetCurSel(kind);
        page->SendMessage(WM_COMMAND, MAKEWPARAM(CVaryColorDlg::kTypeId, CBN_SELCHANGE), reinterpret_cast<LPARAM>(type->m_hWnd));
        ASSERT_EQ(m_parent.fills.size(), 1u);
        EXPECT_EQ(m_parent.fills[0].gradient.kind, kind);
        EXPECT_EQ(swatchRamp().kind, kind);
    }

    type->SetCurSel(CGradient::kCircle);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(CVaryColorDlg::kTypeId, CBN_SELCHANGE), reinterpret_cast<LPARAM>(type->m_hWnd));
    // Kind and frequency are both set before the stop edit, since an outdated copy of the ramp in
    // the bar would undo either of them.
    frequency->SetValue(3);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(CVaryColorDlg::kFrequencyId, CCN_ENDCHANGE), reinterpret_cast<LPARAM>(frequency->m_hWnd));
    EXPECT_EQ(swatchRamp().repeat, 3);
    m_parent.fills.clear();
    const int stops = static_cast<int>(bar->stops.size());
    // Stands for the point at which the context menu was opened: 3/8 along the ramp and inside the
    // strip where stops are added. Multiplying comes first, because 3 / 8 in whole numbers is 0; a
    // width of 200 gives 75.
    bar->menuPoint = CPoint(bar->RampRect().left + bar->RampRect().Width() * 3 / 8, bar->AddStrip().CenterPoint().y);
    bar->RunCommand(CVaryColorBar::kAddColorCmd);
    ASSERT_EQ(static_cast<int>(bar->stops.size()), stops + 1);
    ASSERT_FALSE(m_parent.fills.empty());
    EXPECT_EQ(swatchRamp().count, stops + 1);
    EXPECT_EQ(swatchRamp().kind, CGradient::kCircle) << "the stop edit put the old type back";
    EXPECT_EQ(swatchRamp().repeat, 3);
}

TEST_F(ColourWindowTest, TheColourDialogStartsWithTheDefaultsAndKeepsAModalAddition)
{
    CColorTextureDlg& window = Window();
    const std::vector<CFillStyle>& fills = window.ColorPage()->Favorites();
    ASSERT_EQ(fills.size(), 142u);
    EXPECT_EQ(fills[0].color, 0xFFFFFFFFu);
    // Items 16 to 22 go round the hues in steps of 60 degrees: 16 is red at 0, 17 yellow at 60,
    // and 22 is at 6 * 60 = 360, red once more.
    EXPECT_EQ(fills[15].color, 0xFF000000u);
    EXPECT_EQ(fills[16].color, 0xFFFF0000u) << "value 1, saturation 1, hue 0";
    EXPECT_EQ(fills[17].color, 0xFFFFFF00u);
    EXPECT_EQ(fills[22].color, 0xFFFF0000u) << "360 degrees is red again";
    EXPECT_EQ(window.ColorPage()->List()->GetCount(), 142);
    // The channels are written in hexadecimal without leading zeros, so 0 stays a single digit.
    // The spelling is part of the expected text.
    EXPECT_EQ(FavoriteColourTip(0xFFFF0000), "R = ff,G = 0,B = 0,Alpha = ff,Double Click to appliy it");

    ModalAnswer answer;
    // The dialog's own Ok button has this id and not IDOK; DoModal still returns IDOK for it.
    answer.result = CColorDlg::kOkId;
    answer.act = [](CWnd* dialog) {
        auto* pick = dynamic_cast<CColorDlg*>(dialog);
        pick->SetColor(0xFF123456);
        pick->AddCurrent();
        pick->AddCurrent();  // already there: only selected
    };
    CModalScript::Push(ModalKind::Dialog, answer);
    CColorDlg modal(0xFF000000, &m_parent, CColorDlg::kModalTemplate);
    EXPECT_EQ(modal.DoModal(), IDOK);
    EXPECT_EQ(modal.GetColor(), 0xFF123456u);
    // The window's page goes later and must not write its old list over the addition.
    window.DestroyWindow();
    std::vector<CFillStyle> onDisk;
    const std::vector<BYTE> bytes = ReadBytes(m_folder.Path() + "/Data/Color.dat");
    ASSERT_TRUE(ReadFavoriteFills(bytes.data(), bytes.size(), onDisk));
    // 142 defaults and one addition: the second AddCurrent found the colour already there.
    ASSERT_EQ(onDisk.size(), 143u);
    EXPECT_EQ(onDisk.back().color, 0xFF123456u);
}

TEST_F(ColourWindowTest, EnterKeepsTheModalDialogOpenAndOkClosesIt)
{
    ModalAnswer enter;
    // A dialog receives the Enter key as IDOK. The visible button uses kOkId so that Enter,
    // pressed perhaps to finish a number in a field, can be told from a click on Ok.
    enter.result = IDOK;  // Enter
    CModalScript::Push(ModalKind::Dialog, enter);
    CColorDlg modal(0xFF000000, &m_parent, CColorDlg::kModalTemplate);
    EXPECT_EQ(modal.DoModal(), IDCANCEL) << "Enter does not end the dialog";
}

// Under a main window that fills the screen, the modal dialog once opened at the owner's (the
// screen's) bottom-left corner; it opens centred on its owner.
TEST_F(ColourWindowTest, TheModalDialogOpensCentredOnItsOwner)
{
    // Away from the screen's corner and much larger than the tolerance, so a dialog placed by the
    // screen or by the owner's corner would miss the centre, which is near (450, 360).
    m_parent.MoveWindow(100, 80, 700, 560);
    CRect owner, shown;
    m_parent.GetWindowRect(&owner);
    ModalAnswer look;
    look.result = CColorDlg::kOkId;
    // Measured while the dialog is open, since its window no longer exists after DoModal returns.
    look.act = [&](CWnd* dialog) { dialog->GetWindowRect(&shown); };
    CModalScript::Push(ModalKind::Dialog, look);
    CColorDlg modal(0xFF000000, &m_parent, CColorDlg::kModalTemplate);
    modal.DoModal();
    // Two pixels of play cover the rounding when odd sizes are halved.
    EXPECT_NEAR(shown.CenterPoint().x, owner.CenterPoint().x, 2) << "opened at " << shown.left << "," << shown.top;
    EXPECT_NEAR(shown.CenterPoint().y, owner.CenterPoint().y, 2) << "opened at " << shown.left << "," << shown.top;
}

TEST_F(ColourWindowTest, DraggingRedChangesOnlyRedAndAFieldPickKeepsTheAlpha)
{
    // A page placed directly on the recorder, without the picker window between them, so the
    // counts below are those of the page itself.
    CColorDlg page(&m_parent);
    ASSERT_TRUE(page.CreatePage(&m_parent));
    page.ShowWindow(SW_SHOW);
    // Four different channel values, so a change in the wrong channel or a swap of two would show.
    page.SetColor(0x80102030);
    auto* red = dynamic_cast<CSliderBarCtrl*>(page.GetDlgItem(CColorDlg::kRedSliderId));
    ASSERT_NE(red, nullptr);
    // The press lands on the middle of the thumb, so only the moves change the value, not the
    // press.
    const RECT thumb = red->ThumbRect();
    const int y = (thumb.top + thumb.bottom) / 2, x = (thumb.left + thumb.right) / 2;
    PostMouse(red, WM_LBUTTONDOWN, x, y);
    PostMouse(red, WM_MOUSEMOVE, x + 20, y);
    PostMouse(red, WM_MOUSEMOVE, x + 40, y);
    PostMouse(red, WM_LBUTTONUP, x + 40, y);
    Pump();
    // The mask leaves red out: 0x80102030 without its red is 0x80002030, and this part has to
    // survive the whole drag.
    EXPECT_EQ(page.GetColor() & 0xFF00FFFFu, 0x80002030u) << std::hex << page.GetColor();
    EXPECT_NE(page.GetColor() & 0x00FF0000u, 0x00100000u);
    // Two moves, two previews. Neither the press nor the release adds one.
    EXPECT_EQ(m_parent.tracked.size(), 2u) << "one NM_COLORTRACK per step";
    ASSERT_EQ(m_parent.fills.size(), 1u) << "NM_FILLCHANGE at release";
    EXPECT_EQ(m_parent.fills[0].colour, page.GetColor());

    auto* field = page.GetDlgItem(CColorDlg::kFieldId);
    PostMouse(field, WM_LBUTTONDOWN, 10, 10);
    PostMouse(field, WM_MOUSEMOVE, 30, 20);
    PostMouse(field, WM_LBUTTONUP, 30, 20);
    Pump();
    EXPECT_EQ(page.GetColor() >> 24, 0x80u) << "the field keeps the alpha";
    page.DestroyWindow();
}

TEST_F(ColourWindowTest, AColourPopupSwatchOpensThePopupThatAppliesOnOneClick)
{
    CColorIconCtrl swatch;
    ASSERT_TRUE(swatch.Create(WS_VISIBLE | CIS_COLORPOPUP | CIS_DISPLAYONLY, CRect(10, 10, 40, 30), &m_parent, 362));
    swatch.SetFill(ColourFill(0xFF203040));
    Click(&swatch, 5, 5);
    CColorDlg& popup = GetColorPickPopup();
    ASSERT_TRUE(popup.GetSafeHwnd());
    EXPECT_TRUE(popup.IsWindowVisible());
    EXPECT_EQ(popup.GetColor(), 0xFF203040u);
    CRect own, placed;
    swatch.GetWindowRect(&own);
    popup.GetWindowRect(&placed);
    // The popup hangs under the swatch's bottom-left corner, unlike the large window, which opens
    // at the top-right one.
    EXPECT_EQ(placed.TopLeft(), CPoint(own.left, own.bottom));

    CImageListCtrl* list = popup.List();
    ASSERT_NE(list, nullptr);
    // Two rows down bring item 16, pure red, into sight. The cell is asked for after scrolling
    // because its place depends on the scroll position, and ItemAt confirms it before the click
    // relies on it.
    list->ScrollTo(2 * list->cellHeight);
    const CRect shown = list->CellRect(16);
    ASSERT_EQ(list->ItemAt(shown.CenterPoint()), 16) << shown.top << " " << list->ScrollPos();
    Click(list, shown.CenterPoint().x, shown.CenterPoint().y);
    EXPECT_EQ(swatch.GetFill().color, 0xFFFF0000u) << "one click applies a favourite";
}

TEST_F(ColourWindowTest, ImageAttributeCancelRestoresAllSevenValuesAfterLiveChanges)
{
    std::filesystem::create_directories(m_folder.Path() + "/pics");
    CArgbImage red;
    red.Create(RECT{0, 0, 4, 4});
    std::fill(red.pixels, red.pixels + red.PixelCount(), 0xFFFF0000u);
    const std::string file = m_folder.Path() + "/pics/a.png";
    ASSERT_TRUE(CImageFile().Save(file, 0, 0, 4, 4, red.pixels));
    CColorIconCtrl swatch;
    ASSERT_TRUE(swatch.Create(WS_VISIBLE, CRect(10, 10, 40, 40), &m_parent, 805));
    CFillStyle picture;
    picture.type = CFillStyle::kImage;
    picture.SetImageFile(file);
    swatch.SetFill(picture);
    // The adjustments live in the image content inside the swatch's fill, so the test reaches into
    // it to set values that no control has set yet.
    auto* fill = dynamic_cast<CImageFill*>(swatch.m_fill.GetContent());
    ASSERT_NE(fill, nullptr);
    // Seven different values, so that two fields exchanged on restoring would be noticed.
    fill->adjust = ImageAdjust{10, 20, 30, 40, 1, 0, 2};
    const ImageAdjust before = fill->adjust;

    ModalAnswer cancel;
    cancel.result = IDCANCEL;
    ImageAdjust live;
    // Runs while the dialog is open. Setting controls from code is followed by an explicit
    // ApplyControls, once for the brightness and once for flip and mirror together.
    cancel.act = [&](CWnd* dialog) {
        auto* adjust = dynamic_cast<CImageAttribDlg*>(dialog);
        dynamic_cast<CSliderCtrlEdit*>(dialog->GetDlgItem(CImageAttribDlg::kBrightnessId))->SetPos(-50);
        adjust->ApplyControls();
        dialog->CheckDlgButton(CImageAttribDlg::kFlipId, 0);
        dialog->CheckDlgButton(CImageAttribDlg::kMirrorId, 1);
        adjust->ApplyControls();
        // Fetched again through the swatch and not through the earlier pointer, so the check holds
        // even if the swatch has replaced its content.
        live = dynamic_cast<CImageFill*>(swatch.m_fill.GetContent())->adjust;
    };
    CModalScript::Push(ModalKind::Dialog, cancel);
    m_parent.fills.clear();
    // A right click on a picture swatch opens the adjustment dialog. The call returns only after
    // the scripted cancel, so live has been filled by then.
    swatch.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
    EXPECT_FLOAT_EQ(live.brightness, -50.0f) << "changes show while the dialog is open";
    EXPECT_EQ(live.mirror, 1);
    // Two calls of ApplyControls and one restoring cancel make three.
    EXPECT_EQ(m_parent.Notes(805).size(), 3u) << "each change and the cancel are announced";
    const ImageAdjust after = dynamic_cast<CImageFill*>(swatch.m_fill.GetContent())->adjust;
    EXPECT_EQ(std::make_tuple(after.brightness, after.hue, after.saturation, after.contrast, after.flip, after.mirror, after.fillStyle),
              std::make_tuple(before.brightness, before.hue, before.saturation, before.contrast, before.flip, before.mirror, before.fillStyle));

    // A colour fill: the dialog changes nothing.
    CImageAttribDlg plain(nullptr, &m_parent);
    // With no picture behind it the dialog still has to run: ApplyControls is called on the null
    // fill and Ok closes it as usual.
    ModalAnswer ok;
    ok.result = IDOK;
    ok.act = [](CWnd* dialog) { dynamic_cast<CImageAttribDlg*>(dialog)->ApplyControls(); };
    CModalScript::Push(ModalKind::Dialog, ok);
    EXPECT_EQ(plain.DoModal(), IDOK);
}

// "Texture Effect Setup" ends 15 pixels under its Ok button from the moment it shows, with
// "NoEffect" as with the taller pages of the effects chosen in it: the size is not worked out
// from a frame the dialog did not have yet.
TEST_F(ColourWindowTest, TextureEffectSetupEndsFifteenPixelsUnderOk)
{
    CColorIconCtrl swatch;
    ASSERT_TRUE(swatch.Create(WS_VISIBLE | CIS_EFFECTBUTTON, CRect(10, 10, 42, 42), &m_parent, 806));
    ASSERT_EQ(swatch.GetFill().textureEffect.GetName(), "NoEffect");
    std::vector<std::string> gaps;
    ModalAnswer answer;
    answer.result = IDCANCEL;
    answer.act = [&](CWnd* dialog) {
        auto* setup = dynamic_cast<CTextureEffectDlg*>(dialog);
        // Pumps first so that pending resizing is done, then takes the distance between the two
        // lower edges in screen coordinates. The effect's name goes into the text, so a failure
        // tells which page was wrong.
        auto gap = [&](const std::string& effect) {
            Pump();
            CRect window, ok;
            setup->GetWindowRect(&window);
            setup->GetDlgItem(IDOK)->GetWindowRect(&ok);
            gaps.push_back(effect + " " + std::to_string(window.bottom - ok.bottom));
        };
        setup->ShowWindow(SW_SHOW);
        gap("NoEffect");
        // Two effects with pages of their own and then back to entry 0, "NoEffect", so the dialog
        // has to shrink again as well as grow.
        for (int i : {1, 2, 0}) {
            setup->SelectEffect(i);
            gap(GetTextureEffectRegistry().GetName(i));
        }
    };
    CModalScript::Push(ModalKind::Dialog, answer);
    // Stands for a press of the effect button that CIS_EFFECTBUTTON adds to the swatch.
    swatch.SendMessage(WM_COMMAND, kTextureEffectButtonId, 0);
    const std::vector<std::string> expected = {"NoEffect 15", GetTextureEffectRegistry().GetName(1) + " 15",
                                               GetTextureEffectRegistry().GetName(2) + " 15", "NoEffect 15"};
    EXPECT_EQ(gaps, expected);
}

// The effects tried in "Texture Effect Setup" show in the swatch while it is open; its owner
// hears once of the outcome: OK is one change (one undo step for the pages that record one),
// Cancel none.
TEST_F(ColourWindowTest, TextureEffectSetupTellsTheOwnerOnceOfItsOutcome)
{
    CColorIconCtrl swatch;
    ASSERT_TRUE(swatch.Create(WS_VISIBLE | CIS_EFFECTBUTTON, CRect(10, 10, 42, 42), &m_parent, 806));
    const std::string before = swatch.GetFill().textureEffect.GetName();
    const std::string tried = GetTextureEffectRegistry().GetName(1), chosen = GetTextureEffectRegistry().GetName(2);
    // If the names were equal, the checks could not tell a cancelled choice from a kept one.
    ASSERT_NE(tried, before);
    ASSERT_NE(chosen, before);
    // Cancel comes first, as it leaves the swatch on its first effect; the Ok case changes it for
    // good.
    const struct {
        int answer;
        std::string effect;
        std::size_t notes;
    } cases[] = {{IDCANCEL, before, 0}, {IDOK, chosen, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        bool pageShown = false;
        std::string shownWhileOpen;
        ModalAnswer answer;
        answer.result = c.answer;
        answer.act = [&](CWnd* dialog) {
            auto* setup = dynamic_cast<CTextureEffectDlg*>(dialog);
            // The style bit is read and not IsWindowVisible, which would also ask whether the
            // dialog around the panel is shown.
            pageShown = setup->Panel() && (setup->Panel()->GetStyle() & WS_VISIBLE);
            setup->SelectEffect(1);
            // Two effects are tried in one sitting, so an owner told of every trial would hear
            // twice on Ok and not once.
            setup->SelectEffect(2);
            shownWhileOpen = swatch.GetFill().textureEffect.GetName();
        };
        CModalScript::Push(ModalKind::Dialog, answer);
        m_parent.fills.clear();
        swatch.SendMessage(WM_COMMAND, kTextureEffectButtonId, 0);
        EXPECT_TRUE(pageShown) << "the texture's page shows under the list";
        EXPECT_EQ(shownWhileOpen, chosen) << "the swatch shows what is tried";
        EXPECT_EQ(swatch.GetFill().textureEffect.GetName(), c.effect);
        ASSERT_EQ(m_parent.fills.size(), c.notes);
        if (c.notes) EXPECT_EQ(m_parent.fills.back().type, swatch.GetFill().type);
    }
}

// The window closed on one tab, then opened from a swatch of another kind: the tab and the page
// shown are both the swatch's kind, and the other pages are hidden.
TEST_F(ColourWindowTest, ASwatchOpeningTheClosedWindowShowsItsOwnTabAndPage)
{
    CColorTextureDlg& window = Window();
    // Each fill is given its type together with matching content. The types 0, 1 and 2 are also
    // the positions of the tabs, which the loop below relies on.
    CFillStyle ramp = ColourFill(0xFF102030);
    ramp.type = CFillStyle::kGradient;
    ramp.SetGradient(CGradient());
    CFillStyle picture = ColourFill(0xFF102030);
    picture.type = CFillStyle::kImage;
    picture.SetImageFile("");
    const CFillStyle colour = ColourFill(0xFF405060);
    const struct {
        const char* what;
        CFillStyle closedOn, opened;
    } cases[] = {{"gradient, then colour", ramp, colour},
                 {"picture, then colour", picture, colour},
                 {"colour, then gradient", colour, ramp},
                 {"gradient, then picture", ramp, picture}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CColorIconCtrl first, second;
        ASSERT_TRUE(first.Create(WS_VISIBLE, CRect(10, 10, 40, 30), &m_parent, 801));
        ASSERT_TRUE(second.Create(WS_VISIBLE, CRect(10, 40, 40, 60), &m_parent, 802));
        first.SetFill(c.closedOn);
        second.SetFill(c.opened);
        // Opening from the first swatch leaves the window on that swatch's kind; closing then
        // hides it with the wrong tab for the second one.
        first.OpenEditor(0);
        Pump();
        window.SendMessage(WM_CLOSE);
        Pump();
        ASSERT_FALSE(window.IsWindowVisible());
        second.OpenEditor(0);
        Pump();
        const int kind = c.opened.type;
        auto* tab = static_cast<CTabCtrl*>(window.GetDlgItem(CColorTextureDlg::kTabId));
        EXPECT_EQ(tab->GetCurSel(), kind);
        CDialog* pages[3] = {window.ColorPage(), window.GradientPage(), window.ImagePage()};
        // Checks all three pages, since the right page could be shown with the old one still
        // visible over it. Comparing with FALSE turns the BOOL into a bool that can be set against
        // i == kind.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(pages[i]->IsWindowVisible() != FALSE, i == kind) << "page " << i;
        // Both swatches end with this round of the loop, so the window lets go of them first.
        window.Bind(nullptr);
    }
}

// The field and the strip as the window system hands a click over: mouse events on the control's
// widget, turned into messages by the window layer, not a handler called by the test. One click
// picks the colour under it, whether the release was handed over before the press was read (a
// busy machine) or after; a drag is followed by the bound swatch and its owner at every step, and
// the change is complete (NM_FILLCHANGE) only at the release.
TEST_F(ColourWindowTest, AClickInTheFieldOrStripPicksAndTheSwatchFollowsTheDrag)
{
    CColorTextureDlg& window = Window();
    CColorIconCtrl swatch;
    ASSERT_TRUE(swatch.Create(WS_VISIBLE | CIS_COLORONLY, CRect(10, 10, 40, 30), &m_parent, 801));
    swatch.SetFill(ColourFill(0xFFF0F0F0));
    swatch.OpenEditor(0);
    Pump();
    CColorDlg* page = window.ColorPage();
    ASSERT_TRUE(page && page->IsWindowVisible());
    // Builds the event as Qt would: a move names no button of its own, while a press or release
    // names the left one, and held lists the buttons down after the event. An ASSERT in here
    // leaves only this lambda, not the test.
    auto mouse = [](CWnd* control, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        QWidget* widget = AfxClientWidget(control->m_hWnd);
        ASSERT_NE(widget, nullptr);
        QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          held, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    };
    auto* field = dynamic_cast<CColorPalCtrl*>(page->GetDlgItem(CColorDlg::kFieldId));
    auto* strip = dynamic_cast<CColorBarCtrl*>(page->GetDlgItem(CColorDlg::kStripId));
    ASSERT_TRUE(field && strip);
    const struct {
        const char* what;
        CWnd* control;
        QPoint at;
        bool readBetween;
    } clicks[] = {{"field, read between press and release", field, QPoint(4, 4), true},
                  {"field, both handed over before the queue is read", field, QPoint(60, 30), false},
                  {"strip", strip, QPoint(4, 40), true}};
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.what);
        // The colour under the point as the control draws it (the strip by its height).
        DWORD expected = 0;
        // Asked before the click, so it is the colour the user saw when pressing. The strip varies
        // only with height and takes no x.
        if (c.control == field) ASSERT_TRUE(field->ColourAt(c.at.x(), c.at.y(), expected));
        else ASSERT_TRUE(strip->ColourAt(c.at.y(), expected));
        m_parent.fills.clear();
        mouse(c.control, QEvent::MouseButtonPress, c.at, Qt::LeftButton);
        // Without this the press and the release both wait in the queue, and the press is handled
        // when the button is already up.
        if (c.readBetween) Pump();
        mouse(c.control, QEvent::MouseButtonRelease, c.at, Qt::NoButton);
        Pump();
        // Only the three colour channels are compared; alpha is not part of what field and strip
        // pick.
        EXPECT_EQ(page->GetColor() & 0xFFFFFFu, expected & 0xFFFFFFu) << std::hex << page->GetColor();
        EXPECT_EQ(swatch.GetFill().color & 0xFFFFFFu, expected & 0xFFFFFFu) << std::hex << swatch.GetFill().color;
        ASSERT_EQ(m_parent.fills.size(), 1u) << "one complete change per click";
        EXPECT_EQ(m_parent.fills[0].colour & 0xFFFFFFu, expected & 0xFFFFFFu);
        // A capture left behind would send later mouse input to this control, wherever the pointer
        // is.
        EXPECT_EQ(CWnd::GetCapture(), nullptr);
        // The red corner of the field is red.
        if (c.control == field && c.at == QPoint(4, 4)) EXPECT_GT((expected >> 16) & 0xFF, 0xC0u) << std::hex << expected;
    }

    // A drag: the swatch and its owner follow each step before the release.
    m_parent.fills.clear();
    m_parent.tracked.clear();
    mouse(field, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton);
    Pump();
    // The steps are pumped one by one, so each is checked before the next could cover up a missing
    // update.
    for (const QPoint at : {QPoint(40, 20), QPoint(90, 50)}) {
        mouse(field, QEvent::MouseMove, at, Qt::LeftButton);
        Pump();
        DWORD expected = 0;
        ASSERT_TRUE(field->ColourAt(at.x(), at.y(), expected));
        EXPECT_EQ(swatch.GetFill().color & 0xFFFFFFu, expected & 0xFFFFFFu) << "the swatch follows the drag";
        // ASSERT, because back() on an empty vector in the next line would be undefined.
        ASSERT_FALSE(m_parent.tracked.empty()) << "the swatch's owner previews the drag";
        EXPECT_EQ(m_parent.tracked.back() & 0xFFFFFFu, expected & 0xFFFFFFu);
        EXPECT_TRUE(m_parent.fills.empty()) << "no complete change before the release";
    }
    mouse(field, QEvent::MouseButtonRelease, QPoint(90, 50), Qt::NoButton);
    Pump();
    EXPECT_EQ(m_parent.fills.size(), 1u);
    window.Bind(nullptr);
}

// The favourite colours scroll one row per wheel notch and per arrow of their scroll bar, so
// that every row of the 142 colours can be brought into sight.
TEST_F(ColourWindowTest, FavouriteColoursScrollOneRowPerNotchAndPerArrow)
{
    CColorTextureDlg& window = Window();
    window.ShowWindow(SW_SHOW);
    Pump();
    CImageListCtrl* list = window.ColorPage()->List();
    ASSERT_NE(list, nullptr);
    // With less to scroll, the positions below would be cut off at the end and the steps could not
    // be measured.
    ASSERT_GT(list->ScrollMax(), list->cellHeight * 4) << "too few rows to scroll";
    // The list need not open at its top, so the starting point is set explicitly.
    list->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
    ASSERT_EQ(list->ScrollPos(), 0);
    // The wheel's movement sits in the high word as a signed number; one notch is 120, and
    // negative is towards the user, which scrolls down. From here the position goes 0, one row,
    // two rows, one row.
    list->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
    EXPECT_EQ(list->ScrollPos(), list->cellHeight) << "one notch down";
    list->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    EXPECT_EQ(list->ScrollPos(), 2 * list->cellHeight) << "the down arrow";
    list->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEUP, 0), 0);
    EXPECT_EQ(list->ScrollPos(), list->cellHeight) << "the up arrow";
}

// Every favourite list shows its pictures whole: scrolled to the top the first row lies inside
// the list's picture area, scrolled to the end the last row does, and a picture fills its cell.
// The colour page's strip is one row high: square pictures as wide as its columns share once
// showed only the lower part of the last row when the list opened, and its upper part at the top.
TEST_F(ColourWindowTest, EveryFavouriteListShowsItsFirstAndLastRowWhole)
{
    CColorTextureDlg& window = Window();
    window.ShowWindow(SW_SHOW);
    Pump();
    std::vector<std::pair<std::string, CImageListCtrl*>> lists = {
        {"colour page", window.ColorPage()->List()}, {"gradient page", window.GradientPage()->List()},
        {"image page", window.ImagePage()->List()}};
    CColorIconCtrl swatch;
    ASSERT_TRUE(swatch.Create(WS_VISIBLE | CIS_COLORPOPUP | CIS_DISPLAYONLY, CRect(10, 10, 40, 30), &m_parent, 362));
    // The popup's list can be judged only after a click on a popup swatch has created it.
    Click(&swatch, 5, 5);
    lists.push_back({"colour pick popup", GetColorPickPopup().List()});
    // Judges one list. A failed ASSERT leaves only this call, so the remaining lists are still
    // checked.
    auto judge = [](const std::string& name, CImageListCtrl* list) {
        SCOPED_TRACE(name);
        ASSERT_NE(list, nullptr);
        const CRect area = list->PictureArea();
        EXPECT_LE(list->cellHeight, area.Height());
        // An empty list has no first or last row, and the item numbers below would be out of
        // range.
        if (list->GetCount() == 0) return;
        // A cell is whole when cutting it to the picture area changes nothing. Without any overlap
        // IntersectRect returns false, which also counts as not whole.
        auto whole = [&](int item) {
            CRect inside;
            return inside.IntersectRect(list->CellRect(item), area) && inside == list->CellRect(item);
        };
        // This check has to come before the scroll messages, because it concerns the position in
        // which the list opened.
        EXPECT_TRUE(whole(list->GetCount() - 1)) << "the last row as the list opened, scrolled to " << list->ScrollPos() << " of "
                                                 << list->ScrollMax() << ", " << area.Height() << " pixels high";
        list->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
        EXPECT_TRUE(whole(0)) << "the first row";
        list->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
        EXPECT_TRUE(whole(list->GetCount() - 1)) << "the last row";
        // A picture of another height than its cell would be cut off or leave a gap, even if the
        // cell itself lies inside the area.
        for (const CArgbImage& picture : list->images)
            EXPECT_EQ(picture.Height(), list->cellHeight);
    };
    for (const auto& [name, list] : lists) judge(name, list);

    ModalAnswer look;
    look.result = CColorDlg::kOkId;
    // Judged from within the dialog's run, as its list exists only while the dialog is open.
    look.act = [&](CWnd* dialog) { judge("modal colour dialog", dynamic_cast<CColorDlg*>(dialog)->List()); };
    CModalScript::Push(ModalKind::Dialog, look);
    CColorDlg modal(0xFF000000, &m_parent, CColorDlg::kModalTemplate);
    modal.DoModal();
}
