// "PathForm": the mesh along its path, its key, and the path edited with the mouse.

#include "EffectTestUtil.h"

#include "formfx/FormEffectRegistry.h"
#include "formfx/PathFormEffect.h"
#include "formfx/PathStripMesh.h"
#include "geometry/CurveSampling.h"
#include "geometry/EditablePath.h"
#include "geometry/Mesh2D.h"
#include "geometry/PathLength.h"
#include "geometry/ScopedFileBuild.h"
#include "platform/Messages.h"
#include "platform/WinApp.h"
#include "platform/Wnd.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

CPathNode Node(float x, float y)
{
    CPathNode n;
    n.point = n.control1 = n.control2 = CFPoint(x, y);
    n.smooth = 1;
    return n;
}

// An effect on an image w x h at (0, 0) with the given nodes.
std::unique_ptr<CPathFormEffect> Effect(int w, int h, std::initializer_list<CPathNode> nodes, int closed = 0)
{
    auto e = std::make_unique<CPathFormEffect>();
    for (const CPathNode& n : nodes) e->Params().Key().nodes.Add(n);
    e->SetRect(RECT{0, 0, w, h});
    e->SetTexCoords(CFPoint(0.0f, 1.0f), CFPoint(0.0f, 1.0f));
    e->m_closed = closed;
    return e;
}

const CMesh2D& Mesh2D(const std::unique_ptr<CMesh>& mesh)
{
    return dynamic_cast<const CMesh2D&>(*mesh);
}

// The middle of a strip's first and last vertex pairs: where the image starts and ends on the path.
CFPoint StartOf(const CMesh2D& m) { return (m.GetVertices()[0].position + m.GetVertices()[1].position) * 0.5f; }
CFPoint EndOf(const CMesh2D& m)
{
    const int n = m.GetVertexCount();
    return (m.GetVertices()[n - 2].position + m.GetVertices()[n - 1].position) * 0.5f;
}

} // namespace

TEST(PathForm, AFreshEffectLaysTheImageOnItsMiddleLine)
{
    auto e = Effect(120, 40, {});
    ASSERT_EQ(e->Params().Key().nodes.GetSize(), 2);
    EXPECT_EQ(e->Params().Key().nodes[0].point, CFPoint(0, 20));
    EXPECT_EQ(e->Params().Key().nodes[1].point, CFPoint(120, 20));
    EXPECT_EQ(e->Params().Key().nodes[0].control2, CFPoint(0, 20));
    EXPECT_EQ(e->Params().Key().nodes[1].smooth, 1);

    // Undeformed: the rectangle itself, top row v = 0 along y = 0.
    const std::unique_ptr<CMesh> mesh = e->CreateMesh();
    const CMesh2D& m = Mesh2D(mesh);
    ASSERT_EQ(m.GetVertexCount(), 4);
    const struct {
        CFPoint position, uv;
    } expected[4] = {{{0, 40}, {0, 1}}, {{0, 0}, {0, 0}}, {{120, 40}, {1, 1}}, {{120, 0}, {1, 0}}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(m.GetVertices()[i].position.x, expected[i].position.x, 1e-3f) << i;
        EXPECT_NEAR(m.GetVertices()[i].position.y, expected[i].position.y, 1e-3f) << i;
        EXPECT_EQ(m.GetVertices()[i].uv, expected[i].uv) << i;
    }

    // A path that is there already stays; one of a single node gets the two middle nodes added.
    e->SetRect(RECT{0, 0, 60, 10});
    EXPECT_EQ(e->Params().Key().nodes.GetSize(), 2);
    auto single = Effect(100, 10, {Node(5, 5)});
    EXPECT_EQ(single->Params().Key().nodes.GetSize(), 3);
    // The object's rectangle before its texture exists seeds nothing; the real one does.
    CPathFormEffect early;
    early.SetRect(RECT{0, 0, 0, 0});
    EXPECT_EQ(early.Params().Key().nodes.GetSize(), 0);
    early.SetRect(RECT{0, 0, 50, 10});
    EXPECT_EQ(early.Params().Key().nodes[1].point, CFPoint(50, 5));
}

