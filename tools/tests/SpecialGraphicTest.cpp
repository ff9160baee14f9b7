// The shape files and the special graphics tool: names, folders, the file version, damaged
// files, the drag that stretches a shape, and the curve page's hidden Save.

#include "ToolTestSupport.h"
#include "platform/Profile.h"

#include "geometry/FileVersion.h"
#include "geometry/FRect.h"
#include "geometry/ShapeOutline.h"
#include "model/Comandmanger.h"
#include "model/Curver.h"
#include "model/ShapeFile.h"
#include "paint/BitmapConvert.h"
#include "platform/Bitmap.h"
#include "platform/DataFile.h"
#include "platform/Folders.h"
#include "tools/CurveToolDlg.h"
#include "tools/ShapePickerPage.h"
#include "tools/SpecialGraphicTool.h"
#include "tools/ToolWindows.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <vector>

namespace {

// The outlines of the shipped shapes, in a 100 x 100 box: arrows first, then symbols.
std::vector<CFPoint> ShippedOutline(int index)
{
    using P = CFPoint;
    auto regular = [](int corners, float inner, float turn) {
        std::vector<P> points;
        const int n = inner > 0.0f ? corners * 2 : corners;
        for (int i = 0; i < n; ++i) {
            const float r = (inner > 0.0f && i % 2) ? 50.0f * inner : 50.0f;
            const double a = turn + 2.0 * std::numbers::pi * i / n;
            points.emplace_back(50.0f + r * static_cast<float>(std::cos(a)), 50.0f + r * static_cast<float>(std::sin(a)));
        }
        return points;
    };
    const float up = static_cast<float>(-std::numbers::pi / 2);
    switch (index) {
    case 0: return {P(0, 35), P(60, 35), P(60, 10), P(100, 50), P(60, 90), P(60, 65), P(0, 65)};       // right
    case 1: return {P(100, 35), P(40, 35), P(40, 10), P(0, 50), P(40, 90), P(40, 65), P(100, 65)};     // left
    case 2: return {P(35, 100), P(35, 40), P(10, 40), P(50, 0), P(90, 40), P(65, 40), P(65, 100)};     // up
    case 3: return {P(35, 0), P(35, 60), P(10, 60), P(50, 100), P(90, 60), P(65, 60), P(65, 0)};       // down
    case 4: return {P(0, 50), P(30, 15), P(30, 35), P(70, 35), P(70, 15), P(100, 50), P(70, 85), P(70, 65), P(30, 65), P(30, 85)};
    case 5: return {P(0, 0), P(50, 0), P(100, 50), P(50, 100), P(0, 100), P(50, 50)};                  // chevron
    case 6: return {P(0, 100), P(0, 40), P(50, 40), P(50, 10), P(100, 55), P(50, 100)};                // turn
    case 7: return regular(5, 0.4f, up);                                                                // star
    case 8: return {P(35, 0), P(65, 0), P(65, 35), P(100, 35), P(100, 65), P(65, 65), P(65, 100), P(35, 100), P(35, 65), P(0, 65), P(0, 35), P(35, 35)};
    case 9: return {P(50, 0), P(100, 50), P(50, 100), P(0, 50)};                                        // diamond
    case 10: return regular(6, 0.0f, 0.0f);                                                             // hexagon
    case 11: return regular(8, 0.0f, static_cast<float>(std::numbers::pi / 8));                         // octagon
    case 12: return {P(50, 0), P(100, 100), P(0, 100)};                                                 // triangle
    case 13: return {P(60, 0), P(20, 55), P(45, 55), P(35, 100), P(80, 40), P(55, 40), P(70, 0)};     // lightning
    case 14: return {P(0, 0), P(100, 0), P(100, 70), P(45, 70), P(20, 100), P(25, 70), P(0, 70)};      // speech
    case 15: return {P(50, 0), P(100, 45), P(85, 45), P(85, 100), P(15, 100), P(15, 45), P(0, 45)};    // house
    case 16: return {P(0, 55), P(15, 40), P(40, 65), P(85, 10), P(100, 25), P(40, 95)};                // tick
    default: return regular(12, 0.7f, up);                                                              // seal
    }
}

void DrawShippedShape(int index, CBezierPath& path)
{
    for (const CFPoint& p : ShippedOutline(index)) path.AddNode(p.x, p.y);
    path.SetClosed(1);
    path.UpdateBounds();
}

std::string UserShape(int index)
{
    return GetDataFolder() + ShapeFileName(index) + ".dat";
}

class SpecialGraphicTest : public ToolTest {
protected:
    void SetUp() override
    {
        ToolTest::SetUp();
        // This user turned the objects wizard off: a new object asks nothing.
        GetAppProfile().WriteProfileInt("After Create Wizard", "Never Ask", 1);
        GetComandManager().Clear();
        ResetFileVersion();
    }
    void TearDown() override
    {
        ToolTest::TearDown();
        ResetFileVersion();
    }
    void Drag(POINT to, WPARAM keys = 0, UINT end = WM_LBUTTONUP)
    {
        Post(WM_MOUSEMOVE, to.x, to.y, MK_LBUTTON | keys);
        Post(end, to.x, to.y, keys);
    }
    // The bounds of the object's outline in scene units.
    static CFRect SceneBounds(CGraphObj* object)
    {
        CFRect b = object->GetOutline()->GetFloatBounds();
        const CFPoint p = object->TransformField().position;
        b.left += p.x;
        b.right += p.x;
        b.top += p.y;
        b.bottom += p.y;
        return b;
    }
};

}  // namespace

