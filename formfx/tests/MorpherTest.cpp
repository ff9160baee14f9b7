// "Morpher": its record, the blend of the object's picture with a destination picture read from a
// file, the lines carried along on a resize, the destination's load failures, and the panel with
// its two image views.

#include "TestGridEffect.h"

#include "../../model/tests/GoldenImage.h"
#include "formfx/Morpher.h"
#include "formfx/NoFormEffect.h"
#include "formfx/tests/EffectTestUtil.h"
#include "formfx/tests/FeatureLineTestUtil.h"
#include "geometry/Mesh2D.h"
#include "geometry/StatusReport.h"
#include "geometry/StatusText.h"
#include "media/ImageFile.h"
#include "model/Comandmanger.h"
#include "panels/CustomControls.h"
#include "platform/Bitmap.h"
#include "platform/Messages.h"
#include "platform/WindowCapture.h"
#include "platform/WinUser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>

namespace {

const std::string kGoldens = golden::GoldenFolder(VEXALOOM_SOURCE_DIR, "formfx");


// A picture of wide vertical stripes, saved where the test can find it.
std::string SaveStripes(const std::string& name, int w, int h)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vexaloom-morpher-test";
    std::filesystem::create_directories(folder);
    std::vector<DWORD> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[static_cast<size_t>(y * w + x)] = (x * 8 / w) % 2 ? 0xFF2040E0u : 0xFFE0C020u;
    const std::string path = (folder / name).string();
    CImageFile file;
    EXPECT_TRUE(file.Save(path, 0, 0, w, h, pixels.data()));
    return path;
}

// A press with its release waiting, for the editor's drag that follows a press.
void Click(CWnd& view, int x, int y)
{
    ::PostMessage(view.GetSafeHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    view.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
}

int Channel(DWORD px, int shift) { return static_cast<int>((px >> shift) & 0xFF); }

} // namespace

class MorpherTest : public GoldenSceneTest {
protected:
    CMorpher* Setup(const std::string& destination = "")
    {
        CScene& s = GoldenScene();
        m_picture = AddPicture(s);
        auto effect = std::make_unique<CMorpher>();
        m_picture->SetFormEffect(std::move(effect));
        auto* m = Morpher();
        if (!destination.empty()) m->SetDestinationPath(destination);
        RenderFrame(s, 0);
        return m;
    }
    CMorpher* Morpher() const { return dynamic_cast<CMorpher*>(m_picture->GetFormEffect()); }
    std::vector<DWORD> Render(float progress)
    {
        Morpher()->Key().progress = progress;
        m_picture->GetFormEffect()->SetDirty(1);
        return RenderFrame(GoldenScene(), 0);
    }
    std::vector<DWORD> PassThrough()
    {
        m_picture->SetFormEffect(std::make_unique<CNoFormEffect>());
        m_picture->GetFormEffect()->SetDirty(1);
        return RenderFrame(GoldenScene(), 0);
    }
    // A line pair: the source line across the arrow, the destination line moved down.
    static void AddLinePair(CMorpher& m)
    {
        AddLine(m.SourceLines(), {{30, 30}, {64, 48}, {98, 30}});
        AddLine(m.DestinationLines(), {{30, 50}, {64, 70}, {98, 50}});
    }
    static DWORD At(const std::vector<DWORD>& px, int x, int y) { return px[static_cast<size_t>(y * golden::kCanvasWidth + x)]; }
    // The panel of a new Morpher on the selected picture, on `page`, with a line of three points
    // in each set, editing lines, its source view 110 pixels square; no undo step behind it.
    std::unique_ptr<CEffectSettingsDlg> PanelWithLines(CCountingPage& page)
    {
        CMorpher* m = Setup();
        m_picture->SetSelected(1);
        DeleteComandManager();
        AddLine(m->SourceLines(), {{10, 10}, {20, 20}, {30, 10}});
        AddLine(m->DestinationLines(), {{11, 11}, {21, 21}, {31, 11}});
        if (!page.CreateEx(0, "AfxWnd", "page", WS_OVERLAPPED, 0, 0, 300, 800, nullptr, 0)) return nullptr;
        std::unique_ptr<CEffectSettingsDlg> dialog = m->CreateSettingsDialog(&page);
        if (auto* panel = dynamic_cast<CMorpherDlg*>(dialog.get())) {
            panel->OnToolCommand(CMorpherDlg::kModifyLines);
            panel->SourceView().MoveWindow(RECT{0, 0, 110, 110});
        }
        return dialog;
    }