TEST(PathForm, PositionSlidesTheImageAlongALongerPath)
{
    const struct {
        float position;
        float from, to;  // x on the path, 300 long
        int fullFill;
    } cases[] = {
        {0, 0, 100, 0}, {50, 100, 200, 0}, {100, 200, 300, 0},
        {0, 0, 300, 1}, {50, 0, 300, 1},   {100, 0, 300, 1},
    };
    for (const auto& c : cases) {
        // Straight, with its handles at the thirds so that length and parameter go together.
        CPathNode a = Node(0, 20), b = Node(300, 20);
        a.control2 = CFPoint(100, 20);
        b.control1 = CFPoint(200, 20);
        auto e = Effect(100, 40, {a, b});
        e->Params().Key().position = c.position;
        e->m_fullFill = c.fullFill;
        const std::unique_ptr<CMesh> mesh = e->CreateMesh();
        const CMesh2D& m = Mesh2D(mesh);
        ASSERT_GE(m.GetVertexCount(), 4);
        EXPECT_NEAR(StartOf(m).x, c.from, 0.5f) << c.position << " fill " << c.fullFill;
        EXPECT_NEAR(EndOf(m).x, c.to, 0.5f) << c.position << " fill " << c.fullFill;
        EXPECT_NEAR(StartOf(m).y, 20.0f, 1e-3f);
        EXPECT_FALSE(e->GetCoverage().wrapped);
    }
}

TEST(PathForm, AClosedPathWrapsTheImageAroundItsStart)
{
    // A square 75 on a side: 300 around.
    auto e = Effect(100, 20, {Node(0, 0), Node(75, 0), Node(75, 75), Node(0, 75)}, 1);
    e->Params().Key().position = 20.0f;
    const std::unique_ptr<CMesh> mesh = e->CreateMesh();
    const CPathFormEffect::Coverage& cov = e->GetCoverage();
    EXPECT_TRUE(cov.wrapped);
    EXPECT_NEAR(cov.start, 0.2f + 1.0f - 1.0f / 3.0f, 1e-3f);
    EXPECT_NEAR(cov.end, 0.2f, 1e-6f);
    EXPECT_NEAR(cov.share, 0.4f, 2e-3f);

    // The merged mesh: the strip after start, then the strip before end with its indices raised.
    int n = 0;
    const std::unique_ptr<CFPoint[]> polygon = e->ControlPolygon(n);
    ASSERT_EQ(n, 13);
    std::unique_ptr<CFPoint[]> before, after;
    int beforeCount = 0, afterCount = 0;
    SplitPathAtLength(polygon.get(), n, cov.start, before, beforeCount, after, afterCount);
    CPathStripMesh first;
    first.SetPath(after.get(), afterCount, 10.0f);
    first.Build(0.0f, cov.share, 0.0f, 1.0f);
    const CMesh2D& m = Mesh2D(mesh);
    const int v1 = first.GetVertexCount(), t1 = first.GetTriangleCount();
    ASSERT_GT(m.GetVertexCount(), v1);
    for (int i = 0; i < v1; ++i) EXPECT_EQ(m.GetVertices()[i].position, first.GetVertices()[i].position);
    for (int i = 0; i < 3 * t1; ++i) EXPECT_EQ(m.GetTriangles()[i], first.GetTriangles()[i]);
    for (int i = 3 * t1; i < 3 * m.GetTriangleCount(); ++i) {
        EXPECT_GE(m.GetTriangles()[i], static_cast<uint32_t>(v1));
        EXPECT_LT(m.GetTriangles()[i], static_cast<uint32_t>(m.GetVertexCount()));
    }
    // The image's seam at u = F lies on the path's start, (0, 0).
    EXPECT_NEAR(m.GetVertices()[v1 - 1].uv.x, cov.share, 1e-5f);
    EXPECT_NEAR(EndOf(first).x, 0.0f, 0.5f);
    EXPECT_NEAR(EndOf(first).y, 0.0f, 0.5f);
}

