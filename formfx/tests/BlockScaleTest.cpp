// "BlockScale Form": the block mesh, the preview step, key presets, the settings page and the
// record that keeps the block counts from build 67 on.

#include "../../model/tests/SceneFixture.h"
#include "formfx/BlockMesh.h"
#include "formfx/BlockScaleForm.h"
#include "formfx/FormEffectRegistry.h"
#include "geometry/ScopedFileBuild.h"
#include "model/Comandmanger.h"
#include "model/Ellipse.h"
#include "model/KeySet.h"
#include "model/KeyTrack.h"
#include "model/ModifyObjectComand.h"
#include "panels/CustomControls.h"
#include "panels/SliderCtrlEdit.h"
#include "platform/Archive.h"
#include "platform/MemFile.h"

#include "EffectTestUtil.h"

#include <gtest/gtest.h>

namespace {

// Builds the mesh of a 100 x 100 rectangle whose texture coordinates run from 0 to 1, so a
// position divided by 100 is the uv expected there. The effect is local; the mesh is handed to the
// caller through the narrower pointer.
std::unique_ptr<CBlockMesh> Mesh(float degree, int h, int v)
{
    CBlockScaleForm effect;
    effect.SetRect(RECT{0, 0, 100, 100});
    effect.SetTexCoords({0.0f, 1.0f}, {0.0f, 1.0f});
    effect.Params().degree = degree;
    effect.H = h;
    effect.V = v;
    std::unique_ptr<CMesh> mesh = effect.CreateMesh();
    return std::unique_ptr<CBlockMesh>(dynamic_cast<CBlockMesh*>(mesh.release()));
}

} // namespace

TEST(BlockScaleTest, RegisteredAndItsBlocks)
{
    const auto* info = CFormEffectRegistry::Instance().Lookup(3008);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->name, "BlockScale Form");
    EXPECT_EQ(info->category, 1);
    auto effect = CFormEffectRegistry::Instance().CreateEffect(3008);
    EXPECT_EQ(effect->HasStayOnly(), 0);
    EXPECT_EQ(effect->GetParams().GetType(), 3008);

    // 100 %: 16 blocks of 25 x 25 tiling the rectangle exactly.
    auto full = Mesh(100.0f, 4, 4);
    // Blocks share no corners, so that each can shrink by itself: 16 blocks of 4 vertices make 64,
    // and 2 triangles each make 32.
    ASSERT_EQ(full->GetVertexCount(), 64);
    ASSERT_EQ(full->GetTriangleCount(), 32);
    for (int k = 0; k < 16; ++k) {
        const CMeshVertex2D* q = full->GetVertices() + 4 * k;
        // Blocks run row by row: k = 6 is column 2, row 1, so it starts at (50, 25). Vertex 0 is
        // the corner with the lowest coordinates and vertex 2 the one opposite.
        const float x = static_cast<float>(25 * (k % 4)), y = static_cast<float>(25 * (k / 4));
        EXPECT_EQ(q[0].position, CFPoint(x, y));
        EXPECT_EQ(q[2].position, CFPoint(x + 25.0f, y + 25.0f));
        EXPECT_EQ(q[0].uv, CFPoint(x / 100.0f, y / 100.0f));
        EXPECT_EQ(q[2].uv, CFPoint((x + 25.0f) / 100.0f, (y + 25.0f) / 100.0f));
        EXPECT_EQ(q[0].tag, -1);
    }
    // 50 %: half-size blocks centred in their cells, each still showing its whole cell.
    auto half = Mesh(50.0f, 4, 4);
    // Half of 25 is 12.5, centred on 37.5, which gives 31.25 to 43.75. The uv stays at 0.25 to
    // 0.5, the full cell, so the picture shrinks with the block and is not cropped.
    const CMeshVertex2D* q = half->GetVertices() + 4 * 5; // cell (1, 1): 25..50
    EXPECT_EQ(q[0].position, CFPoint(31.25f, 31.25f));
    EXPECT_EQ(q[2].position, CFPoint(43.75f, 43.75f));
    EXPECT_EQ(q[0].uv, CFPoint(0.25f, 0.25f));
    EXPECT_EQ(q[2].uv, CFPoint(0.5f, 0.5f));
    // 0 %: every block collapses to its centre.
    auto none = Mesh(0.0f, 3, 5);
    // 3 x 5 blocks of 4 vertices; unequal counts also show that the total is their product.
    EXPECT_EQ(none->GetVertexCount(), 60);
    for (int k = 0; k < 15; ++k)
        for (int i = 1; i < 4; ++i) EXPECT_EQ(none->GetVertices()[4 * k + i].position, none->GetVertices()[4 * k].position);
}

