// "Water wobble" and "Water wave": the wave displacement, the rest lattice that is stored, the
// lattice carried to new rectangles, the stored record across builds, the key presets and the
// settings page with its undo pairs.

#include "TestGridEffect.h"

#include "../../model/tests/SceneFixture.h"
#include "formfx/CircleWaterWaveForm.h"
#include "formfx/FormEffectRegistry.h"
#include "formfx/WaterWaveForm.h"
#include "geometry/ScopedFileBuild.h"
#include "model/Comandmanger.h"
#include "model/Ellipse.h"
#include "model/KeySet.h"
#include "model/KeyTrack.h"
#include "panels/CustomControls.h"
#include "panels/SliderCtrlEdit.h"
#include "platform/Archive.h"
#include "platform/MemFile.h"

#include "EffectTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Returns the displaced lattice and leaves the effect's grid at rest. Deform overwrites the grid's
// points in place, so they are saved before and put back after; without that, a second call would
// displace an already displaced lattice. A grid that has no points yet is laid out first.
std::vector<CFPoint> Deformed(CWaterWobbleForm& effect)
{
    if (!effect.Grid().HasPoints()) effect.ResetGrid();
    const std::vector<CFPoint> rest = effect.Grid().points;
    effect.Deform();
    std::vector<CFPoint> out = effect.Grid().points;
    effect.Grid().points = rest;
    return out;
}

} // namespace

// Checks both ids against the registry and a created effect. The two share strength and velocity
// and differ in lattice width and frequency.
TEST(WaterFormTest, RegisteredWithTheirDefaults)
{
    struct Case {
        int id;
        const char* name;
        int h;
        float frequency;
    } cases[] = {{3, "Water wobble", 15, 4.0f}, {7, "Water wave", 16, 33.0f}};
    for (const Case& c : cases) {
        const auto* info = CFormEffectRegistry::Instance().Lookup(c.id);
        ASSERT_NE(info, nullptr) << c.id;
        EXPECT_EQ(info->name, c.name);
        EXPECT_EQ(info->category, 1);
        auto effect = CFormEffectRegistry::Instance().CreateEffect(c.id);
        // Id 7 must pass this cast as well, so the wave effect can be handled through the wobble's
        // interface; the tests below rely on it.
        auto* water = dynamic_cast<CWaterWobbleForm*>(effect.get());
        ASSERT_NE(water, nullptr);
        EXPECT_EQ(water->GetType(), c.id);
        EXPECT_EQ(water->HasStayOnly(), 1);
        EXPECT_EQ(water->Grid().H, c.h);
        EXPECT_EQ(water->Wave().Key().strength, 40.0f);
        EXPECT_EQ(water->Wave().Key().frequency, c.frequency);
        EXPECT_EQ(water->Wave().Key().velocity, 18.0f);
        // Every key of the family is type 3, read back through the registration of 3.
        EXPECT_EQ(water->GetParams().GetType(), 3);
        EXPECT_EQ(info->createParams()->GetType(), 3);
    }
    // Created directly and not through the registry; its category is 2 where the other two have 1.
    CCircleWaterWaveForm circle;
    EXPECT_EQ(circle.GetType(), 6);
    EXPECT_EQ(circle.GetCategory(), 2);
    EXPECT_EQ(circle.Grid().V, 60);
    EXPECT_EQ(circle.GetLighting(), 0);
    EXPECT_EQ(circle.GetHideLightControls(), 0);
}

