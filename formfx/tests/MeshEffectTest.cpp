// The simple 2D mesh effects as the program holds them: registration, their key values with
// presets, tweens and comparison, the preview step, the stored records (the dialog settings
// appended from build 67 on), the settings pages with their undo pairs, and Skew's drag.

#include "../../model/tests/SceneFixture.h"
#include "formfx/CircleFormEffect.h"
#include "formfx/FlyEffect.h"
#include "formfx/FormEffectRegistry.h"
#include "formfx/IllusionEffect.h"
#include "formfx/LibrateFormEffect.h"
#include "formfx/RotateCircleEffect.h"
#include "formfx/SkewForm.h"
#include "formfx/TwirlEffect.h"
#include "geometry/Mesh2D.h"
#include "geometry/ScopedFileBuild.h"
#include "geometry/ValueControl.h"
#include "model/Comandmanger.h"
#include "model/ModifyObjectComand.h"
#include "panels/CustomControls.h"
#include "panels/SliderCtrlEdit.h"
#include "platform/Archive.h"
#include "platform/ComboBox.h"
#include "platform/MemFile.h"

#include "EffectTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// One row per effect under test; the loops below walk this table, so a new row is checked by the
// registration test and the cut-record test without further code.
struct EffectCase {
    int id;
    const char* name;
    float defaultValue;
    int templateId;
};
// In ascending id, as the menus list them.
const EffectCase kEffects[] = {{20, "Fly", 0.0f, 1344},          {36, "Skew", 0.0f, 1352},
                               {204, "Twirl", 4.0f, 1362},       {1000, "Illusion", 100.0f, 1412},
                               {1200, "Sphere Wave", 4.0f, 1445}, {1201, "Scale Len", 4.0f, 1431},
                               {3007, "Circle Form", 0.0f, 1359}, {3009, "Librate Form", 0.0f, 1426},
                               {3010, "Rotate Circle", 0.0f, 1427}};

// Hands back a fresh effect owned by the caller. The tests dereference the result without a check,
// so pass only registered ids.
std::unique_ptr<CFormEffect> Make(int id) { return CFormEffectRegistry::Instance().CreateEffect(id); }

// The cast is to a reference, so parameters that are not scalar throw std::bad_cast instead of
// returning a wrong number. Skew's key is a point and must not come through here.
float ValueOf(CEffectParams& p) { return dynamic_cast<CScalarEffectParams&>(p).GetValue(); }


} // namespace

TEST(MeshEffectTest, RegisteredInTheTwoDMenuInIdOrder)
{
    std::vector<int> listed;
    // The registry is the outer loop, so the ids are collected in the registry's own order and the
    // table only filters them. Effects outside the table are ignored, while an id listed twice
    // would be collected twice and fail the comparison.
    for (const auto& entry : CFormEffectRegistry::Instance().List())
        for (const EffectCase& c : kEffects)
            if (entry.id == c.id) listed.push_back(entry.id);
    std::vector<int> expected;
    for (const EffectCase& c : kEffects) expected.push_back(c.id);
    EXPECT_EQ(listed, expected);
    for (const EffectCase& c : kEffects) {
        SCOPED_TRACE(c.name);
        const auto* info = CFormEffectRegistry::Instance().Lookup(c.id);
        // Must stop the test here, as the pointer is dereferenced in the next checks.
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->name, c.name);
        EXPECT_EQ(info->category, 1);
        auto effect = Make(c.id);
        EXPECT_EQ(effect->GetType(), c.id);
        EXPECT_EQ(effect->HasStayOnly(), 0);
        EXPECT_EQ(effect->GetParams().GetType(), c.id);
        EXPECT_EQ(info->createParams()->GetType(), c.id);
        // Skew is left out because ValueOf would throw on its point key.
        if (c.id != 36) {
            EXPECT_EQ(ValueOf(*info->createParams()), c.defaultValue);
        }
    }
}

