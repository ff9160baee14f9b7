// Entrance and exit presets: ids, the keys each kind writes, and the combo box listing.

#include "SceneFixture.h"

#include "geometry/BezierPath.h"
#include "model/Curver.h"
#include "model/InOutEffect.h"
#include "platform/ComboBox.h"
#include "tools/GraphHandles.h"

#include <vector>

namespace {

// A curve whose outline bounds are 40 x 20 (the bounds of a shape set reach 2 beyond its nodes).
std::unique_ptr<CCurver> Box40At(float x, float y)
{
    CBezierPath p;
    CBezierNodeArray nodes;
    nodes.SetSize(4);
    // The nodes span 36 x 16, and 2 more on each side makes 40 x 20. The half sizes 20 and 10
    // reappear as offsets in the expected keys below.
    const CFPoint pts[4] = {{-18, -8}, {18, -8}, {18, 8}, {-18, 8}};
    // Both controls lie on their node, so the sides are straight and the bounds come from the
    // corners alone.
    for (int i = 0; i < 4; ++i) nodes[i].point = nodes[i].control1 = nodes[i].control2 = pts[i];
    p.SetNodes(nodes);
    p.SetClosed(1);
    auto c = std::make_unique<CCurver>(p);
    // Written to the transform directly, which adds no position key, so the tests find only the
    // keys a preset wrote.
    c->TransformField().position = CFPoint(x, y);
    return c;
}

// The cast is unchecked: pass only tracks that hold CVectorKey, such as position and scale.
std::vector<std::pair<int, CFPoint>> VectorKeys(const CKeyTrack& track)
{
    std::vector<std::pair<int, CFPoint>> keys;
    for (int i = 0; i < track.GetKeyCount(); ++i) {
        const auto* k = static_cast<const CVectorKey*>(track.GetKey(i));
        keys.emplace_back(k->GetFrame(), k->value.point);
    }
    return keys;
}

// An entrance and its exit share one name, so the kind is needed to tell them apart. Without a
// match the result is -1, an id for which Apply returns 0.
int IdOf(const std::string& name, int kind)
{
    CInOutEffectMap& map = GetInOutEffects();
    for (int id = 0; id < map.GetCount(); ++id)
        if (map.Find(id)->name == name && map.Find(id)->kind == kind) return id;
    return -1;
}

}  // namespace

class InOutEffectTest : public SceneTest {};

// The ids checked here come in pairs, the entrance on an even id and the exit one above it. Stored
// ids or code that counts on them would break if a preset were registered in between.
TEST_F(InOutEffectTest, IdsFollowRegistration)
{
    CInOutEffectMap& map = GetInOutEffects();
    EXPECT_EQ(map.GetCount(), 44);
    struct Case {
        const char* name;
        int in;
    };
    for (const Case& c : std::vector<Case>{{"No Effect", 0}, {"Fade", 2}, {"Left to right move", 6},
                                           {"Center Scale", 22}, {"Top to Bottom Center Scale", 42}}) {
        EXPECT_EQ(IdOf(c.name, CInOutEffect::kIn), c.in) << c.name;
        EXPECT_EQ(IdOf(c.name, CInOutEffect::kOut), c.in + 1) << c.name;
    }
    EXPECT_NE(dynamic_cast<CFadeInOutEffect*>(map.Find(3)), nullptr);
    EXPECT_NE(dynamic_cast<CTransformInOutEffect*>(map.Find(42)), nullptr);
}

TEST_F(InOutEffectTest, MovesStartAndEndOutsideTheCanvas)
{
    // The off-canvas ends of the moves are worked out from this size, so it has to be set before
    // Apply.
    GetScene().SetCanvasSize(320, 240);
    auto in = Box40At(100.0f, 50.0f);
    EXPECT_EQ(GetInOutEffects().Apply(IdOf("Left to right move", CInOutEffect::kIn), in.get(), 0, 10), 1);
    // The entrance starts at x = 0 - 20 = -20, where the right edge of the box just touches the
    // left canvas edge, and ends at the object's own position.
    EXPECT_EQ(VectorKeys(*in->GetKeySet().GetPositionTrack()),
              (std::vector<std::pair<int, CFPoint>>{{0, {-20.0f, 50.0f}}, {10, {100.0f, 50.0f}}}));
    EXPECT_EQ(in->GetHandles()->GetMotionPath().GetCount(), 2);

    auto out = Box40At(100.0f, 50.0f);
    GetInOutEffects().Apply(IdOf("Left to right move", CInOutEffect::kOut), out.get(), 20, 30);
    // The exit starts from the object's own position and ends at x = 320 + 20 = 340.
    EXPECT_EQ(VectorKeys(*out->GetKeySet().GetPositionTrack()),
              (std::vector<std::pair<int, CFPoint>>{{20, {100.0f, 50.0f}}, {30, {340.0f, 50.0f}}}));

    auto corner = Box40At(100.0f, 50.0f);
    GetInOutEffects().Apply(IdOf("Right top to left bottom move", CInOutEffect::kOut), corner.get(), 0, 5);
    // A diagonal move clears the canvas on both axes: x = 0 - 20 = -20 and y = 240 + 10 = 250.
    EXPECT_EQ(VectorKeys(*corner->GetKeySet().GetPositionTrack())[1].second, CFPoint(-20.0f, 250.0f));
}