    golden::CGoldenPicture* m_picture = nullptr;
};

TEST_F(MorpherTest, NewEffectAndItsRecord)
{
    CMorpher m;
    EXPECT_EQ(m.GetType(), 2);
    EXPECT_EQ(m.GetName(), "Morpher");
    EXPECT_FLOAT_EQ(m.Key().progress, 4.0f);
    AddLine(m.SourceLines(), {{1, 2}, {3, 4}});
    AddLine(m.DestinationLines(), {{5, 6}, {7, 8}});
    m.Key().progress = 37.0f;
    m.SetWarpOnly(1);
    const std::vector<BYTE> bytes = StoreEffect(m);
    int32_t type = 0;
    float progress = 0;
    std::memcpy(&type, bytes.data(), 4);
    std::memcpy(&progress, bytes.data() + 4, 4);
    EXPECT_EQ(type, 2);
    EXPECT_FLOAT_EQ(progress, 37.0f);
    // Two sets of 32 bytes and one 28-byte line each, an empty path (one length byte), warp.
    EXPECT_EQ(bytes.size(), 8u + 2u * (32u + 28u) + 1u + 4u);
    CMorpher loaded;
    LoadEffect(loaded, bytes);
    EXPECT_FLOAT_EQ(loaded.Key().progress, 37.0f);
    EXPECT_EQ(loaded.GetWarpOnly(), 1);
    EXPECT_EQ(loaded.DestinationLines().IsEqual(m.DestinationLines()), 1);
}

TEST_F(MorpherTest, ProgressBlendsTheTwoPictures)
{
    const std::string path = SaveStripes("stripes.png", golden::kPictureWidth, golden::kPictureHeight);
    CMorpher* m = Setup(path);
    AddLinePair(*m);
    const std::vector<DWORD> at0 = Render(0.0f);
    const std::vector<DWORD> at50 = Render(50.0f);
    const std::vector<DWORD> at100 = Render(100.0f);
    Morpher()->SetWarpOnly(1);
    const std::vector<DWORD> warp50 = Render(50.0f);
    const std::vector<DWORD> warp0 = Render(0.0f);
    Morpher()->SetWarpOnly(0);
    // Far from the lines, at 0 the destination's stripes, at 100 the picture, at 50 half of each.
    const int x = golden::kCanvasWidth / 2 - 56, y = golden::kCanvasHeight / 2 + 40;
    EXPECT_EQ(At(at0, x, y) & 0xFFFFFF, 0xE0C020u);
    const std::vector<DWORD> plain = PassThrough();
    for (int shift : {0, 8, 16})
        EXPECT_NEAR(Channel(At(at50, x, y), shift), (Channel(At(at0, x, y), shift) + Channel(At(plain, x, y), shift)) / 2, 3)
            << shift;
    EXPECT_FALSE(golden::MatchesRender(warp0, plain)); // warped to the destination lines
    for (int shift : {0, 8, 16}) // and no stripes drawn
        EXPECT_NEAR(Channel(At(warp0, x, y), shift), Channel(At(plain, x, y), shift), 16) << shift;
    EXPECT_TRUE(golden::MatchesGolden(kGoldens, "morpher_0", at0, golden::kCanvasWidth, golden::kCanvasHeight));
    EXPECT_TRUE(golden::MatchesGolden(kGoldens, "morpher_50", at50, golden::kCanvasWidth, golden::kCanvasHeight));
    EXPECT_TRUE(golden::MatchesGolden(kGoldens, "morpher_100", at100, golden::kCanvasWidth, golden::kCanvasHeight));
    EXPECT_TRUE(golden::MatchesGolden(kGoldens, "morpher_warp_50", warp50, golden::kCanvasWidth, golden::kCanvasHeight));
}