TEST(PathForm, DegenerateInputsBuildWithoutDividingByZero)
{
    // An image without width covers the whole path; fewer than two nodes build nothing.
    auto e = Effect(0, 40, {Node(0, 20), Node(300, 20)});
    const std::unique_ptr<CMesh> wide = e->CreateMesh();
    EXPECT_TRUE(e->GetCoverage().whole);
    EXPECT_NEAR(EndOf(Mesh2D(wide)).x, 300.0f, 0.5f);
    e->Params().Key().nodes.SetSize(1);
    const std::unique_ptr<CMesh> none = e->CreateMesh();
    EXPECT_EQ(Mesh2D(none).GetVertexCount(), 0);
}

TEST(PathForm, KeysTweenThePositionAndSameSizedPaths)
{
    CPathFormParams a, b, out;
    a.Key().position = 0.0f;
    b.Key().position = 100.0f;
    for (float x : {0.0f, 50.0f, 100.0f}) a.Key().nodes.Add(Node(x, 0));
    for (float x : {0.0f, 30.0f, 60.0f, 100.0f}) b.Key().nodes.Add(Node(x, 40));
    out.Copy(a);
    out.Tween(a, b, 0.25f);
    EXPECT_FLOAT_EQ(out.Key().position, 25.0f);
    ASSERT_EQ(out.Key().nodes.GetSize(), 3);
    EXPECT_EQ(out.Key().nodes[1].point, CFPoint(50, 0));

    // One node count: point by point, points equal in both copied exactly.
    b.Key().nodes.SetSize(3);
    b.Key().nodes[0] = Node(0, 0);
    b.Key().nodes[1] = Node(50, 40);
    b.Key().nodes[2] = Node(100, 40);
    out.Tween(a, b, 0.25f);
    EXPECT_EQ(out.Key().nodes[0].point, CFPoint(0, 0));
    EXPECT_EQ(out.Key().nodes[1].point, CFPoint(50, 10));

    // Equality is exact and takes the flags in.
    CPathFormParams c;
    c.Copy(a);
    EXPECT_EQ(c.IsEqual(a), 1);
    c.Key().nodes[2].selected = 1;
    EXPECT_EQ(c.IsEqual(a), 0);
    EXPECT_EQ(c.SetPreset(1), 1);
    EXPECT_EQ(c.Key().position, 100.0f);
}

TEST(PathForm, TheRecordHoldsTheFlagsThenTheKey)
{
    auto e = Effect(100, 40, {Node(0, 20), Node(50, 0), Node(100, 20)});
    e->m_closed = 1;
    e->m_toolMode = 3;
    e->m_fullFill = 1;
    e->Params().Key().position = 42.0f;
    e->Params().Key().nodes[1].selected = 1;
    const std::vector<BYTE> bytes = StoreEffect(*e);
    ASSERT_EQ(bytes.size(), 12u + 4u + 4u + 3u * 32u);

    CPathFormEffect loaded;
    LoadEffect(loaded, bytes);
    EXPECT_EQ(loaded.m_closed, 1);
    EXPECT_EQ(loaded.m_toolMode, 3);
    EXPECT_EQ(loaded.m_fullFill, 1);
    EXPECT_EQ(loaded.Params().IsEqual(e->Params()), 1);

    // A file of build 56 has no selected flags: 28 bytes a node, every node unselected.
    std::vector<BYTE> old(bytes.begin(), bytes.begin() + 20);
    for (int i = 0; i < 3; ++i) old.insert(old.end(), bytes.begin() + 20 + 32 * i, bytes.begin() + 20 + 32 * i + 28);
    {
        CScopedFileBuild build(56);
        CPathFormEffect fromOld;
        LoadEffect(fromOld, old);
        ASSERT_EQ(fromOld.Params().Key().nodes.GetSize(), 3);
        EXPECT_EQ(fromOld.Params().Key().nodes[1].selected, 0);
        EXPECT_EQ(fromOld.Params().Key().nodes[1].point, CFPoint(50, 0));
    }

    // A node list cut short, a negative count or a huge one fails the read; the effect stays.
    auto setCount = [](std::vector<BYTE> b, int32_t n) {
        for (int i = 0; i < 4; ++i) b[16 + i] = static_cast<BYTE>(static_cast<uint32_t>(n) >> (8 * i));
        return b;
    };
    const std::vector<BYTE> damaged[] = {std::vector<BYTE>(bytes.begin(), bytes.end() - 10), setCount(bytes, -1),
                                         setCount(bytes, 0x7fffffff)};
    for (const auto& d : damaged) {
        CPathFormEffect target;
        target.SetRect(RECT{0, 0, 10, 10});
        EXPECT_THROW(LoadEffect(target, d), CArchiveException);
        EXPECT_EQ(target.Params().Key().nodes.GetSize(), 2);
        EXPECT_EQ(target.Params().Key().position, 100.0f);
        EXPECT_EQ(target.m_closed, 0);
    }
}