TEST(WaterFormTest, TheWaveDisplacesTheLattice)
{
    for (int id : {3, 7}) {
        auto effect = CFormEffectRegistry::Instance().CreateEffect(id);
        auto& water = dynamic_cast<CWaterWobbleForm&>(*effect);
        water.SetRect(RECT{0, 0, 200, 150});
        // With strength 0 the displacement vanishes exactly, so the lattices are compared without
        // a tolerance.
        water.Wave().Key().strength = 0.0f;
        EXPECT_EQ(Deformed(water), water.Grid().points) << id;
    }

    // Wobble: at the middle point (a = b = 0) dx = 0.1 S cos(pi F 0.001 P V): one unit of
    // Progress turns it by pi x 4 x 0.018 = 0.226 rad.
    CWaterWobbleForm wobble;
    wobble.SetRect(RECT{0, 0, 140, 140});
    const CFPoint rest = wobble.Grid().At(7, 7);
    // The points are stored row by row with 15 in a row, so this index is the same point as At(7,
    // 7).
    const CFPoint p0 = Deformed(wobble)[7 * 15 + 7];
    wobble.Step();
    EXPECT_EQ(wobble.Wave().Key().progress, 1.0f);
    const CFPoint p1 = Deformed(wobble)[7 * 15 + 7];
    // At Progress 0 the cosine is 1, which leaves 0.1 x 40 = 4 pixels.
    EXPECT_NEAR(p0.x - rest.x, 4.0f, 1e-4f);
    // After one step the shift is 4 x 0.9745, about 3.9 pixels.
    EXPECT_NEAR(p1.x - rest.x, 4.0f * std::cos(0.2262f), 1e-3f);
    EXPECT_NEAR(p1.y, p0.y, 1e-5f); // Progress moves the horizontal part only

    // Wave: Progress turns the displacement; a whole turn gives the same lattice.
    CWaterWaveForm wave;
    wave.SetRect(RECT{0, 0, 200, 150});
    wave.Wave().Key().progress = 1.5f;
    const std::vector<CFPoint> a = Deformed(wave);
    // Progress is an angle in radians here, so adding two pi is one whole turn. The tolerance
    // below absorbs the float rounding of that sum.
    wave.Wave().Key().progress = 1.5f + 2.0f * 3.14159265f;
    const std::vector<CFPoint> b = Deformed(wave);
    ASSERT_EQ(a.size(), b.size());
    for (size_t k = 0; k < a.size(); ++k) {
        EXPECT_NEAR(a[k].x, b[k].x, 2e-3f);
        EXPECT_NEAR(a[k].y, b[k].y, 2e-3f);
    }
    // Without this, a wave that displaced nothing would pass the comparison above.
    EXPECT_NE(a, wave.Grid().points);
}

TEST(WaterFormTest, TheStoredLatticeIsAtRestAndFollowsTheRectangle)
{
    CWaterWaveForm wave;
    wave.SetRect(RECT{0, 0, 200, 100});
    const std::vector<CFPoint> rest = wave.Grid().points;
    auto mesh = wave.CreateMesh();
    ASSERT_NE(mesh, nullptr);
    // Building the mesh displaces the points only for the mesh and leaves the grid at rest.
    // Otherwise the stored record would hold a displaced lattice, and every rebuild would add the
    // wave once more.
    EXPECT_EQ(wave.Grid().points, rest);
    const std::vector<BYTE> record = StoreEffect(wave);
    // Lattice 28 + 8 x 256, wave 16, stored values 12, switch 4, lights 3 x 32.
    EXPECT_EQ(record.size(), 28u + 8u * 256u + 16u + 12u + 4u + 96u);
    CWaterWaveForm read;
    LoadEffect(read, record);
    // Exact equality: the coordinates go through the record as floats without any rounding.
    EXPECT_EQ(read.Grid().points, rest);

    // Carried: a moved point keeps its place relative to the rectangle.
    wave.Grid().At(5, 5) = CFPoint(50.0f, 25.0f);
    wave.SetRect(RECT{100, 100, 500, 300});
    // (50, 25) lies a quarter of the way across the 200 x 100 rectangle in both directions. A
    // quarter of 400 x 200 is (100, 50), and the new corner (100, 100) is added to that.
    EXPECT_EQ(wave.Grid().At(5, 5), CFPoint(200.0f, 150.0f));
    EXPECT_EQ(wave.GetRect().right, 500);
    // From a rectangle without width nothing can be scaled: the lattice is laid out anew.
    wave.SetRect(RECT{10, 10, 10, 50});
    wave.SetRect(RECT{0, 0, 100, 100});
    CWaterWaveForm fresh;
    fresh.SetRect(RECT{0, 0, 100, 100});
    // The point moved above is gone too: the result equals the lattice of an effect that never had
    // another rectangle.
    EXPECT_EQ(wave.Grid().points, fresh.Grid().points);
}