TEST(BlockScaleTest, PreviewWrapsAndPresets)
{
    CBlockScaleForm effect;
    // Cleared first, so that the flag found set below must come from Step.
    effect.SetDirty(0);
    // From 100.5 the next step lands on 0 and not on 101.5; the one after it adds 1 as usual.
    effect.Params().degree = 100.5f;
    effect.Step();
    EXPECT_EQ(effect.Params().degree, 0.0f);
    EXPECT_EQ(effect.IsDirty(), 1);
    effect.Step();
    EXPECT_EQ(effect.Params().degree, 1.0f);

    CBlockScaleParams p, a, b;
    // Indexed by the kind: only kind 2 gives full-size blocks, kinds 0 and 1 give none.
    const float want[3] = {0.0f, 0.0f, 100.0f};
    for (int kind = 0; kind < 3; ++kind) {
        p.SetPreset(kind);
        EXPECT_EQ(p.degree, want[kind]);
    }
    a.degree = 20.0f;
    b.degree = 60.0f;
    // 20 + (60 - 20) * 0.25 = 30, which a float holds exactly, so an exact comparison will do.
    p.Tween(a, b, 0.25f);
    EXPECT_EQ(p.degree, 30.0f);
}

TEST(BlockScaleTest, TheRecordKeepsTheBlockCountsFromBuildSixtySevenOn)
{
    CBlockScaleForm effect;
    effect.Params().degree = 42.0f;
    effect.H = 3;
    effect.V = 5;
    std::vector<BYTE> record = StoreEffect(effect);
    // Three fields of 4 bytes: the degree, then H, then V.
    EXPECT_EQ(record.size(), 12u);
    {
        CBlockScaleForm read;
        LoadEffect(read, record);
        EXPECT_EQ(read.Params().degree, 42.0f);
        EXPECT_EQ(read.H, 3);
        EXPECT_EQ(read.V, 5);
    }
    {
        // Build 66 stored the Degree alone.
        CScopedFileBuild build(66);
        CBlockScaleForm read;
        // Neither the default nor a stored value, so the 4 expected below proves that loading an
        // old record sets the count and does not just skip it.
        read.H = 9;
        // The first 4 bytes are the degree, all that is left of the record once the counts are cut
        // off.
        LoadEffect(read, std::vector<BYTE>(record.begin(), record.begin() + 4));
        EXPECT_EQ(read.Params().degree, 42.0f);
        EXPECT_EQ(read.H, 4);
        EXPECT_EQ(read.V, 4);
    }
    // Counts out of range are kept to 1..80.
    CMemFile file;
    {
        // The inner scope closes the archive, which flushes its buffer into the file before the
        // file is read.
        CArchive ar(&file, CArchive::store);
        ar << 10.0f << int32_t(0) << int32_t(500);
    }
    // Writing left the position at the end, so it goes back to the start for the load.
    file.Seek(0, CFile::begin);
    CBlockScaleForm read;
    {
        CArchive ar(&file, CArchive::load);
        read.Serialize(ar);
    }
    // H was stored as 0 and rises to 1; V was stored as 500 and drops to 80.
    EXPECT_EQ(read.H, 1);
    EXPECT_EQ(read.V, 80);
}

class BlockScaleSceneTest : public SceneTest {
protected:
    // Null when the object carries another effect or none.
    static CBlockScaleForm* Block(CGraphObj* o) { return dynamic_cast<CBlockScaleForm*>(o->GetFormEffect()); }
};

TEST_F(BlockScaleSceneTest, KeysOfInStayOut)
{
    CScene& s = InitializedScene();
    s.GetFrameList()->SetFrameCount(25, 0, 0);
    CGraphObj* o = AddSelectedEllipse(s, 0, 25);
    InOutPattern pattern;
    // The spans add up to the key frames: 0, then 5, then 5 + 10 = 15, then 15 + 5 = 20.
    pattern.in = 5;
    pattern.hold = 10;
    pattern.out = 5;
    o->SetFormEffect(CFormEffectRegistry::Instance().CreateEffect(3008), &pattern);
    CEffectKeyTrack& track = *o->GetKeySet().GetFormEffectTrack();
    ASSERT_EQ(track.GetKeyCount(), 4);
    const int frames[4] = {0, 5, 15, 20};
    const float degree[4] = {0.0f, 100.0f, 100.0f, 0.0f};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(track.GetKey(k)->GetFrame(), frames[k]);
        // Moving the object to a frame puts the track's value for it into the effect, so the
        // degree is read only after this call.
        o->SetFrame(frames[k], 0);
        EXPECT_EQ(Block(o)->Params().degree, degree[k]);
    }
    // Frame 10 lies between the keys at 5 and 15, both 100, so the blend must stay at 100.
    o->SetFrame(10, 0);
    EXPECT_EQ(Block(o)->Params().degree, 100.0f);
}

