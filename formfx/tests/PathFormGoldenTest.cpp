// What "PathForm" draws through the scene's off-screen render: stored golden images of the
// picture along an S-curve and around a circle, and the pass-through picture for a fresh effect.

#include "../../model/tests/GoldenImage.h"
#include "formfx/NoFormEffect.h"
#include "formfx/PathFormEffect.h"

#include <cmath>

namespace {

const std::string kGoldens = golden::GoldenFolder(VEXALOOM_SOURCE_DIR, "formfx");

CPathNode Node(CFPoint p, CFPoint in, CFPoint out)
{
    CPathNode n;
    n.point = p;
    n.control1 = in;
    n.control2 = out;
    n.smooth = 1;
    return n;
}

// A gentle S from left of the picture to right of it, about 1.6 times as long as it is wide.
void SCurve(CPathFormEffect& e, float position, int fullFill)
{
    const RECT r = e.GetRect();
    const float x0 = static_cast<float>(r.left), y0 = static_cast<float>(r.top);
    CBezierNodeArray& nodes = e.Params().Key().nodes;
    nodes.SetSize(0);
    nodes.Add(Node({x0 - 30, y0 + 60}, {x0 - 30, y0 + 60}, {x0 + 20, y0 + 20}));
    nodes.Add(Node({x0 + 66, y0 + 50}, {x0 + 36, y0 + 74}, {x0 + 96, y0 + 26}));
    nodes.Add(Node({x0 + 166, y0 + 40}, {x0 + 116, y0 + 80}, {x0 + 166, y0 + 40}));
    e.Params().Key().position = position;
    e.m_fullFill = fullFill;
}

// A circle of radius 60 about the picture's centre, closed, drawn clockwise on the screen.
void Circle(CPathFormEffect& e, float position)
{
    const RECT r = e.GetRect();
    const float cx = static_cast<float>(r.left + r.right) / 2.0f, cy = static_cast<float>(r.top + r.bottom) / 2.0f;
    const float k = 0.5522847f * 60.0f;
    CBezierNodeArray& nodes = e.Params().Key().nodes;
    nodes.SetSize(0);
    nodes.Add(Node({cx - 60, cy}, {cx - 60, cy + k}, {cx - 60, cy - k}));
    nodes.Add(Node({cx, cy - 60}, {cx - k, cy - 60}, {cx + k, cy - 60}));
    nodes.Add(Node({cx + 60, cy}, {cx + 60, cy - k}, {cx + 60, cy + k}));
    nodes.Add(Node({cx, cy + 60}, {cx + k, cy + 60}, {cx - k, cy + 60}));
    e.m_closed = 1;
    e.Params().Key().position = position;
}

} // namespace

class PathFormGoldenTest : public GoldenSceneTest {
protected:
    std::vector<DWORD> Render(std::unique_ptr<CFormEffect> effect, const std::function<void(CPathFormEffect&)>& adjust)
    {
        CScene& s = GoldenScene();
        golden::CGoldenPicture* picture = AddPicture(s);
        picture->SetFormEffect(std::move(effect));
        // The object hands the effect its rectangle on its first render.
        (void)RenderFrame(s, 0);
        if (adjust) adjust(dynamic_cast<CPathFormEffect&>(*picture->GetFormEffect()));
        picture->GetFormEffect()->SetDirty(1);
        std::vector<DWORD> px = RenderFrame(s, 0);
        DestroyScene();
        return px;
    }
};

TEST_F(PathFormGoldenTest, TheImageAlongAnSCurveAndAroundACircle)
{
    const struct {
        const char* name;
        std::function<void(CPathFormEffect&)> adjust;
    } cases[] = {
        {"pathform_s_0", [](CPathFormEffect& e) { SCurve(e, 0.0f, 0); }},
        {"pathform_s_50", [](CPathFormEffect& e) { SCurve(e, 50.0f, 0); }},
        {"pathform_s_100", [](CPathFormEffect& e) { SCurve(e, 100.0f, 0); }},
        {"pathform_s_fullfill", [](CPathFormEffect& e) { SCurve(e, 50.0f, 1); }},
        {"pathform_circle_20", [](CPathFormEffect& e) { Circle(e, 20.0f); }},
    };
    for (const auto& c : cases) {
        const std::vector<DWORD> px = Render(std::make_unique<CPathFormEffect>(), c.adjust);
        EXPECT_TRUE(golden::MatchesGolden(kGoldens, c.name, px, golden::kCanvasWidth, golden::kCanvasHeight)) << c.name;
    }
}

TEST_F(PathFormGoldenTest, AFreshEffectDrawsThePassThroughPicture)
{
    CScene& s = GoldenScene();
    AddPicture(s)->SetFormEffect(std::make_unique<CNoFormEffect>());
    const std::vector<DWORD> plain = RenderFrame(s, 0);
    DestroyScene();
    // Fresh as the effect page makes it: on an object whose texture is there, so the path is
    // seeded from the object's real rectangle.
    const std::vector<DWORD> fresh = Render(std::make_unique<CPathFormEffect>(), [](CPathFormEffect& e) {
        e.Params().Key().nodes.SetSize(0);
        e.SetRect(e.GetRect());
    });
    EXPECT_TRUE(golden::MatchesRender(fresh, plain));
}