TEST(WaterFormTest, LightsAreReadFromBuildThirtyEightOn)
{
    CWaterWobbleForm written;
    written.SetRect(RECT{0, 0, 64, 64});
    // Values that differ from the defaults, so a light that was not read back would show.
    written.GetLights()[0].red = 0.25f;
    written.GetLights()[2].enabled = 1;
    written.Wave().Key().strength = 12.0f;
    std::vector<BYTE> record = StoreEffect(written);
    {
        CWaterWobbleForm read;
        LoadEffect(read, record);
        EXPECT_EQ(read.GetLights()[0].red, 0.25f);
        EXPECT_EQ(read.GetLights()[2].enabled, 1);
        EXPECT_EQ(read.Wave().Key().strength, 12.0f);
    }
    {
        // A build-37 record ends before the lights.
        record.resize(record.size() - 96);
        // Must be in place before LoadEffect, which decides by the build number whether lights
        // follow; the inner block limits it to this one read.
        CScopedFileBuild build(37);
        CWaterWobbleForm read;
        LoadEffect(read, record);
        // Nothing was read for the lights, so they keep the values a new effect starts with.
        EXPECT_EQ(read.GetLights()[0].red, 0.5f);
        EXPECT_EQ(read.GetLights()[2].enabled, 0);
        EXPECT_EQ(read.GetLights()[1].position.z, 1000.0f);
        // The wave key lies before the lights in the record and is read in both builds.
        EXPECT_EQ(read.Wave().Key().strength, 12.0f);
    }
}

TEST(WaterFormTest, PresetsAndTheKeyframePattern)
{
    CWaveParams params;
    // Indexed by preset kind: 0 gives the start of the motion, 1 its end and 2 the value between
    // them that is held.
    const float want[3] = {0.0f, 20.0f, 10.0f};
    for (int kind = 0; kind < 3; ++kind) {
        params.SetPreset(kind);
        EXPECT_EQ(params.Key().progress, want[kind]) << kind;
    }
    CWaveParams a, b, t;
    a.Key().strength = 10.0f;
    b.Key().strength = 30.0f;
    t.Tween(a, b, 0.25f);
    // A quarter of the way from 10 to 30.
    EXPECT_EQ(t.Key().strength, 15.0f);
    EXPECT_EQ(a.IsEqual(b), 0);
    // Strength was the only difference, so making it equal must make the whole keys equal.
    b.Key().strength = 10.0f;
    EXPECT_EQ(a.IsEqual(b), 1);
}

// A suite of its own, because GoogleTest does not allow TEST and TEST_F under one suite name and
// the tests below need the scene helpers.
class WaterSceneTest : public SceneTest {};

TEST_F(WaterSceneTest, KeysOfInStayOutAndTheirInBetweens)
{
    CScene& s = InitializedScene();
    s.GetFrameList()->SetFrameCount(25, 0, 0);
    CGraphObj* o = Add(s, 0, 25, 1);
    InOutPattern pattern;
    pattern.in = 5;
    pattern.hold = 10;
    pattern.out = 5;
    o->SetFormEffect(CFormEffectRegistry::Instance().CreateEffect(7), &pattern);
    CEffectKeyTrack& track = *o->GetKeySet().GetFormEffectTrack();
    // In 5, hold 10 and out 5 put the keys at frames 0, 5, 15 and 20. Progress rises from 0 to 10,
    // stays there during the hold and then goes on to 20.
    ASSERT_EQ(track.GetKeyCount(), 4);
    auto* effect = dynamic_cast<CWaterWobbleForm*>(o->GetFormEffect());
    ASSERT_NE(effect, nullptr);
    const int frames[4] = {0, 5, 15, 20};
    const float progress[4] = {0.0f, 10.0f, 10.0f, 20.0f};
    for (int k = 0; k < 4; ++k) {
        // The effect pointer was fetched once before the loop: moving to a frame writes the values
        // into the effect the object already has.
        o->SetFrame(frames[k], 0);
        EXPECT_EQ(track.GetKey(k)->GetFrame(), frames[k]);
        EXPECT_FLOAT_EQ(effect->Wave().Key().progress, progress[k]) << frames[k];
    }
    o->SetFrame(18, 0);
    // Frame 18 is three fifths of the way from 15 to 20, so Progress is 10 + 0.6 x 10.
    EXPECT_NEAR(effect->Wave().Key().progress, 16.0f, 1e-4f);
}