TEST_F(BlockScaleSceneTest, TheCountsSurviveUndoAndCopyAndPaste)
{
    CScene& s = InitializedScene();
    CGraphObj* o = AddSelectedEllipse(s, 0, 10);
    o->SetFormEffect(CFormEffectRegistry::Instance().CreateEffect(3008));
    // The counts sit on the effect itself and not in its keyed values, so a copy of the keys alone
    // would lose them.
    Block(o)->H = 3;
    Block(o)->V = 5;

    // Copy into another object: the counts come along.
    CEllipse copy;
    copy.CopyFrom(*o);
    ASSERT_NE(Block(&copy), nullptr);
    EXPECT_EQ(Block(&copy)->H, 3);
    EXPECT_EQ(Block(&copy)->V, 5);

    // An undo step of a change elsewhere puts back an object with the same counts.
    GetComandManager().Clear();
    {
        // The two commands bracket the change, with 0 before it and 1 after it, and a single Undo
        // takes it back.
        CModifyObjectComand before(o, 0, 0);
        o->SetAlpha(0.5f);
        CModifyObjectComand after(o, 1, 0);
    }
    ASSERT_EQ(GetComandManager().Undo(), 1);
    // Looked up again in the scene, because the undo may have put another object in the place of
    // o.
    CGraphObj* restored = s.GetObjectAt(0);
    ASSERT_NE(Block(restored), nullptr);
    EXPECT_EQ(Block(restored)->H, 3);
    EXPECT_EQ(Block(restored)->V, 5);
}

TEST_F(BlockScaleSceneTest, TheSettingsPageTakesAllThreeNotifications)
{
    // The template's sliders are custom controls, so their window classes must exist before the
    // dialog is created.
    RegisterCustomControls(nullptr);
    CScene& s = InitializedScene();
    CGraphObj* o = AddSelectedEllipse(s, 0, 10);
    o->SetFormEffect(CFormEffectRegistry::Instance().CreateEffect(3008));
    CBlockScaleForm* effect = Block(o);
    CCountingPage page;
    ASSERT_TRUE(page.CreateEx(0, "AfxWnd", "effect page", WS_OVERLAPPED, 0, 0, 400, 500, nullptr, 0));
    std::unique_ptr<CEffectSettingsDlg> dialog = effect->CreateSettingsDialog(&page);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetTemplateId(), 1425);
    // 633 is checked against the degree's 0 to 100, the other two against the same 1 to 80 that a
    // load keeps the counts to.
    struct Range {
        int id, lo, hi;
    } ranges[] = {{633, 0, 100}, {1019, 1, 80}, {1020, 1, 80}};
    for (const Range& r : ranges) {
        auto* slider = dynamic_cast<CSliderCtrlEdit*>(dialog->GetDlgItem(r.id));
        ASSERT_NE(slider, nullptr) << r.id;
        EXPECT_EQ(slider->m_minimum, static_cast<float>(r.lo));
        EXPECT_EQ(slider->m_maximum, static_cast<float>(r.hi));
    }

    GetComandManager().Clear();
    // The begin alone already records the state before the drag, while H still has its old value.
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(1019, CCN_BEGINCHANGE), 0);
    EXPECT_EQ(GetComandManager().GetUndoCount(), 1);
    float value = 7.0f;
    // The message carries a pointer to the float. SendMessage returns only after it is handled, so
    // a local variable is enough.
    dialog->GetDlgItem(1019)->SendMessage(SLM_VALUE, 0, reinterpret_cast<LPARAM>(&value));
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(1019, CCN_CHANGE), 0);
    EXPECT_EQ(effect->H, 7);
    EXPECT_EQ(page.changes, 1);
    value = 9.0f;
    dialog->GetDlgItem(1019)->SendMessage(SLM_VALUE, 0, reinterpret_cast<LPARAM>(&value));
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(1019, CCN_CHANGE), 0);
    EXPECT_EQ(effect->H, 9);
    EXPECT_EQ(page.changes, 2);
    // Changes during a drag reach the effect and the page at once but add no record; the end adds
    // the second. The undo count therefore grows by 2 for one drag, although one Undo takes it all
    // back.
    EXPECT_EQ(GetComandManager().GetUndoCount(), 1);
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(1019, CCN_ENDCHANGE), 0);
    EXPECT_EQ(GetComandManager().GetUndoCount(), 2);

    // A value typed into the field: its changes come without a begin, Return ends it and leaving
    // the field tells the end again. Still one undo step, which takes the whole value back.
    for (float typed : {1.0f, 15.0f}) {
        // 1 is what the field holds on the way to typing 15. The first change has to record the
        // state before it, as no begin came.
        value = typed;
        dialog->GetDlgItem(1019)->SendMessage(SLM_VALUE, 0, reinterpret_cast<LPARAM>(&value));
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(1019, CCN_CHANGE), 0);
    }
    EXPECT_EQ(effect->H, 15);
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(1019, CCN_ENDCHANGE), 0);
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(1019, CCN_ENDCHANGE), 0);
    // 2 from the drag and 2 from the typing; the repeated end adds nothing.
    EXPECT_EQ(GetComandManager().GetUndoCount(), 4);
    ASSERT_EQ(GetComandManager().Undo(), 1);
    // Back to 9, the value before typing, and not to the intermediate 1. The next Undo skips 7 in
    // the same way and returns to the default 4.
    EXPECT_EQ(Block(s.GetObjectAt(0))->H, 9);
    ASSERT_EQ(GetComandManager().Undo(), 1);
    EXPECT_EQ(Block(s.GetObjectAt(0))->H, 4);
    // The dialog goes before its parent, since destroying a parent window destroys its child
    // windows too.
    dialog.reset();
    page.DestroyWindow();
}