TEST_F(MorpherTest, AtOneHundredWithIdenticalLinesItIsThePassThrough)
{
    CMorpher* m = Setup(SaveStripes("stripes.png", golden::kPictureWidth, golden::kPictureHeight));
    AddLine(m->SourceLines(), {{30, 30}, {64, 48}, {98, 30}});
    AddLine(m->DestinationLines(), {{30, 30}, {64, 48}, {98, 30}});
    const std::vector<DWORD> at100 = Render(100.0f);
    EXPECT_TRUE(golden::MatchesRender(at100, PassThrough()));
}

TEST_F(MorpherTest, ADestinationOfAnotherSizeIsScaled)
{
    CMorpher* m = Setup(SaveStripes("small.png", 32, 24));
    std::unique_ptr<CArgbImage> image = m->LoadDestinationImage(false);
    ASSERT_NE(image, nullptr);
    ASSERT_NE(m->GetSourceImage(), nullptr);
    EXPECT_EQ(image->Width(), m->GetSourceImage()->Width());
    EXPECT_EQ(image->Height(), m->GetSourceImage()->Height());
    EXPECT_NE(image->Width(), 32);
}

TEST_F(MorpherTest, AResizeKeepsTheLinesInPlace)
{
    CMorpher m;
    m.SetRect(RECT{-50, -40, 50, 40});
    AddLine(m.SourceLines(), {{25, 20}, {75, 60}});
    AddLine(m.DestinationLines(), {{50, 40}, {100, 80}});
    m.SetRect(RECT{-100, -20, 100, 20});
    EXPECT_FLOAT_EQ(m.SourceLines().GetLineArray()[0]->points[0].x, 50.0f);
    EXPECT_FLOAT_EQ(m.SourceLines().GetLineArray()[0]->points[0].y, 10.0f);
    EXPECT_FLOAT_EQ(m.DestinationLines().GetLineArray()[0]->points[1].x, 200.0f);
    EXPECT_EQ(m.SourceLines().GetObjectRect().right, 200);

    // The same size again (every load and copy of the object sets it) leaves the points exactly
    // as they are: through the unit square and back they would drift a bit each time.
    // (3 / 21 * 21 and 4 / 41 * 41 are not 3 and 4 in floats.)
    m.SetRect(RECT{7, 9, 28, 50});
    AddLine(m.SourceLines(), {{3, 4}, {22, 33}});
    for (int i = 0; i < 3; ++i) m.SetRect(RECT{7, 9, 28, 50});
    const CFPoint& p = m.SourceLines().GetLineArray()[1]->points[0];
    EXPECT_EQ(p.x, 3.0f);
    EXPECT_EQ(p.y, 4.0f);
    EXPECT_EQ(m.SourceLines().GetLineArray()[1]->points[1].x, 22.0f);
}

TEST_F(MorpherTest, BoundsBeforeTheFirstDraw)
{
    CMorpher m;
    m.SetRect(RECT{-50, -40, 50, 40});
    CObjectTransform t;
    t.position = CFPoint(100, 80);
    RECT bounds{};
    m.GetBounds(bounds, t);
    EXPECT_EQ(bounds.left, 50);
    EXPECT_EQ(bounds.top, 40);
    EXPECT_EQ(bounds.right, 150);
    EXPECT_EQ(bounds.bottom, 120);
}