TEST_F(WaterSceneTest, TheSettingsPageActsOnReleaseWithOneUndoPair)
{
    // The window classes of the custom controls have to exist before a dialog that contains them
    // is created.
    RegisterCustomControls(nullptr);
    CScene& s = InitializedScene();
    CGraphObj* o = AddSelectedEllipse(s, 0, 10);
    o->SetFormEffect(CFormEffectRegistry::Instance().CreateEffect(3));
    auto* effect = dynamic_cast<CWaterWobbleForm*>(o->GetFormEffect());
    CCountingPage page;
    ASSERT_TRUE(page.CreateEx(0, "AfxWnd", "effect page", WS_OVERLAPPED, 0, 0, 400, 500, nullptr, 0));
    std::unique_ptr<CEffectSettingsDlg> dialog = effect->CreateSettingsDialog(&page);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetTemplateId(), 1346);

    // Ranges of "Water wobble" and the hidden light controls.
    struct Range {
        int id, lo, hi;
    } ranges[] = {{690, 0, 200}, {695, 2, 10}, {704, 1, 100}, {707, 0, 800}};
    for (const Range& r : ranges) {
        auto* slider = dynamic_cast<CSliderCtrlEdit*>(dialog->GetDlgItem(r.id));
        ASSERT_NE(slider, nullptr) << r.id;
        EXPECT_EQ(slider->m_minimum, static_cast<float>(r.lo)) << r.id;
        EXPECT_EQ(slider->m_maximum, static_cast<float>(r.hi)) << r.id;
    }
    EXPECT_FALSE(dialog->GetDlgItem(643)->IsWindowVisible());
    EXPECT_FALSE(dialog->GetDlgItem(788)->IsWindowVisible());
    float shown = 0.0f;
    // With a first parameter of 1 the slider writes its value to the float; with 0, as further
    // down, it takes the value from it.
    dialog->GetDlgItem(690)->SendMessage(SLM_VALUE, 1, reinterpret_cast<LPARAM>(&shown));
    EXPECT_EQ(shown, 40.0f);

    // Setting up the object may have recorded commands; from here the undo counts start at zero.
    GetComandManager().Clear();
    float value = 90.0f;
    dialog->GetDlgItem(690)->SendMessage(SLM_VALUE, 0, reinterpret_cast<LPARAM>(&value));
    // While the slider is being dragged the effect keeps its old strength, the page is not told
    // and nothing is recorded. Only the release below applies the 90.
    for (UINT code : {CCN_BEGINCHANGE, CCN_CHANGE}) {
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(690, code), 0);
        EXPECT_EQ(effect->Wave().Key().strength, 40.0f);
    }
    EXPECT_EQ(page.changes, 0);
    EXPECT_EQ(GetComandManager().GetUndoCount(), 0);
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(690, CCN_ENDCHANGE), 0);
    EXPECT_EQ(effect->Wave().Key().strength, 90.0f);
    EXPECT_EQ(page.changes, 1);
    // One user action records two commands, a pair.
    EXPECT_EQ(GetComandManager().GetUndoCount(), 2);

    // "Enable Light ": one more pair.
    dialog->CheckDlgButton(643, BST_UNCHECKED);
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(643, BN_CLICKED), 0);
    EXPECT_EQ(effect->GetLighting(), 0);
    EXPECT_EQ(page.changes, 2);
    EXPECT_EQ(GetComandManager().GetUndoCount(), 4);

    // Undo brings the object back as it was before the light click.
    EXPECT_EQ(GetComandManager().Undo(), 1);
    EXPECT_EQ(GetComandManager().GetUndoCount(), 2);
    // Fetched again from the scene, since the earlier pointer need not belong to the object that
    // undo put back.
    auto* restored = dynamic_cast<CWaterWobbleForm*>(s.GetObjectAt(0)->GetFormEffect());
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->GetLighting(), 1);
    // The strength was changed by the first pair, which is still in effect.
    EXPECT_EQ(restored->Wave().Key().strength, 90.0f);
    // The dialog goes before the page that was passed to it as its parent.
    dialog.reset();
    page.DestroyWindow();
}
