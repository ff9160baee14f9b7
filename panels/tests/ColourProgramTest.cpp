// The colour and texture window in the running program, used as a new user would: the program
// starts through its own start-up, the Brush page's colour swatch opens the window beside it, a
// colour is dragged in the HSV field and on the alpha slider, a stop is added to a ramp on
// "Gradient", a picture is chosen on "Image", a favourite colour is dragged onto the swatch and
// painted with, the star page's Direction dial is turned, and View > Color and Texture hides and
// shows the window. Every press, move and release is posted as the mouse would.

#include "model/Scene.h"
#include "paint/Painter.h"
#include "panels/ColorDlg.h"
#include "panels/ColorIconCtrl.h"
#include "panels/ColorTextureDlg.h"
#include "panels/EditCtrl.h"
#include "panels/ImageListCtrl.h"
#include "panels/ImageTextureDlg.h"
#include "panels/SliderBarCtrl.h"
#include "panels/StarPage.h"
#include "panels/VaryColorBar.h"
#include "panels/VaryColorDlg.h"
#include "media/ImageFile.h"
#include "paint/tests/BrushScript.h"
#include "platform/Folders.h"
#include "platform/Messages.h"
#include "platform/ModalScript.h"
#include "platform/TabCtrl.h"
#include "platform/TestFolder.h"
#include "platform/WndImpl.h"
#include "platform/tests/ChildProcess.h"
#include "shell/MainFrm.h"
#include "shell/VexaloomApp.h"
#include "tools/BrushOptionsPage.h"
#include "tools/BrushTool.h"
#include "tools/ToolManager.h"
#include "tools/tests/DrawScript.h"
#include "shell/tests/ProgramRun.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;

struct ColourProgramTest : ::testing::Test {
    CTestFolder folder;
    std::unique_ptr<CVexaloomApp> app;

    void SetUp() override
    {
        ResetProgramState();
        const fs::path shipped = fs::path(GetExecutableFolder()).parent_path() / "resources";
        for (const char* dir : {"bitmaps", "cursors", "Data"})
            fs::copy(shipped / dir, fs::path(folder.Path()) / dir, fs::copy_options::recursive);
        fs::copy_file(shipped / "VLMDefault.ini", folder.File("VLMDefault.ini"));
    }
    void TearDown() override { StopProgram(app); }
    void Pump()
    {
        for (int idle = 0; idle < 3;) {
            MSG msg;
            if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
                PumpUntil([] { return false; }, 10);
                ++idle;
                continue;
            }
            idle = 0;
            if (!app->PreTranslateMessage(&msg)) DispatchMessage(&msg);
        }
    }
    static void Post(CWnd* wnd, UINT message, POINT p, WPARAM keys = MK_LBUTTON)
    {
        ::PostMessage(wnd->m_hWnd, message, message == WM_LBUTTONUP ? 0 : keys, MAKELPARAM(p.x, p.y));
    }
    void Drag(CWnd* wnd, POINT from, const std::vector<POINT>& through)
    {
        Post(wnd, WM_LBUTTONDOWN, from);
        for (POINT p : through) Post(wnd, WM_MOUSEMOVE, p);
        Post(wnd, WM_LBUTTONUP, through.empty() ? from : through.back());
        Pump();
    }
    void Click(CWnd* wnd, POINT p) { Drag(wnd, p, {}); }
    void SelectTab(CColorTextureDlg& window, int index)
    {
        auto* tab = static_cast<CTabCtrl*>(window.GetDlgItem(CColorTextureDlg::kTabId));
        tab->SetCurSel(index);
        NMHDR change{tab->m_hWnd, CColorTextureDlg::kTabId, TCN_SELCHANGE};
        window.SendMessage(WM_NOTIFY, CColorTextureDlg::kTabId, reinterpret_cast<LPARAM>(&change));
        Pump();
    }
};

// With VEXALOOM_COLOUR_SHOT set, the main window and the picker window are saved as one picture,
// each where it stands on the screen: "<shot>-<name>.png".
void SaveScreenPicture(CWnd* main, CWnd* picker, const std::string& name)
{
    const char* base = std::getenv("VEXALOOM_COLOUR_SHOT");
    if (!base) return;
    QWidget* mainWidget = main->Impl() ? main->Impl()->outer.data() : nullptr;
    QWidget* pickerWidget = picker->Impl() ? picker->Impl()->outer.data() : nullptr;
    ASSERT_NE(mainWidget, nullptr);
    ASSERT_NE(pickerWidget, nullptr);
    CRect m, p;
    main->GetWindowRect(&m);
    picker->GetWindowRect(&p);
    CRect all;
    all.UnionRect(m, p);
    QImage picture(all.Width(), all.Height(), QImage::Format_RGB32);
    picture.fill(Qt::darkGray);
    {
        QPainter painter(&picture);
        painter.drawPixmap(m.left - all.left, m.top - all.top, mainWidget->grab());
        painter.drawPixmap(p.left - all.left, p.top - all.top, pickerWidget->grab());
    }
    EXPECT_TRUE(picture.save(QString::fromStdString(std::string(base) + "-" + name + ".png")));
}