TEST(MeshEffectTest, KeyValuesComparePresetTweenAndStoreByEffect)
{
    // What each scalar key does: whether the comparison forgives a tiny difference, how long its
    // stored form is, and the value that presets 0, 1 and 2 set.
    const struct {
        int id;
        bool tolerant;
        size_t bytes;
        float preset[3];
    } cases[] = {
        {20, false, 4, {100, 100, 0}},   {204, true, 8, {100, 100, 0}},  {1000, true, 8, {100, 100, 0}},
        {1200, true, 8, {100, 100, 0}},  {1201, true, 8, {100, 100, 0}}, {3007, false, 4, {0, 0, 100}},
        {3009, false, 4, {100, 100, 0}}, {3010, false, 4, {100, 100, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // The effect is a temporary that dies at the end of this statement, so the test works on a
        // parameter set of its own made by Create.
        auto a = Make(c.id)->GetParams().Create();
        auto b = a->Create();
        dynamic_cast<CScalarEffectParams&>(*a).SetValue(50.0f);
        // The two values differ by 0.00005, which a float near 50 can still tell apart. The
        // tolerant effects call them equal, the others compare unequal.
        dynamic_cast<CScalarEffectParams&>(*b).SetValue(50.00005f);
        EXPECT_EQ(a->IsEqual(*b), c.tolerant ? 1 : 0);
        const std::vector<BYTE> bytes = StoreRecord(*a);
        ASSERT_EQ(bytes.size(), c.bytes);
        // The eight-byte form starts with the effect id, low byte first: 1200 is stored as 176 and
        // 4, and 176 + 4 * 256 gives 1200. The four-byte form has room for the value alone.
        if (c.bytes == 8) EXPECT_EQ(bytes[0] | bytes[1] << 8, c.id);
        for (int kind = 0; kind < 3; ++kind) {
            EXPECT_EQ(a->SetPreset(kind), kind);
            EXPECT_EQ(ValueOf(*a), c.preset[kind]) << kind;
        }
        // Seven is none of the preset values, so an unknown preset kind that changed the key would
        // show.
        dynamic_cast<CScalarEffectParams&>(*a).SetValue(7.0f);
        a->SetPreset(3);
        EXPECT_EQ(ValueOf(*a), 7.0f);
        dynamic_cast<CScalarEffectParams&>(*a).SetValue(0.0f);
        dynamic_cast<CScalarEffectParams&>(*b).SetValue(100.0f);
        auto t = a->Create();
        // A quarter of the way from 0 to 100 is 25; the swapped order of arguments would give 75.
        t->Tween(*a, *b, 0.25f);
        EXPECT_EQ(ValueOf(*t), 25.0f);
    }

    CSkewParams s, t;
    const CFPoint presets[3] = {{-80.0f, -80.0f}, {80.0f, 80.0f}, {0.0f, 0.0f}};
    for (int kind = 0; kind < 3; ++kind) {
        s.SetPreset(kind);
        EXPECT_EQ(s.Key().skew, presets[kind]);
    }
    s.SetPreset(0);
    t.SetPreset(2);
    CSkewParams mid;
    mid.Tween(s, t, 0.5f);
    // Each coordinate is blended on its own: halfway from -80 to 0 is -40.
    EXPECT_EQ(mid.Key().skew, CFPoint(-40.0f, -40.0f));
    s.Key().skew = CFPoint(10.0f, 20.0f);
    t.Key().skew = CFPoint(10.0f, 20.0001f);
    // A difference of 0.0001 in one coordinate is enough to make two skews unequal.
    EXPECT_EQ(s.IsEqual(t), 0);
    // Two floats of four bytes fill the record, so no effect id precedes them.
    EXPECT_EQ(StoreRecord(s).size(), 8u);
}

TEST(MeshEffectTest, ThePreviewStepWrapsAndRedraws)
{
    // Sphere Wave at 99.5 goes on to 100.5 and wraps only on the next step, so its limit is tested
    // before one is added. Circle Form likewise reaches 100 itself before it returns to 0.
    const struct {
        int id;
        float from;
        float to;
    } cases[] = {
        {3007, 99.0f, 100.0f}, {3007, 100.0f, 0.0f}, {3009, 100.0f, 0.0f}, {20, 100.0f, 0.0f},
        {3010, 100.5f, 0.0f},  // past 100 after one: wraps
        {1200, 99.5f, 100.5f}, {1200, 100.5f, 0.0f}, {1201, 100.0f, 0.0f}, {204, 100.0f, 0.0f}, {1000, 100.0f, 0.0f},
    };
    for (const auto& c : cases) {
        auto effect = Make(c.id);
        auto& scalar = dynamic_cast<CScalarMeshEffect&>(*effect);
        scalar.SetValue(c.from);
        // Cleared after the value is set, so that the flag read below can only come from Step.
        effect->SetDirty(0);
        effect->Step();
        EXPECT_EQ(scalar.Value(), c.to) << c.id << " from " << c.from;
        EXPECT_EQ(effect->IsDirty(), 1) << c.id;
    }
    // Illusion's tail after the wrap: one copy.
    CIllusionEffect illusion;
    // Stepping from 100 wraps the value to 0, where the mesh is down to a single quad of four
    // vertices.
    illusion.SetValue(100.0f);
    illusion.Step();
    illusion.SetRect(RECT{0, 0, 20, 20});
    EXPECT_EQ(dynamic_cast<CMesh2D&>(*illusion.CreateMesh()).GetVertexCount(), 4);
}

TEST(MeshEffectTest, RecordsKeepTheDialogSettingsFromBuildSixtySevenOn)
{
    // The settings are moved off their defaults, so that a field lost on the way through the
    // record cannot pass unnoticed. Direction 13 is one past the last entry of Fly's list and has
    // to survive as well.
    CRotateCircleEffect rotate;
    rotate.radius = 50.0f;
    rotate.SetValue(25.0f);
    CLibrateFormEffect librate;
    librate.Wave().strength = 40.0f;
    librate.Wave().frequency = 3.0f;
    librate.Wave().velocity = 7.0f;
    CFlyEffect fly;
    fly.strips = 30;
    fly.direction = 13;
    CTwirlEffect twirl;
    twirl.maxAngle = 90.0f;
    CIllusionEffect illusion;
    illusion.alpha = 60.0f;

    // Newer fields stand at the end, so the older form is a prefix of the present one: Librate
    // keeps 4 of 16 bytes, Fly 8 of 12. Twirl and Illusion have the same length in both.
    const struct {
        CFormEffect* effect;
        size_t bytes;
        size_t build66;  // the record's length as build 66 wrote it
    } cases[] = {{&rotate, 8, 4}, {&librate, 16, 4}, {&fly, 12, 8}, {&twirl, 12, 12}, {&illusion, 12, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.effect->GetName());
        const std::vector<BYTE> record = StoreEffect(*c.effect);
        ASSERT_EQ(record.size(), c.bytes);
        auto read = Make(c.effect->GetType());
        LoadEffect(*read, record);
        // Storing the loaded effect again compares all recorded fields at once, without naming
        // them per effect.
        EXPECT_EQ(StoreEffect(*read), record);
        // Applies to the loads that follow in this pass. The round trip above has to come first,
        // since it needs the current layout.
        CScopedFileBuild build(66);
        auto old = Make(c.effect->GetType());
        // The effect is a fresh one, so settings absent from the short record must show their
        // defaults afterwards, while the value itself is read.
        LoadEffect(*old, std::vector<BYTE>(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(c.build66)));
        EXPECT_EQ(dynamic_cast<CScalarMeshEffect&>(*old).Value(), dynamic_cast<CScalarMeshEffect&>(*c.effect).Value());
        if (auto* r = dynamic_cast<CRotateCircleEffect*>(old.get())) EXPECT_EQ(r->radius, 10.0f);
        if (auto* l = dynamic_cast<CLibrateFormEffect*>(old.get()))
            EXPECT_TRUE(l->Wave().strength == 5.0f && l->Wave().frequency == 10.0f && l->Wave().velocity == 5.0f);
        if (auto* f = dynamic_cast<CFlyEffect*>(old.get())) {
            EXPECT_EQ(f->strips, 120);
            EXPECT_EQ(f->direction, 13); // kept as read
        }
    }

    // Damaged settings are kept to their sliders' ranges.
    CMemFile file;
    {
        // The inner block ends the storing archive, which flushes it into the file before the
        // rewind below.
        CArchive ar(&file, CArchive::store);
        // The three records lie back to back in one stream. The loads below must follow the same
        // order and each must consume exactly its own 12, 8 or 16 bytes, or the next effect reads
        // shifted data.
        ar << int32_t(1) << 50.0f << int32_t(2000000000);      // Fly: strips
        ar << 50.0f << std::nanf("");                          // Rotate Circle: radius
        ar << 50.0f << -4.0f << 1e9f << 100.0f;                // Librate
    }
    file.Seek(0, CFile::begin);
    CArchive ar(&file, CArchive::load);
    CFlyEffect f;
    f.Serialize(ar);
    // Two thousand million strips are cut to the upper limit.
    EXPECT_EQ(f.strips, 512);
    CRotateCircleEffect r;
    r.Serialize(ar);
    // NaN compares false with everything, so a plain range clamp could let it through; the radius
    // falls back to its default of 10.
    EXPECT_EQ(r.radius, 10.0f);
    CLibrateFormEffect l;
    l.Serialize(ar);
    // Out-of-range numbers go to the nearer end: -4 becomes 0 and 1e9 becomes 100, while a
    // velocity of exactly 100 is kept.
    EXPECT_EQ(l.Wave().strength, 0.0f);
    EXPECT_EQ(l.Wave().frequency, 100.0f);
    EXPECT_EQ(l.Wave().velocity, 100.0f);
}

TEST(MeshEffectTest, ACutRecordFailsTheRead)
{
    for (const EffectCase& c : kEffects) {
        auto effect = Make(c.id);
        const std::vector<BYTE> record = StoreEffect(*effect);
        auto read = Make(c.id);
        // One missing byte leaves the last field incomplete. The load has to throw rather than go
        // on with a half-read value; the kind of exception is left open.
        EXPECT_ANY_THROW(LoadEffect(*read, std::vector<BYTE>(record.begin(), record.end() - 1))) << c.name;
    }
}

class MeshEffectSceneTest : public SceneTest {};

TEST_F(MeshEffectSceneTest, EveryPageKeysOneUndoPairPerDragAndReloadsOnRequest)
{
    // The settings pages hold custom sliders, so the controls are registered before a page is
    // created.
    RegisterCustomControls(nullptr);
    CScene& s = InitializedScene();
    CCountingPage page;
    ASSERT_TRUE(page.CreateEx(0, "AfxWnd", "effect page", WS_OVERLAPPED, 0, 0, 400, 500, nullptr, 0));
    // One slider of each page, with the value a drag sets.
    const struct {
        int id;
        int control;
        float value;
        int minimum, maximum;
    } cases[] = {{20, 633, 40.0f, 0, 100},     {36, 708, -300.0f, -1000, 1000}, {204, 792, 60.0f, 0, 100},
                 {1000, 796, 80.0f, 1, 100},   {1200, 792, 30.0f, 0, 100},      {1201, 792, 30.0f, 0, 100},
                 {3007, 786, 70.0f, 0, 100},   {3009, 695, 3.0f, 1, 100},       {3010, 759, 50.0f, 0, 1000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        CGraphObj* o = AddSelectedEllipse(s, 0, 10);
        o->SetFormEffect(Make(c.id));
        // Fetched back from the object, so that the page, the messages and the undo steps concern
        // the effect the object really holds.
        CFormEffect* effect = o->GetFormEffect();
        std::unique_ptr<CEffectSettingsDlg> dialog = effect->CreateSettingsDialog(&page);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(effect->GetSettingsDialog(), dialog.get());
        auto* slider = dynamic_cast<CSliderCtrlEdit*>(dialog->GetDlgItem(c.control));
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->m_minimum, static_cast<float>(c.minimum));
        EXPECT_EQ(slider->m_maximum, static_cast<float>(c.maximum));
        const std::vector<BYTE> before = StoreEffect(*effect);

        // Emptied so that the count below covers this drag alone.
        GetComandManager().Clear();
        page.changes = 0;
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(c.control, CCN_BEGINCHANGE), 0);
        // Two changes inside one begin and end: the page is notified twice, yet the drag adds just
        // one pair of undo entries, the state before and the state after.
        for (float v : {c.value * 0.5f, c.value}) {
            float value = v;
            // With 0 the slider takes the value from the float pointed to, with 1 it writes its
            // value there. Setting it this way notifies nobody, so CCN_CHANGE is sent by hand.
            slider->SendMessage(SLM_VALUE, 0, reinterpret_cast<LPARAM>(&value));
            dialog->SendMessage(WM_COMMAND, MAKEWPARAM(c.control, CCN_CHANGE), 0);
        }
        EXPECT_EQ(page.changes, 2);
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(c.control, CCN_ENDCHANGE), 0);
        EXPECT_EQ(GetComandManager().GetUndoCount(), 2);
        const std::vector<BYTE> after = StoreEffect(*effect);
        EXPECT_NE(after, before);

        // Escape puts the effect's values back into the controls and tells nobody.
        float stray = (static_cast<float>(c.minimum) + c.value) / 2.0f;
        slider->SendMessage(SLM_VALUE, 0, reinterpret_cast<LPARAM>(&stray));
        dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
        float shown = 0.0f;
        slider->SendMessage(SLM_VALUE, 1, reinterpret_cast<LPARAM>(&shown));
        EXPECT_EQ(shown, c.value);
        // A reload request shows what the effect holds now.
        LoadEffect(*effect, before);
        NMHDR reload{dialog->GetSafeHwnd(), 0, static_cast<UINT>(EFFECTNOTIFY_RELOAD)};
        dialog->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&reload));
        slider->SendMessage(SLM_VALUE, 1, reinterpret_cast<LPARAM>(&shown));
        EXPECT_NE(shown, c.value);
        // Enter stores the controls, again without a notification.
        slider->SendMessage(SLM_VALUE, 0, reinterpret_cast<LPARAM>(&stray));
        dialog->SendMessage(WM_COMMAND, IDOK, 0);
        // The effect was just reloaded from the old record, so a difference proves that the stray
        // value was taken from the slider.
        EXPECT_NE(StoreEffect(*effect), before);
        EXPECT_EQ(page.changes, 2);
        // The page going first leaves the effect without a dangling link.
        dialog.reset();
        EXPECT_EQ(effect->GetSettingsDialog(), nullptr);
        // Comes after the last use of the effect pointer; nothing fetched from the object earlier
        // is used past this point.
        ASSERT_EQ(GetComandManager().Undo(), 1);
        s.DeleteAllObjects();
    }
    page.DestroyWindow();
}