TEST(PathForm, IsRegisteredAsTheLastFormEffect)
{
    auto effect = CFormEffectRegistry::Instance().CreateEffect(CPathFormEffect::kTypeId);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetName(), "PathForm");
    EXPECT_EQ(effect->GetCategory(), 1);
    EXPECT_EQ(effect->HasStayOnly(), 0);
    EXPECT_EQ(effect->GetParams().GetType(), CPathFormEffect::kTypeId);
}

// The path edited on a stand-in canvas with posted mouse messages.
class PathFormMouseTest : public ::testing::Test {
protected:
    class RecordingPage : public CWnd {
    public:
        std::vector<UINT> codes;

    protected:
        BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override
        {
            if (const auto* header = reinterpret_cast<const NMHDR*>(lParam)) codes.push_back(header->code);
            return CWnd::OnNotify(wParam, lParam, result);
        }
    };

    void SetUp() override
    {
        ResetMessageQueue();
        ClearKeyStateOverrides();
        ASSERT_TRUE(page.CreateEx(0, "AfxWnd", "page", WS_OVERLAPPED, 0, 0, 400, 400, nullptr, 0));
        ASSERT_TRUE(canvas.CreateEx(0, "AfxWnd", "canvas", WS_CHILD, 0, 0, 400, 400, page.m_hWnd, 0));
        PumpWaitingMessages();
    }
    void TearDown() override
    {
        canvas.DestroyWindow();
        page.DestroyWindow();
        ResetMessageQueue();
    }
    void Post(UINT message, WPARAM keys, int x, int y) { ::PostMessage(canvas.m_hWnd, message, keys, MAKELPARAM(x, y)); }
    // A drag from p by (dx, dy) in screen pixels.
    void Drag(CPathFormEffect& e, POINT p, int dx, int dy)
    {
        Post(WM_MOUSEMOVE, MK_LBUTTON, p.x + dx / 2, p.y + dy / 2);
        Post(WM_MOUSEMOVE, MK_LBUTTON, p.x + dx, p.y + dy);
        Post(WM_LBUTTONUP, 0, p.x + dx, p.y + dy);
        EXPECT_EQ(e.TrackPreview(MK_LBUTTON, &canvas, p.x, p.y), 1);
    }

    RecordingPage page;
    CWnd canvas;
};