// With VEXALOOM_WRITE_SHAPES set to a folder, writes the shipped shape files there.
TEST(ShippedShapes, EveryShippedShapeLoadsWithAnOutline)
{
    if (const char* out = std::getenv("VEXALOOM_WRITE_SHAPES")) {
        CTestFolder folder;
        SetFolderOverride(out);
        for (int i = 0; i < kShapeFileCount; ++i) {
            CBezierPath path;
            DrawShippedShape(i, path);
            CCurver curve(path);
            curve.OnAfterLoad();
            ASSERT_EQ(ReadWriteShapeFile(curve, ShapeFileName(i), FALSE), ShapeFileResult::Ok);
        }
        SetFolderOverride(folder.Path());
    }
    CTestFolder folder;
    std::filesystem::copy(std::string(VEXALOOM_SOURCE_DIR) + "/resources/Data", folder.File("Data"));
    for (int i = 0; i < kShapeFileCount; ++i) {
        CCurver curve;
        EXPECT_EQ(ReadWriteShapeFile(curve, ShapeFileName(i), TRUE), ShapeFileResult::Ok) << i;
    }
}

// Only "SpecialGraphic" + 0..17 names a shape; the user's copy wins over the shipped one, writes go
// only to the user's folder, and the file version is the shape's while it is read and the old
// one after, on success and failure alike.
TEST_F(SpecialGraphicTest, NamesFoldersAndTheFileVersion)
{
    for (const char* bad : {"SpecialGraphic18", "SpecialGraphic-1", "SpecialGraphic", "SpecialGraphic07", "specialgraphic3",
                            "SpecialGraphic../x", "SpecialGraphic1/", "../SpecialGraphic1", "SpecialGraphic123"}) {
        CCurver curve;
        EXPECT_EQ(ReadWriteShapeFile(curve, bad, TRUE), ShapeFileResult::RefusedName) << bad;
        EXPECT_EQ(ReadWriteShapeFile(curve, bad, FALSE), ShapeFileResult::RefusedName) << bad;
    }
    EXPECT_EQ(ShapeIndexFromName("SpecialGraphic17"), 17);
    EXPECT_EQ(ShapeIndexFromName("SpecialGraphic0"), 0);

    // The curve's own reader notes the build it reads with.
    const VS_FIXEDFILEINFO before = g_FileVersion;
    struct Case {
        int index;
        int build;
    } cases[] = {{11, 63}, {1, 60}, {3, 60}};
    for (const Case& c : cases) {
        int seen = -1;
        // A user copy of the shape that records the version while it is written.
        CBezierPath path;
        DrawShippedShape(c.index, path);
        CCurver mine(path);
        mine.OnAfterLoad();
        ASSERT_EQ(ReadWriteShapeFile(mine, ShapeFileName(c.index), FALSE), ShapeFileResult::Ok);
        ASSERT_TRUE(std::filesystem::exists(UserShape(c.index)));
        struct CSpy : CCurver {
            int* seen;
            void Serialize(CArchive& ar) override
            {
                if (*seen < 0) *seen = GetFileBuild();
                CCurver::Serialize(ar);
            }
        } spy;
        spy.seen = &seen;
        EXPECT_EQ(ReadWriteShapeFile(spy, ShapeFileName(c.index), TRUE), ShapeFileResult::Ok);
        EXPECT_EQ(seen, c.build) << c.index;
        EXPECT_EQ(g_FileVersion.dwProductVersionLS, before.dwProductVersionLS);
    }
    // A missing file (no shipped copy in this folder) restores it too.
    std::filesystem::remove(UserShape(5));
    std::filesystem::remove(m_folder.File("Data/" + ShapeFileName(5) + ".dat"));
    CCurver none;
    EXPECT_EQ(ReadWriteShapeFile(none, ShapeFileName(5), TRUE), ShapeFileResult::Missing);
    EXPECT_EQ(g_FileVersion.dwProductVersionLS, before.dwProductVersionLS);
}