TEST_F(MeshEffectSceneTest, FlysListIsOneUndoStepAndShowsTheStripCountForCurtainsOnly)
{
    RegisterCustomControls(nullptr);
    CScene& s = InitializedScene();
    CGraphObj* o = AddSelectedEllipse(s, 0, 10);
    o->SetFormEffect(Make(20));
    auto* fly = dynamic_cast<CFlyEffect*>(o->GetFormEffect());
    CCountingPage page;
    ASSERT_TRUE(page.CreateEx(0, "AfxWnd", "effect page", WS_OVERLAPPED, 0, 0, 400, 500, nullptr, 0));
    std::unique_ptr<CEffectSettingsDlg> dialog = fly->CreateSettingsDialog(&page);
    ASSERT_NE(dialog, nullptr);
    auto* list = static_cast<CComboBox*>(dialog->GetDlgItem(630));
    // The entries run in the order of the direction numbers, 0 to 12, so the list index serves as
    // the direction below.
    ASSERT_EQ(list->GetCount(), 13);
    // The texts are compared exactly, with the double space here and the trailing space in the
    // next one.
    EXPECT_EQ(list->GetLBText(6), "Left  top to right bottom");
    EXPECT_EQ(list->GetLBText(9), "Left right open curtain ");
    EXPECT_EQ(list->GetCurSel(), 1);
    for (int direction = 0; direction < 13; ++direction) {
        GetComandManager().Clear();
        page.changes = 0;
        list->SetCurSel(direction);
        // Selecting an entry from code sends no CBN_SELCHANGE, so the notification is sent by
        // hand.
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(630, CBN_SELCHANGE), 0);
        // Fetched again after each change instead of trusting the earlier pointer.
        fly = dynamic_cast<CFlyEffect*>(o->GetFormEffect());
        EXPECT_EQ(fly->direction, direction);
        EXPECT_EQ(page.changes, 1);
        EXPECT_EQ(GetComandManager().GetUndoCount(), 2);
        // Reads the control's own style bit. The parent page is created without WS_VISIBLE, so a
        // test of actual visibility would fail for a shown control too.
        const bool shown = (dialog->GetDlgItem(646)->GetStyle() & WS_VISIBLE) != 0;
        EXPECT_EQ(shown, direction == 9 || direction == 11) << direction;
    }
    // A direction the list does not hold stays when the page stores its controls.
    fly->direction = 13;
    NMHDR reload{dialog->GetSafeHwnd(), 0, static_cast<UINT>(EFFECTNOTIFY_RELOAD)};
    dialog->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&reload));
    // No entry matches 13, so nothing is selected; storing that -1 as the direction would lose the
    // value.
    EXPECT_EQ(list->GetCurSel(), -1);
    dialog->SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(fly->direction, 13);
    dialog.reset();
    page.DestroyWindow();
}