// Two three-point lines drawn in an image view (a right click closes them) 16 pixels apart: each
// closing segment cuts through the other triangle. The mesh still covers the whole picture, so
// no part of it goes undrawn.
TEST_F(MorpherTest, CrossingClosedLinesStillCoverThePicture)
{
    CMorpher m;
    m.SetRect(RECT{-128, -128, 128, 128});
    for (CFeatureLineEditor* set : {&m.SourceLines(), &m.DestinationLines()}) {
        AddLine(*set, {{26, 48}, {86, 78}, {136, 48}}, 1);
        AddLine(*set, {{26, 64}, {86, 94}, {136, 64}}, 1);
    }
    for (float t : {0.0f, 0.5f, 1.0f}) {
        const std::unique_ptr<CMesh2D> mesh = m.BuildMorphMesh(m.SourceLines(), t);
        double area = 0;
        const CMeshVertex2D* v = mesh->GetVertices();
        for (int i = 0; i < mesh->GetTriangleCount(); ++i) {
            const uint32_t* c = mesh->GetTriangles() + 3 * i;
            const CFPoint a = v[c[0]].position, b = v[c[1]].position, d = v[c[2]].position;
            area += std::fabs((b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y)) / 2.0;
        }
        EXPECT_NEAR(area, 256.0 * 256.0, 1.0) << t;
    }
}

TEST_F(MorpherTest, AShortLineLeavesBothSets)
{
    CMorpher m;
    CWnd view;
    ASSERT_TRUE(view.CreateEx(0, "AfxWnd", "view", WS_OVERLAPPED, 0, 0, 200, 200, nullptr, 0));
    PumpWaitingMessages();
    m.SourceLines().SetState(kFeatureNewLines);
    ::PostMessage(view.m_hWnd, WM_LBUTTONDOWN, 0, MAKELPARAM(50, 50));
    ::PostMessage(view.m_hWnd, WM_RBUTTONDOWN, 0, MAKELPARAM(50, 50));
    m.SourceLines().OnLButtonDownView(0, &view, 10, 10);
    EXPECT_EQ(m.SourceLines().GetLineArray().size(), 1u);
    EXPECT_EQ(m.DestinationLines().GetLineArray().size(), 1u);
    ::PostMessage(view.m_hWnd, WM_RBUTTONDOWN, 0, MAKELPARAM(80, 80));
    m.SourceLines().OnLButtonDownView(0, &view, 80, 80);
    EXPECT_EQ(m.SourceLines().GetLineArray().size(), 1u);
    EXPECT_EQ(m.DestinationLines().GetLineArray().size(), 1u);
    view.DestroyWindow();
    ResetMessageQueue();
}