// Damaged, empty and outline-less files are refused without a crash; the drag then says "Open
// File error!" and makes nothing.
TEST_F(SpecialGraphicTest, DamagedShapeFilesGiveTheMessageAndNoObject)
{
    // A good user copy of shape 2, cut at several lengths, then made of huge counts.
    CBezierPath path;
    DrawShippedShape(2, path);
    CCurver good(path);
    good.OnAfterLoad();
    ASSERT_EQ(ReadWriteShapeFile(good, ShapeFileName(2), FALSE), ShapeFileResult::Ok);
    std::ifstream in(UserShape(2), std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 40u);
    auto write = [&](const std::vector<char>& content) {
        std::ofstream out(UserShape(2), std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
    };
    std::vector<std::vector<char>> damaged = {{}, {bytes.begin(), bytes.begin() + 7},
                                              {bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2)},
                                              std::vector<char>(bytes.size(), '\xff')};
    for (const auto& content : damaged) {
        write(content);
        CCurver curve;
        const ShapeFileResult result = ReadWriteShapeFile(curve, ShapeFileName(2), TRUE);
        EXPECT_TRUE(result == ShapeFileResult::Damaged || result == ShapeFileResult::NoOutline) << content.size();
    }
    // An empty curve object reads fine but has no outline.
    CCurver empty;
    ASSERT_EQ(ReadWriteShapeFile(empty, ShapeFileName(2), FALSE), ShapeFileResult::Ok);
    CCurver read;
    EXPECT_EQ(ReadWriteShapeFile(read, ShapeFileName(2), TRUE), ShapeFileResult::NoOutline);

    CModalScript::Push(ModalKind::MessageBox, IDOK);
    Drag({160, 130});
    EXPECT_EQ(CreateSpecialGraphic(0, POINT{100, 100}, ShapeFileName(2)), nullptr);
    EXPECT_EQ(GetScene().GetObjectCount(), 0);
    const auto boxes = CModalScript::Records(ModalKind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Open File error!\n" + GetDataFilePath(ShapeFileName(2)) + ": the shape has no outline");
}

// The drag stretches the shape's enlarged bounds over the dragged rectangle, mirrored when dragged
// up and left, square with Shift; a one-pixel drag is a click; the right button ends and creates.
TEST_F(SpecialGraphicTest, TheDragStretchesTheShape)
{
    // Shape 9 is the diamond of the 100 x 100 box; B is its hit rectangle (the bounds enlarged).
    CBezierPath diamond;
    DrawShippedShape(9, diamond);
    const RECT hit = diamond.GetHitRect();
    ASSERT_LT(hit.left, 0);
    // Where the box's 0..100 lands along one axis of a drag from s to p.
    auto along = [](float s, float p, LONG b0, LONG b1, float v) {
        return (v - static_cast<float>(b0 + b1) / 2.0f) * (p - s) / static_cast<float>(b1 - b0) + (s + p) / 2.0f;
    };
    struct Case {
        POINT to;
        WPARAM keys;
        UINT end;
        POINT square;  // where the drag really ends
        bool mirrored;
    } cases[] = {
        {{160, 130}, 0, WM_LBUTTONUP, {160, 130}, false},
        {{40, 70}, 0, WM_LBUTTONUP, {40, 70}, true},
        {{160, 130}, MK_SHIFT, WM_LBUTTONUP, {145, 145}, false},
        {{160, 130}, 0, WM_RBUTTONDOWN, {160, 130}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to.x + 1000 * static_cast<int>(c.keys) + c.end);
        Drag(c.to, c.keys, c.end);
        CGraphObj* made = CreateSpecialGraphic(static_cast<UINT>(c.keys), POINT{100, 100}, ShapeFileName(9));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetTypeName(), "Curver");
        EXPECT_TRUE(made->IsSelected());
        const CFRect b = SceneBounds(made);
        const float x0 = along(100, static_cast<float>(c.square.x), hit.left, hit.right, 0.0f);
        const float x1 = along(100, static_cast<float>(c.square.x), hit.left, hit.right, 100.0f);
        const float y0 = along(100, static_cast<float>(c.square.y), hit.top, hit.bottom, 0.0f);
        const float y1 = along(100, static_cast<float>(c.square.y), hit.top, hit.bottom, 100.0f);
        EXPECT_NEAR(b.left, std::min(x0, x1), 0.01f);
        EXPECT_NEAR(b.right, std::max(x0, x1), 0.01f);
        EXPECT_NEAR(b.top, std::min(y0, y1), 0.01f);
        EXPECT_NEAR(b.bottom, std::max(y0, y1), 0.01f);
        // The diamond's first node is its top corner, at the top unless mirrored vertically.
        const CShapeOutline& outline = made->GetOutline()->GetOutline(0);
        const float firstY = (*outline.nodes)[0].point.y + made->TransformField().position.y;
        EXPECT_NEAR(firstY, c.mirrored ? b.bottom : b.top, 0.01f);
    }
    const int count = GetScene().GetObjectCount();
    // One undo step per creation.
    ASSERT_TRUE(GetComandManager().Undo());
    EXPECT_EQ(GetScene().GetObjectCount(), count - 1);
    // A drag of one pixel is a click.
    Drag({101, 101});
    EXPECT_EQ(CreateSpecialGraphic(0, POINT{100, 100}, ShapeFileName(9)), nullptr);
    EXPECT_EQ(GetScene().GetObjectCount(), count - 1);
}