TEST_F(MeshEffectSceneTest, TheRadiusSurvivesUndoAndCopy)
{
    CScene& s = InitializedScene();
    CGraphObj* o = AddSelectedEllipse(s, 0, 10);
    o->SetFormEffect(Make(3010));
    dynamic_cast<CRotateCircleEffect*>(o->GetFormEffect())->radius = 50.0f;
    CEllipse copy;
    // The radius is a setting of the effect and not its key value, so the copy must carry it
    // separately.
    copy.CopyFrom(*o);
    EXPECT_EQ(dynamic_cast<CRotateCircleEffect*>(copy.GetFormEffect())->radius, 50.0f);
    GetComandManager().Clear();
    {
        // The two commands bracket the change: the first, with 0, is made before it, the second,
        // with 1, after it. The alpha change only gives the undo something to take back.
        CModifyObjectComand before(o, 0, 0);
        o->SetAlpha(0.5f);
        CModifyObjectComand after(o, 1, 0);
    }
    ASSERT_EQ(GetComandManager().Undo(), 1);
    // The object is looked up in the scene again, so the check reads what the undo left there and
    // not the old pointer.
    EXPECT_EQ(dynamic_cast<CRotateCircleEffect*>(s.GetObjectAt(0)->GetFormEffect())->radius, 50.0f);
}