TEST_F(InOutEffectTest, ScalesKeepTheirEdge)
{
    auto c = Box40At(100.0f, 50.0f);
    GetInOutEffects().Apply(IdOf("Left to Right Scale", CInOutEffect::kIn), c.get(), 0, 10);
    // Scaling works about the centre, so the position has to move to hold the left edge at 100 -
    // 20 = 80. Halfway, the scale is 0.5 and the centre 90, which again puts the edge at 90 - 10 =
    // 80.
    EXPECT_EQ(VectorKeys(*c->GetKeySet().GetPositionTrack()),
              (std::vector<std::pair<int, CFPoint>>{{0, {80.0f, 50.0f}}, {10, {100.0f, 50.0f}}}));
    EXPECT_EQ(VectorKeys(*c->GetKeySet().GetScaleTrack()),
              (std::vector<std::pair<int, CFPoint>>{{0, {0.0f, 1.0f}}, {10, {1.0f, 1.0f}}}));

    auto spin = Box40At(0.0f, 0.0f);
    GetInOutEffects().Apply(IdOf("Scale Rotate", CInOutEffect::kOut), spin.get(), 0, 10);
    // This exit ends at 0.01, not at zero as the start of the entrance above does.
    EXPECT_EQ(VectorKeys(*spin->GetKeySet().GetScaleTrack())[1].second, CFPoint(0.01f, 0.01f));
    const CKeyTrack& rotation = *spin->GetKeySet().GetRotationTrack();
    ASSERT_EQ(rotation.GetKeyCount(), 2);
    EXPECT_EQ(static_cast<const CScalarKey*>(rotation.GetKey(1))->value.value, 360.0f);
    // The box shrinks about its own centre, so no position keys are needed.
    EXPECT_EQ(spin->GetKeySet().GetPositionTrack()->GetKeyCount(), 0);
}

TEST_F(InOutEffectTest, FadeReplacesAKeyOnItsFirstFrame)
{
    auto c = Box40At(0.0f, 0.0f);
    c->SetFrameRange(0, 20);
    CKeyTrack& alpha = *c->GetKeySet().GetTransparencyTrack();
    // Shares frame 0 with the preset's first key. The preset has to replace it, which leaves two
    // keys and not three.
    AddScalarKey(&alpha, 0.3f, 0);
    GetInOutEffects().Apply(IdOf("Fade", CInOutEffect::kIn), c.get(), 0, 10);
    ASSERT_EQ(alpha.GetKeyCount(), 2);
    // Halfway between 0 at frame 0 and 1 at frame 10.
    c->SetFrame(5, 0);
    EXPECT_FLOAT_EQ(c->GetAlpha(), 0.5f);
    c->SetFrame(0, 0);
    EXPECT_FLOAT_EQ(c->GetAlpha(), 0.0f);

    // No preset: nothing changes.
    auto untouched = Box40At(0.0f, 0.0f);
    EXPECT_EQ(GetInOutEffects().Apply(-1, untouched.get(), 0, 10), 0);
    EXPECT_EQ(GetInOutEffects().Apply(0, untouched.get(), 0, 10), 1);  // "No Effect"
    for (int i = 0; i < untouched->GetKeySet().GetTrackCount(); ++i)
        EXPECT_EQ(untouched->GetKeySet().GetTrack(i)->GetKeyCount(), 0);
}

TEST_F(InOutEffectTest, ComboBoxListsByDescendingId)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, "AfxWnd", "parent", WS_OVERLAPPED, 0, 0, 200, 150, nullptr, 0));
    CComboBox combo;
    ASSERT_TRUE(combo.Create(CBS_DROPDOWNLIST, RECT{0, 0, 100, 200}, &parent, 7));
    GetInOutEffects().FillComboBox(combo, CInOutEffect::kIn);
    // Half of the 44 presets: the box lists one kind only.
    ASSERT_EQ(combo.GetCount(), 22);
    EXPECT_EQ(combo.GetLBText(0), "Top to Bottom Center Scale");
    // The row is not the id, so the id travels as item data. Row 0 holds 42 and row 21 holds 0.
    EXPECT_EQ(combo.GetItemData(0), 42u);
    EXPECT_EQ(combo.GetLBText(21), "No Effect");
    EXPECT_EQ(combo.GetItemData(21), 0u);
    // Filling the box also stores each listed preset's row in the preset itself.
    EXPECT_EQ(GetInOutEffects().Find(42)->comboIndex, 0);
    EXPECT_EQ(GetInOutEffects().Find(0)->comboIndex, 21);
    parent.DestroyWindow();
}