// The page's fifth button makes the next drag use SpecialGraphic4; every shipped shape has a
// picture, and a missing one leaves its button empty with one status line at start.
TEST_F(SpecialGraphicTest, ThePageChoosesTheShapeAndShowsThePictures)
{
    CWnd panel;
    ASSERT_TRUE(panel.CreateEx(0, "AfxWnd", "options", WS_POPUP, 0, 0, 300, 300, nullptr, 0));
    SetToolOptionsPanel(&panel);
    std::filesystem::remove(m_folder.File("Data/" + ShapeFileName(6) + ".dat"));
    {
        CSpecialGraphicTool tool;
        ASSERT_EQ(tool.GetPreviews().size(), 18u);
        for (int i = 0; i < 18; ++i) EXPECT_EQ(tool.GetPreviews()[static_cast<std::size_t>(i)] == nullptr, i == 6) << i;
        tool.Activate();
        auto* page = dynamic_cast<CShapePickerPage*>(tool.GetOptionsPanel());
        ASSERT_NE(page, nullptr);
        page->SendMessage(WM_COMMAND, MAKEWPARAM(CShapePickerPage::kFirstShapeId + 4, BN_CLICKED), 0);
        EXPECT_EQ(page->IsDlgButtonChecked(static_cast<int>(CShapePickerPage::kFirstShapeId + 4)), BST_CHECKED);
        Drag({200, 200});
        CPoint press(100, 100);
        tool.OnLButtonDown(0, &press);
        EXPECT_EQ(tool.GetCurrentShape(), 4);
        ASSERT_EQ(GetScene().GetObjectCount(), 1);
        // Shape 4 is the double arrow: ten nodes.
        EXPECT_EQ(GetScene().GetObjectAt(0)->GetOutline()->GetOutline(0).nodes->GetSize(), 10);
    }
    SetToolOptionsPanel(nullptr);
    panel.DestroyWindow();
}