TEST_F(MorpherTest, StoredPathsAndLoadFailures)
{
    // A stored path is read again, also one stored in the older GBK code page.
    const std::string utf8Name = "\xE4\xB8\xAD.png"; // one CJK character
    const std::string path = SaveStripes(utf8Name, 16, 16);
    CMorpher stored;
    stored.SetDestinationPath(path);
    ASSERT_EQ(stored.GetDestinationPath(), path);
    std::vector<BYTE> bytes = StoreEffect(stored);
    // The same record as an older program wrote it: the name in GBK, one byte shorter.
    const size_t at = bytes.size() - 4 - path.size() - 1;
    ASSERT_EQ(bytes[at], path.size());
    std::vector<BYTE> old(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    std::string gbk = path.substr(0, path.size() - utf8Name.size()) + "\xD6\xD0.png";
    old.push_back(static_cast<BYTE>(gbk.size()));
    old.insert(old.end(), gbk.begin(), gbk.end());
    old.insert(old.end(), bytes.end() - 4, bytes.end());
    bytes = old;
    CMorpher loaded;
    LoadEffect(loaded, bytes);
    EXPECT_EQ(loaded.GetDestinationPath(), path);

    // An unreadable path met while drawing: one status report for that path, the path cleared.
    ResetFileErrorReports();
    std::vector<std::string> reports;
    StatusTextSink previous = SetStatusTextSink([&](const std::string& text) { reports.push_back(text); });
    CMorpher* m = Setup();
    m->SetDestinationPath("/nonexistent/folder/picture.png");
    Render(50.0f);
    EXPECT_TRUE(m->GetDestinationPath().empty());
    EXPECT_EQ(reports.size(), 1u);
    m->SetDestinationPath("/nonexistent/folder/picture.png");
    Render(50.0f);
    EXPECT_EQ(reports.size(), 1u);
    SetStatusTextSink(previous);

    // The destination texture is made in the render target that draws it.
    m->SetDestinationPath(SaveStripes("stripes.png", golden::kPictureWidth, golden::kPictureHeight));
    Render(50.0f);
    ASSERT_NE(m->GetDestinationTexture(), nullptr);
    EXPECT_EQ(m->GetDestinationContext(), 1);
}

TEST_F(MorpherTest, ThePanel)
{
    RegisterCustomControls(nullptr);
    CMorpher* m = Setup(SaveStripes("square.png", golden::kPictureWidth, golden::kPictureHeight));
    m_picture->SetSelected(1);
    CCountingPage page;
    ASSERT_TRUE(page.CreateEx(0, "AfxWnd", "page", WS_OVERLAPPED, 0, 0, 300, 800, nullptr, 0));
    std::unique_ptr<CEffectSettingsDlg> dialog = m->CreateSettingsDialog(&page);
    ASSERT_NE(dialog, nullptr);
    auto* panel = dynamic_cast<CMorpherDlg*>(dialog.get());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetTemplateId(), 1400);

    // The views and the shared bars: 400 % enables the horizontal bar over the drawn width.
    CMorphImageView& source = panel->SourceView();
    source.SetBitmap(m->GetSourceBitmap(), SIZE{100, 100});
    source.MoveWindow(RECT{0, 0, 110, 110});
    source.SetZoom(4.0f);
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    panel->HorizontalBar().GetScrollInfo(&info, SIF_ALL);
    EXPECT_EQ(info.nMin, 0);
    EXPECT_EQ(info.nMax, 400);
    EXPECT_EQ(info.nPage, 110u);
    EXPECT_TRUE(panel->HorizontalBar().IsWindowEnabled());
    panel->ScrollShared(CMorphImageView::kHorizontal, SB_THUMBPOSITION, 50);
    EXPECT_EQ(source.GetScrollPosition().x, 50);
    EXPECT_EQ(panel->DestinationView().GetScrollPosition().x, 50);
    EXPECT_EQ(m->SourceLines().GetScrollOffset().x, 50);
    // A page click moves the pictures one page on from where they are, though the bar moved
    // itself on the click before it told the panel, and no further than the thumb's last
    // position (400 - 110 + 1); a zoom keeps the bar and the pictures together.
    CScrollBar& bar = panel->HorizontalBar();
    bar.SetScrollPos(50 + 110);
    panel->ScrollShared(CMorphImageView::kHorizontal, SB_PAGERIGHT, 0);
    EXPECT_EQ(source.GetScrollPosition().x, 160);
    EXPECT_EQ(bar.GetScrollPos(), 160);
    panel->ScrollShared(CMorphImageView::kHorizontal, SB_PAGERIGHT, 0);
    panel->ScrollShared(CMorphImageView::kHorizontal, SB_PAGERIGHT, 0);
    EXPECT_EQ(source.GetScrollPosition().x, 291);
    EXPECT_EQ(bar.GetScrollPos(), 291);
    source.SetZoom(2.0f);
    EXPECT_EQ(source.GetScrollPosition().x, 200 - 110 + 1) << "past the thumb's last position at 200 %";
    EXPECT_EQ(bar.GetScrollPos(), source.GetScrollPosition().x);
    source.SetZoom(1.0f);
    EXPECT_FALSE(panel->HorizontalBar().IsWindowEnabled());
    EXPECT_EQ(source.GetScrollPosition().x, 0);
    source.SetZoom(10.0f);
    EXPECT_FLOAT_EQ(m->SourceLines().GetZoom(), 4.0f);
    source.SetZoom(0.1f);
    EXPECT_FLOAT_EQ(m->SourceLines().GetZoom(), 0.25f);
    source.SetZoom(1.0f);

    // Delete in the panel deletes the selected points of both sets.
    AddLine(m->SourceLines(), {{10, 10}, {20, 20}, {30, 10}});
    AddLine(m->DestinationLines(), {{11, 11}, {21, 21}, {31, 11}});
    m->SourceLines().Select(0, 1, 0);
    MSG key{};
    key.hwnd = source.GetSafeHwnd();
    key.message = WM_KEYDOWN;
    key.wParam = VK_DELETE;
    const int changes = page.changes;
    EXPECT_TRUE(panel->PreTranslateMessage(&key));
    EXPECT_EQ(m->SourceLines().GetLineArray()[0]->points.GetSize(), 2);
    EXPECT_EQ(m->DestinationLines().GetLineArray()[0]->points.GetSize(), 2);
    EXPECT_EQ(page.changes, changes + 1);

    // 1289 and 1290 copy the selected points between the sets.
    m->SourceLines().Select(0, 0, 0);
    panel->OnToolCommand(CMorpherDlg::kCopyToDestination);
    EXPECT_FLOAT_EQ(m->DestinationLines().GetLineArray()[0]->points[0].x, 10.0f);
    m->DestinationLines().GetLineArray()[0]->points[0].x = 15.0f;
    panel->OnToolCommand(CMorpherDlg::kCopyToSource);
    EXPECT_FLOAT_EQ(m->SourceLines().GetLineArray()[0]->points[0].x, 15.0f);

    // The state buttons set both editors.
    panel->OnToolCommand(CMorpherDlg::kDeleteHit);
    EXPECT_EQ(m->DestinationLines().GetState(), kFeatureDeletePoints);
    panel->OnToolCommand(CMorpherDlg::kModifyLines);
    EXPECT_EQ(m->SourceLines().GetState(), kFeatureModifyLines);

    // The tooltips stand as the program has always shown them.
    EXPECT_EQ(CMorpherDlg::ToolTipText(1289), "Copy soruce Select point to destination");
    EXPECT_EQ(CMorpherDlg::ToolTipText(1290), "Copy destination Select point to soruce");
    EXPECT_EQ(CMorpherDlg::ToolTipText(1288), "Toogle window Size");
    EXPECT_EQ(CMorpherDlg::ToolTipText(1281), "Open Morpher Destination image file");

    // Cancelling the destination's dialog still tells the page.
    SetMorpherImageChooser([](CWnd*) { return std::string(); });
    const int before = page.changes;
    panel->OnToolCommand(CMorpherDlg::kOpenImage);
    EXPECT_EQ(page.changes, before + 1);
    SetMorpherImageChooser(nullptr);
    dialog.reset();
    page.DestroyWindow();
}