bool Reddish(std::uint32_t p) { return ((p >> 16) & 0xFF) > 150 && ((p >> 8) & 0xFF) < 90 && (p & 0xFF) < 90; }

}  // namespace

TEST_F(ColourProgramTest, ANewUserPicksColoursRampsAndPicturesAndPaintsWithAFavourite)
{
    ASSERT_TRUE(StartProgram(app));
    CMainFrame* frame = app->GetMainFrame();
    ASSERT_NE(frame, nullptr);
    frame->MoveWindow(0, 0, 1024, 720);
    Pump();
    // An ellipse to pick colours beside.
    {
        CScene& scene = GetScene();
        int w = 0, h = 0;
        scene.GetCanvasSize(w, h);
        PickFaceColour(0xFF3060E0);
        ASSERT_TRUE(ChooseTool(380));
        DragOnCanvas(SceneToCanvas(w * 0.55f, h * 0.15f), {SceneToCanvas(w * 0.7f, h * 0.3f), SceneToCanvas(w * 0.9f, h * 0.45f)});
        Pump();
        // Left selected, the brush would first offer to turn it into a painter.
        scene.SelectNone();
    }
    CColorTextureDlg& window = GetColorTextureDlg();
    ASSERT_TRUE(window.GetSafeHwnd()) << "made at start-up";
    EXPECT_FALSE(window.IsWindowVisible()) << "and hidden";

    // 1. The Brush page's colour swatch opens the window at its top-right corner.
    CBrushTool* tool = ClickBrushToolButton();
    ASSERT_NE(tool, nullptr);
    CBrushToolPage* page = tool->GetPage();
    ASSERT_NE(page, nullptr);
    CWnd* swatch = page->GetDlgItem(CBrushOptionsPage::kColourId);
    ASSERT_NE(swatch, nullptr);
    Click(swatch, {5, 5});
    ASSERT_TRUE(window.IsWindowVisible());
    CRect own, placed;
    swatch->GetWindowRect(&own);
    window.GetWindowRect(&placed);
    EXPECT_EQ(placed.TopLeft(), CPoint(own.right, own.top));

    // 2. A drag in the HSV field, then the alpha slider: each release reaches the brush.
    CColorDlg* colours = window.ColorPage();
    CWnd* field = colours->GetDlgItem(CColorDlg::kFieldId);
    Drag(field, {10, 10}, {{40, 20}, {60, 30}});
    const DWORD picked = colours->GetColor();
    EXPECT_EQ(tool->GetBrush()->colour.type, CFillStyle::kColor);
    EXPECT_EQ(tool->GetBrush()->colour.color, picked);
    auto* alpha = dynamic_cast<CSliderBarCtrl*>(colours->GetDlgItem(CColorDlg::kAlphaSliderId));
    ASSERT_NE(alpha, nullptr);
    Click(alpha, {alpha->minX + (alpha->maxX - alpha->minX) / 2, 10});
    EXPECT_EQ(tool->GetBrush()->colour.color & 0x00FFFFFFu, picked & 0x00FFFFFFu);
    EXPECT_NEAR(static_cast<int>(tool->GetBrush()->colour.color >> 24), 127, 2);
    SaveScreenPicture(frame, &window, "color");

    // 3. "Gradient": a stop added in the strip under the ramp and dragged; "Image": a picture.
    SelectTab(window, 1);
    auto* ramp = dynamic_cast<CVaryColorBar*>(window.GradientPage()->GetDlgItem(CVaryColorDlg::kRampId));
    ASSERT_NE(ramp, nullptr);
    const std::size_t stops = ramp->stops.size();
    const CRect strip = ramp->AddStrip();
    Click(ramp, {strip.left + strip.Width() * 6 / 10, strip.top + 3});
    ASSERT_EQ(ramp->stops.size(), stops + 1);
    const int added = ramp->selected;
    const CRect marker = ramp->StopMarker(added);
    Drag(ramp, marker.CenterPoint(), {{marker.CenterPoint().x + 6, marker.CenterPoint().y}});
    CGradient brushRamp;
    EXPECT_EQ(tool->GetBrush()->colour.type, CFillStyle::kGradient);
    ASSERT_TRUE(tool->GetBrush()->colour.GetGradient(brushRamp));
    EXPECT_EQ(brushRamp.count, stops + 1);
    SaveScreenPicture(frame, &window, "gradient");

    SelectTab(window, 2);
    CArgbImage picture;
    picture.Create(RECT{0, 0, 8, 8});
    std::fill(picture.pixels, picture.pixels + picture.PixelCount(), 0xFF2080C0u);
    const std::string png = folder.File("sky.png");
    ASSERT_TRUE(CImageFile().Save(png, 0, 0, 8, 8, picture.pixels));
    ModalAnswer open;
    open.result = IDOK;
    open.files = {png};
    CModalScript::Push(ModalKind::FileDialog, open);
    CWnd* openButton = window.ImagePage()->GetDlgItem(CImageTextureDlg::kOpenButtonId);
    ASSERT_NE(openButton, nullptr);
    Click(openButton, {4, 4});
    std::string file;
    EXPECT_EQ(tool->GetBrush()->colour.type, CFillStyle::kImage);
    ASSERT_TRUE(tool->GetBrush()->colour.GetImageFile(file));
    EXPECT_EQ(file, png);
    SaveScreenPicture(frame, &window, "image");

    // 4. A favourite colour (pure red) dragged from the "Color" tab onto the swatch, then painted.
    SelectTab(window, 0);
    CImageListCtrl* list = colours->List();
    ASSERT_NE(list, nullptr);
    list->ScrollTo(2 * list->cellHeight);
    const CPoint item = list->CellRect(16).CenterPoint();
    POINT target = own.CenterPoint();
    list->ScreenToClient(&target);
    Drag(list, item, {{item.x + 5, item.y}, target});
    EXPECT_EQ(tool->GetBrush()->colour.type, CFillStyle::kColor);
    EXPECT_EQ(tool->GetBrush()->colour.color, 0xFFFF0000u) << std::hex << tool->GetBrush()->colour.color;
    CPainter* painter = StartUpPainter();
    ASSERT_NE(painter, nullptr);
    const POINT a = SceneToCanvas(60, 60), b = SceneToCanvas(160, 60), mid = SceneToCanvas(110, 60);
    DragOnCanvas(a, {mid, b});
    Pump();
    EXPECT_TRUE(Reddish(StartUpPainterPixelAt(mid))) << std::hex << StartUpPainterPixelAt(mid);

    // 5. The star page's Direction dial, turned to straight up.
    ASSERT_TRUE(ChooseTool(333));
    Pump();
    auto* star = dynamic_cast<CStarPage*>(GetCurrentToolResolved() ? GetCurrentToolResolved()->GetOptionsPanel() : nullptr);
    ASSERT_NE(star, nullptr);
    auto* direction = dynamic_cast<CEditCtrl*>(star->GetDlgItem(CStarPage::kDirectionId));
    ASSERT_NE(direction, nullptr);
    ASSERT_TRUE(direction->m_dial.GetSafeHwnd());
    CRect dial;
    direction->m_dial.GetClientRect(&dial);
    Drag(&direction->m_dial, {dial.CenterPoint().x + 5, dial.CenterPoint().y}, {{dial.CenterPoint().x, 1}});
    EXPECT_NEAR(direction->GetValue(), 90.0, 1.0);
    EXPECT_NEAR(star->GetDirection(), 90.0f, 1.0f);

    // View > Color and Texture hides the window and shows it again.
    frame->SendMessage(WM_COMMAND, ID_VIEW_COLOR_TEXTURE, 0);
    EXPECT_FALSE(window.IsWindowVisible());
    frame->SendMessage(WM_COMMAND, ID_VIEW_COLOR_TEXTURE, 0);
    EXPECT_TRUE(window.IsWindowVisible());
}

// The same run once on a real X server, in a child of this test program, with a picture of the
// main window and the picker on each tab.
TEST(ColourXvfbRun, TheScriptedRunOnARealDisplayKeepsItsPictures)
{
    CTestFolder folder;
    const std::string shot = folder.File("colour");
    std::string skip;
    const int code = child_process::RerunOnXvfb(421, "ColourProgramTest.*", "VEXALOOM_COLOUR_SHOT", shot, folder.File("out.txt"),
                                                folder.File("err.txt"), skip);
    if (!skip.empty()) GTEST_SKIP() << skip;
    EXPECT_EQ(code, 0) << "the run on the X server failed; its output is in " << folder.File("out.txt");
    for (const char* tab : {"color", "gradient", "image"}) {
        const std::string picture = shot + "-" + tab + ".png";
        ASSERT_TRUE(fs::exists(picture)) << picture;
        EXPECT_GE(QImage(QString::fromStdString(picture)).width(), 1000);
        if (const char* keep = std::getenv("VEXALOOM_KEEP_SCREENSHOT"))
            fs::copy_file(picture, std::string(keep) + "-" + tab + ".png", fs::copy_options::overwrite_existing);
    }
}