TEST_F(PathFormMouseTest, ANodeDragsInTheObjectsOwnSpace)
{
    auto e = Effect(120, 40, {});
    CObjectTransform t;
    t.position = CFPoint(200, 150);
    t.angle = 30.0f;
    t.scale = CFPoint(2.0f, 2.0f);
    e->SetTransform(t);
    int changes = 0;
    e->SetChangeCallback([&] { ++changes; });

    CAffineMatrix m;
    t.GetMatrix(m);
    const CFPoint onScreen = m.MapPointValue(CFPoint(120, 20));
    const POINT press{static_cast<int>(std::lround(onScreen.x)), static_cast<int>(std::lround(onScreen.y))};
    Drag(*e, press, 10, 0);

    // (10, 0) on the screen is (10 cos 30, -10 sin 30) / 2 in the object.
    CAffineMatrix inverse = m;
    inverse.Invert();
    const CFPoint expected = inverse.MapPointValue(CFPoint(onScreen.x + 10.0f, onScreen.y));
    const CFPoint moved = e->Params().Key().nodes[1].point;
    EXPECT_NEAR(moved.x, expected.x, 0.4f);
    EXPECT_NEAR(moved.y, expected.y, 0.4f);
    EXPECT_NEAR(moved.x - 120.0f, 5.0f * std::cos(3.14159265f / 6.0f), 0.4f);
    EXPECT_NEAR(moved.y - 20.0f, -5.0f * std::sin(3.14159265f / 6.0f), 0.4f);
    EXPECT_NEAR(e->Params().Key().nodes[0].point.x, 0.0f, 1e-3f);
    EXPECT_NEAR(e->Params().Key().nodes[0].point.y, 20.0f, 1e-3f);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(e->IsDirty(), 1);
}

TEST_F(PathFormMouseTest, CursorsFollowWhatLiesUnderThePointer)
{
    auto e = Effect(200, 40, {});
    e->Params().Key().nodes[1].control1 = CFPoint(150, 80);
    const HINSTANCE app = AfxGetInstanceHandle();
    HCURSOR sentinel = ::LoadCursor(nullptr, IDC_WAIT);
    // A point of the bent segment, away from its ends and handles.
    CFPoint seg[4] = {{0, 20}, {0, 20}, {150, 80}, {200, 20}}, mid;
    CubicPointAt(mid, seg, 0.4f);
    const POINT onSegment{static_cast<int>(std::lround(mid.x)), static_cast<int>(std::lround(mid.y))};
    const struct {
        int mode;
        POINT at;
        int answer;
        UINT cursor;  // 0: unchanged
    } cases[] = {
        {1, {0, 20}, 1, CPathFormEffect::kNodeCursor},
        {1, {150, 80}, 1, CPathFormEffect::kHandleCursor},
        {2, onSegment, 1, CPathFormEffect::kInsertCursor},
        {1, onSegment, 1, CPathFormEffect::kNodeCursor},
        {1, {100, 300}, 0, 0},
    };
    for (const auto& c : cases) {
        e->m_toolMode = c.mode;
        ::SetCursor(sentinel);
        EXPECT_EQ(e->OnSetCursor(&canvas, c.at), c.answer) << c.mode << " " << c.at.x << "," << c.at.y;
        EXPECT_EQ(::GetCursor(), c.cursor ? ::LoadCursor(app, c.cursor) : sentinel) << c.mode << " " << c.at.x;
    }
    // The transform tool answers as the path's own cursor does.
    e->m_toolMode = 3;
    CEditablePath reference;
    reference.SetNodes(e->Params().Key().nodes);
    reference.SetEditMode(PathEditMode::TotalModify);
    EXPECT_EQ(e->OnSetCursor(&canvas, POINT{100, 20}), reference.UpdateCursor(100, 20));
}

TEST_F(PathFormMouseTest, ANewNodeResetsTheKeys)
{
    auto e = Effect(200, 40, {});
    // The page below the settings page hears of a changed node count.
    CEffectSettingsDlg dialog(1461);
    ASSERT_TRUE(dialog.CreateEx(0, "AfxWnd", "settings", WS_CHILD, 0, 0, 10, 10, page.m_hWnd, 0));
    e->SetSettingsDialog(&dialog);

    // A plain drag of a node keeps the count: nothing to reset.
    Drag(*e, POINT{200, 20}, 0, 10);
    EXPECT_TRUE(page.codes.empty());
    // The insert tool's click on a segment adds a node.
    e->m_toolMode = 2;
    Drag(*e, POINT{100, 20}, 0, 0);
    EXPECT_EQ(e->Params().Key().nodes.GetSize(), 3);
    ASSERT_EQ(page.codes.size(), 1u);
    EXPECT_EQ(page.codes[0], static_cast<UINT>(EFFECTNOTIFY_RESET_KEYS));
    e->SetSettingsDialog(nullptr);
    dialog.DestroyWindow();
}