// Each edit of the lines in the panel is one undo step, taken back whole by Undo and given again
// by Redo; a click that changes no line is no step at all.
TEST_F(MorpherTest, EachLineEditInThePanelIsOneStepAndAClickThatChangesNothingIsNone)
{
    RegisterCustomControls(nullptr);
    // Every point of both sets, of the scene's object as it stands (Undo may put a new one in).
    const auto lines = [] {
        std::vector<float> v;
        auto* effect = dynamic_cast<CMorpher*>(GetScene().GetObjectAt(0)->GetFormEffect());
        for (CFeatureLineEditor* set : {&effect->SourceLines(), &effect->DestinationLines()})
            for (const auto& line : set->GetLineArray())
                for (int i = 0; i < line->points.GetSize(); ++i) {
                    v.push_back(line->points[i].x);
                    v.push_back(line->points[i].y);
                }
        return v;
    };
    const struct {
        const char* road;
        std::function<void(CMorpher&, CMorpherDlg&)> edit;
    } roads[] = {
        {"Delete of a selected point",
         [](CMorpher& m, CMorpherDlg& panel) {
             m.SourceLines().Select(0, 1, 0);
             MSG key{};
             key.hwnd = panel.SourceView().GetSafeHwnd();
             key.message = WM_KEYDOWN;
             key.wParam = VK_DELETE;
             panel.PreTranslateMessage(&key);
         }},
        {"a point copied to the destination",
         [](CMorpher& m, CMorpherDlg& panel) {
             m.SourceLines().Select(0, 0, 0);
             panel.OnToolCommand(CMorpherDlg::kCopyToDestination);
         }},
        {"a point copied to the source",
         [](CMorpher& m, CMorpherDlg& panel) {
             m.DestinationLines().Select(0, 0, 0);
             panel.OnToolCommand(CMorpherDlg::kCopyToSource);
         }},
        {"a click on a line in the source view, which adds a point",
         [](CMorpher&, CMorpherDlg& panel) { Click(panel.SourceView(), 15, 15); }},
        {"a click in the source view away from every line",
         [](CMorpher&, CMorpherDlg& panel) { Click(panel.SourceView(), 90, 90); }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        DestroyScene();
        CCountingPage page;
        std::unique_ptr<CEffectSettingsDlg> dialog = PanelWithLines(page);
        auto* panel = dynamic_cast<CMorpherDlg*>(dialog.get());
        ASSERT_NE(panel, nullptr);
        CMorpher* m = Morpher();
        const std::vector<float> before = lines();
        const long steps = GetComandManager().GetRecordedSteps();

        road.edit(*m, *panel);
        PumpWaitingMessages();
        const std::vector<float> after = lines();
        dialog.reset();
        page.DestroyWindow();
        ResetMessageQueue();
        if (after == before) {
            EXPECT_EQ(GetComandManager().GetRecordedSteps(), steps);
            EXPECT_FALSE(GetComandManager().CanUndo()) << "a step was recorded for nothing";
            continue;
        }
        EXPECT_EQ(GetComandManager().GetRecordedSteps(), steps + 1) << "the edit was not recorded as one step";
        ASSERT_EQ(GetComandManager().Undo(), 1);
        EXPECT_EQ(lines(), before);
        EXPECT_FALSE(GetComandManager().CanUndo());
        ASSERT_EQ(GetComandManager().Redo(), 1);
        EXPECT_EQ(lines(), after);
    }
}

namespace {

// What a view of the panel shows, as 0xAARRGGBB words.
std::vector<DWORD> ViewPixels(CWnd& view)
{
    CBitmap shot;
    shot.Attach(CaptureWindowBitmap(&view));
    BITMAP info;
    if (!shot.GetSafeHandle() || !shot.GetBitmap(&info)) return {};
    std::vector<DWORD> px(static_cast<std::size_t>(info.bmWidth) * static_cast<std::size_t>(info.bmHeight));
    shot.GetBitmapBits(static_cast<DWORD>(px.size() * 4), px.data());
    return px;
}

} // namespace

// Delete of a selected point, then Ctrl+Z: the panel's source and destination views show the
// picture and the lines as before the Delete at once, as the canvas does.
TEST_F(MorpherTest, AfterAnUndoThePanelsViewsShowTheLinesAsTheyAre)
{
    RegisterCustomControls(nullptr);
    CCountingPage page;
    std::unique_ptr<CEffectSettingsDlg> dialog = PanelWithLines(page);
    auto* panel = dynamic_cast<CMorpherDlg*>(dialog.get());
    ASSERT_NE(panel, nullptr);
    CMorpher* m = Morpher();
    PumpWaitingMessages();
    const std::vector<DWORD> before = ViewPixels(panel->SourceView());
    ASSERT_FALSE(before.empty());

    m->SourceLines().Select(0, 1, 0);
    MSG key{};
    key.hwnd = panel->SourceView().GetSafeHwnd();
    key.message = WM_KEYDOWN;
    key.wParam = VK_DELETE;
    panel->PreTranslateMessage(&key);
    PumpWaitingMessages();
    EXPECT_TRUE(ViewPixels(panel->SourceView()) != before) << "the Delete did not show";
    ASSERT_EQ(GetComandManager().Undo(), 1);
    PumpWaitingMessages();
    EXPECT_TRUE(ViewPixels(panel->SourceView()) == before) << "the source view does not show the point given back";
    dialog.reset();
    page.DestroyWindow();
    ResetMessageQueue();
}