// The shape buttons sit on the button face: each picture stands out from it clearly, so that the
// shapes can be told apart at a glance.
TEST_F(SpecialGraphicTest, EveryShapePictureStandsOutFromTheButtonFace)
{
    // Relative luminance and contrast ratio as the readability guidelines define them.
    const auto luminance = [](int r, int g, int b) {
        const auto linear = [](int c) {
            const double v = c / 255.0;
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
    };
    const COLORREF face = GetButtonFaceColor();
    const double faceLuminance = luminance(GetRValue(face), GetGValue(face), GetBValue(face));
    CSpecialGraphicTool tool;
    ASSERT_EQ(tool.GetPreviews().size(), 18u);
    for (std::size_t i = 0; i < tool.GetPreviews().size(); ++i) {
        SCOPED_TRACE(i);
        CBitmap* preview = CBitmap::FromHandle(tool.GetPreviews()[i]);
        ASSERT_NE(preview, nullptr);
        BITMAP info{};
        ASSERT_TRUE(preview->GetBitmap(&info));
        std::vector<DWORD> pixels(static_cast<std::size_t>(info.bmWidth) * static_cast<std::size_t>(info.bmHeight));
        ASSERT_EQ(preview->GetBitmapBits(static_cast<DWORD>(pixels.size() * 4), pixels.data()), pixels.size() * 4);
        int opaque = 0;
        double worst = 21.0;
        for (DWORD p : pixels) {
            if ((p >> 24) != 0xFF) continue;
            ++opaque;
            const double l = luminance(static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF));
            worst = std::min(worst, (std::max(l, faceLuminance) + 0.05) / (std::min(l, faceLuminance) + 0.05));
        }
        EXPECT_GT(opaque, 24) << "the picture shows next to nothing";
        EXPECT_GE(worst, 4.5) << "a picture's pixel is too close to the button face";
    }
}

// The curve page's hidden Save writes the selected curve as a shape file of the user's folder and
// refuses any other name.
TEST_F(SpecialGraphicTest, TheCurvePageSavesShapesToTheUserFolder)
{
    CWnd panel;
    ASSERT_TRUE(panel.CreateEx(0, "AfxWnd", "options", WS_POPUP, 0, 0, 300, 300, nullptr, 0));
    CBezierPath path;
    DrawShippedShape(12, path);
    auto curve = std::make_unique<CCurver>(path);
    curve->OnAfterLoad();
    CCurver* raw = curve.get();
    GetScene().AddObject(std::move(curve));
    raw->SetSelected(1);
    CCurveToolDlg page;
    ASSERT_TRUE(page.Create(CCurveToolDlg::kTemplateId, &panel));
    for (const char* text : {"../x", "18", "", "3"}) {
        page.SetDlgItemText(static_cast<int>(CCurveToolDlg::kShapeIndexId), text);
        page.OnSaveShape();
    }
    EXPECT_FALSE(std::filesystem::exists(GetDataFolder() + "SpecialGraphic../x.dat"));
    EXPECT_FALSE(std::filesystem::exists(GetDataFolder() + "SpecialGraphic18.dat"));
    ASSERT_TRUE(std::filesystem::exists(UserShape(3)));
    CCurver back;
    ASSERT_EQ(ReadWriteShapeFile(back, ShapeFileName(3), TRUE), ShapeFileResult::Ok);
    EXPECT_EQ(back.GetOutline()->GetOutline(0).nodes->GetSize(), 3);
    page.DestroyWindow();
    panel.DestroyWindow();
}
