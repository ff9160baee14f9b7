// "Feature Form": the mesh over the frame line, the mirroring of structural edits into the form
// set and every key, the mask, the drawing through the scene's off-screen render, the stored
// record (old builds and damaged keys), and the settings page.

#include "TestGridEffect.h"

#include "../../model/tests/GoldenImage.h"
#include "formfx/FeatureForm.h"
#include "formfx/FeatureMask.h"
#include "formfx/FormEffectRegistry.h"
#include "formfx/Morpher.h"
#include "formfx/MultitextureExtensions.h"
#include "formfx/NoFormEffect.h"
#include "formfx/tests/EffectTestUtil.h"
#include "formfx/tests/FeatureLineTestUtil.h"
#include "geometry/ScopedFileBuild.h"
#include "geometry/tests/ArchiveBytes.h"
#include "geometry/Mesh2D.h"
#include "geometry/ValueControl.h"
#include "model/Comandmanger.h"
#include "model/KeySet.h"
#include "model/KeyValue.h"
#include "model/ObjectFactory.h"
#include "model/KeyTrack.h"
#include "panels/CustomControls.h"
#include "panels/SliderCtrlEdit.h"
#include "platform/Exceptions.h"
#include "platform/Messages.h"
#include "platform/WinUser.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const std::string kGoldens = golden::GoldenFolder(VEXALOOM_SOURCE_DIR, "formfx");


// The alpha is the top byte of a 32-bit pixel: 0xFF000000 gives 255.
DWORD Alpha(DWORD px) { return px >> 24; }

} // namespace

class FeatureFormTest : public GoldenSceneTest {
protected:
    // These settings are global, not part of a fixture object. Resetting them here rather than at
    // the end of a test also covers a test that a failed ASSERT leaves early, so the next one
    // starts from the same state.
    void TearDown() override
    {
        SetFeatureFormActiveSet(0);
        SetFeatureFormEditState(0);
        SetFormEditToolQuery(nullptr);
        SetMultitextureLookupFailsForTest(false);
        GoldenSceneTest::TearDown();
    }

    // The picture with a Feature Form, its rectangle known after a first render.
    CFeatureForm* Setup(std::unique_ptr<CFeatureForm> effect = nullptr)
    {
        CScene& s = GoldenScene();
        m_picture = AddPicture(s);
        m_picture->SetFormEffect(effect ? std::move(effect) : std::make_unique<CFeatureForm>());
        RenderFrame(s, 0);
        return dynamic_cast<CFeatureForm*>(m_picture->GetFormEffect());
    }
    // The tests move points directly in the line arrays, which notifies nobody, so the effect is
    // marked dirty before each render to make it take the change up.
    std::vector<DWORD> Render()
    {
        m_picture->GetFormEffect()->SetDirty(1);
        return RenderFrame(GoldenScene(), 0);
    }
    // Replaces the picture's effect, so take every render of the Feature Form first and do not use
    // a pointer from Setup afterwards.
    std::vector<DWORD> PassThrough()
    {
        m_picture->SetFormEffect(std::make_unique<CNoFormEffect>());
        return Render();
    }
    // A line across the arrow, in the picture's own pixels, in both sets.
    static void AddArrowLine(CFeatureForm& f)
    {
        // Needs the rectangle that Setup's first render provides. Both sets get the same three
        // points, so the line alone deforms nothing until a test moves a point of one set.
        const RECT r = f.GetRect();
        const float cx = (r.left + r.right) / 2.0f, cy = (r.top + r.bottom) / 2.0f;
        AddLine(f.FeatureLines(), {{cx - 20, cy - 10}, {cx, cy}, {cx + 20, cy - 10}});
        AddLine(f.FormLines(), {{cx - 20, cy - 10}, {cx, cy}, {cx + 20, cy - 10}});
    }
    // Set by Setup, or by a test that adds its own picture. Render and PassThrough use it
    // unchecked, so one of the two has to come first.
    golden::CGoldenPicture* m_picture = nullptr;
};

TEST_F(FeatureFormTest, ANewEffectIsTwoTrianglesAndDrawsThePicture)
{
    CFeatureForm* f = Setup();
    auto mesh = f->CreateMesh();
    auto* m2 = dynamic_cast<CMesh2D*>(mesh.get());
    ASSERT_NE(m2, nullptr);
    // Without lines only the four corners of the rectangle are left to triangulate, which gives
    // two triangles.
    EXPECT_EQ(m2->GetTriangleCount(), 2);
    EXPECT_EQ(m2->GetVertexCount(), 4);
    const std::vector<DWORD> drawn = Render();
    const std::vector<DWORD> plain = PassThrough();
    EXPECT_TRUE(golden::MatchesRender(drawn, plain));
}

TEST_F(FeatureFormTest, MovingFormPointsDeformsAndResetDeformUndoesIt)
{
    CFeatureForm* f = Setup();
    AddArrowLine(*f);
    const std::vector<DWORD> plain = Render();
    // Only the form set's middle point moves. The feature set keeps the old place, and the
    // difference of 15 between the two is the deformation; ResetDeform removes it, so the last
    // render must match the first.
    f->FormLines().GetLineArray()[0]->points[1].y += 15.0f;
    const std::vector<DWORD> moved = Render();
    EXPECT_FALSE(golden::MatchesRender(moved, plain));
    EXPECT_TRUE(golden::MatchesGolden(kGoldens, "feature_form_moved_line", moved, golden::kCanvasWidth, golden::kCanvasHeight));
    f->ResetDeform();
    EXPECT_TRUE(golden::MatchesRender(Render(), plain));
}

TEST_F(FeatureFormTest, LinesAndEditsReachTheFormSetAndEveryKey)
{
    CScene& s = GoldenScene(30);
    CGraphObj* o = AddSelectedEllipse(s, 0, 30);
    InOutPattern pattern;
    pattern.in = 5;
    pattern.hold = 10;
    pattern.out = 5;
    o->SetFormEffect(std::make_unique<CFeatureForm>(), &pattern);
    auto* f = dynamic_cast<CFeatureForm*>(o->GetFormEffect());
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(s.GetCurrentObject(), o);
    std::vector<CFeatureLineEditor*> sets = f->KeySets();
    ASSERT_GE(sets.size(), 4u); // the form lines and at least three keys

    CWnd canvas;
    ASSERT_TRUE(canvas.CreateEx(0, "AfxWnd", "canvas", WS_OVERLAPPED, 0, 0, 300, 300, nullptr, 0));
    // Takes out what creating the window has queued, so that the posted gesture is all that waits
    // there.
    PumpWaitingMessages();
    // A three-point line drawn on the canvas in the feature set.
    f->SetTransform(CObjectTransform());
    ::PostMessage(canvas.m_hWnd, WM_LBUTTONDOWN, 0, MAKELPARAM(40, 10));
    ::PostMessage(canvas.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(40, 40));
    ::PostMessage(canvas.m_hWnd, WM_LBUTTONDOWN, 0, MAKELPARAM(40, 40));
    ::PostMessage(canvas.m_hWnd, WM_RBUTTONDOWN, MK_CONTROL, MAKELPARAM(40, 40));
    // The whole gesture is queued before the call. The line starts at (10, 10), the clicks add
    // (40, 10) and (40, 40), and the right click with Control ends it as a closed line, which the
    // Tab-click further down relies on.
    f->TrackPreview(0, &canvas, 10, 10);
    ASSERT_EQ(f->FeatureLines().GetLineArray().size(), 1u);
    // Each key's set must have the same lines and points as the feature set, since playing blends
    // them point by point.
    for (CFeatureLineEditor* set : f->KeySets()) {
        ASSERT_EQ(set->GetLineArray().size(), 1u);
        EXPECT_EQ(set->GetLineArray()[0]->IsEqual(*f->FeatureLines().GetLineArray()[0]), 1);
    }

    // A short line is dropped everywhere.
    ::PostMessage(canvas.m_hWnd, WM_RBUTTONDOWN, 0, MAKELPARAM(100, 100));
    // The right click comes at the starting point itself, so the line never gets a second point
    // and the count stays at 1.
    f->TrackPreview(0, &canvas, 100, 100);
    for (CFeatureLineEditor* set : f->KeySets()) EXPECT_EQ(set->GetLineArray().size(), 1u);
    EXPECT_EQ(f->FeatureLines().GetLineArray().size(), 1u);

    // A Tab-click opens the (closed) line in every set with the same rotation.
    SetFeatureFormEditState(kFeatureModifyLines);
    f->GetListener().OnRedraw();
    ::PostMessage(canvas.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(40, 40));
    // The override stands in for the keyboard state and TearDown does not clear it, so it has to
    // be cleared right after the call.
    SetKeyStateOverride(VK_TAB, true);
    f->TrackPreview(0, &canvas, 40, 40);
    ClearKeyStateOverrides();
    const CFeatureLine& opened = *f->FeatureLines().GetLineArray()[0];
    EXPECT_EQ(opened.closed, 0);
    for (CFeatureLineEditor* set : f->KeySets()) {
        EXPECT_EQ(set->GetLineArray()[0]->closed, 0);
        // The closed flag alone would not do: a set opened at another point also has closed 0, but
        // its points run in another order.
        EXPECT_EQ(set->GetLineArray()[0]->IsEqual(opened), 1);
    }
    canvas.DestroyWindow();
    ResetMessageQueue();

    // Playing through the keys blends sets of one structure without a fault.
    for (int frame = 0; frame < 30; frame += 3) o->SetFrame(frame, 0);
    EXPECT_EQ(f->FormLines().GetLineArray().size(), 1u);
}

TEST_F(FeatureFormTest, MaskLinesAndTheEdge)
{
    // The image is 100 pixels wide, so the pixel (x, y) is at y * 100 + x. The line is a square
    // from 30 to 70 across and from 20 to 60 down.
    const RECT r{0, 0, 100, 80};
    CFeatureLineArray lines;
    auto add = [&](int mask) {
        auto l = std::make_unique<CFeatureLine>();
        l->closed = 1;
        l->mask = mask;
        for (CFPoint p : {CFPoint(30, 20), CFPoint(30, 60), CFPoint(70, 60), CFPoint(70, 20)}) l->points.Add(p);
        lines.push_back(std::move(l));
    };
    CArgbImage image;
    add(0);
    BuildFeatureMask(lines, r, 0, image);
    // The pixel (5, 5) lies outside the square and is visible all the same, because a line with
    // mask 0 does not mask.
    EXPECT_EQ(Alpha(image.pixels[5 * 100 + 5]), 255u); // no mask line: all visible
    lines.clear();
    add(1);
    BuildFeatureMask(lines, r, 0, image);
    EXPECT_EQ(Alpha(image.pixels[40 * 100 + 50]), 255u);
    // The same image has just been filled as all visible, so a zero here also shows that each
    // build writes the pixels outside the line anew.
    EXPECT_EQ(Alpha(image.pixels[40 * 100 + 10]), 0u);
    EXPECT_EQ(Alpha(image.pixels[40 * 100 + 29]), 0u);
    // With an edge of 10 the alpha rises across the outline at x = 30: pixel 25 is already above
    // 0, 30 is higher and 35 higher still. Pixel 50 is 20 away from the sides and stays at 255,
    // while with edge 0 pixel 29 was fully hidden.
    BuildFeatureMask(lines, r, 10, image);
    const DWORD outside = Alpha(image.pixels[40 * 100 + 25]);
    const DWORD edge = Alpha(image.pixels[40 * 100 + 30]);
    const DWORD inside = Alpha(image.pixels[40 * 100 + 35]);
    EXPECT_GT(outside, 0u);
    EXPECT_LT(outside, edge);
    EXPECT_LT(edge, inside);
    EXPECT_EQ(Alpha(image.pixels[40 * 100 + 50]), 255u);
}

TEST_F(FeatureFormTest, MaskedRendersAndWithoutMultitexturing)
{
    CFeatureForm* f = Setup();
    const RECT r = f->GetRect();
    const float cx = (r.left + r.right) / 2.0f, cy = (r.top + r.bottom) / 2.0f;
    // The cast gives both pointers one type, which a braced list in a range-for requires. The same
    // mask line goes into both sets, so the picture is masked but not deformed.
    for (CFeatureLineEditor* set : {&f->FeatureLines(), static_cast<CFeatureLineEditor*>(&f->FormLines())})
        AddLine(*set, {{cx - 30, cy - 25}, {cx - 30, cy + 25}, {cx + 30, cy + 25}, {cx + 30, cy - 25}}, 1, 1);
    f->SetMaskEdge(0);
    // The mask is rebuilt once the lines and the edge are in place, and before the render that is
    // to show them; a later change of the edge needs the same call again.
    f->RebuildMask();
    const std::vector<DWORD> hard = Render();
    // A picture pixel outside the mask shows the canvas background; one inside, the picture.
    const auto at = [](const std::vector<DWORD>& px, int x, int y) { return px[static_cast<size_t>(y * golden::kCanvasWidth + x)]; };
    // The mask reaches 30 to each side of the centre and 25 up and down. The first point, at (+36,
    // -28), lies outside it in both directions but still on the picture; the second, at (-20,
    // +15), lies inside.
    const int ox = golden::kCanvasWidth / 2 + 36, oy = golden::kCanvasHeight / 2 - 28;
    const int ix = golden::kCanvasWidth / 2 - 20, iy = golden::kCanvasHeight / 2 + 15;
    const DWORD background = at(hard, 2, 2);
    EXPECT_EQ(at(hard, ox, oy), background);
    EXPECT_NE(at(hard, ix, iy), background);
    EXPECT_TRUE(golden::MatchesGolden(kGoldens, "feature_form_mask_hard", hard, golden::kCanvasWidth, golden::kCanvasHeight));
    f->SetMaskEdge(10);
    f->RebuildMask();
    EXPECT_TRUE(golden::MatchesGolden(kGoldens, "feature_form_mask_edge10", Render(), golden::kCanvasWidth,
                                      golden::kCanvasHeight));
    // Ends the use of f and m_picture. cx and cy are plain numbers and serve again for the second
    // picture, which Setup places the same way.
    DestroyScene();

    // Without the entry points: the picture deforms and nothing is masked.
    SetMultitextureLookupFailsForTest(true);
    CFeatureForm* g = Setup();
    EXPECT_EQ(MultitextureLoaded(), 0);
    for (CFeatureLineEditor* set : {&g->FeatureLines(), static_cast<CFeatureLineEditor*>(&g->FormLines())})
        AddLine(*set, {{cx - 30, cy - 25}, {cx - 30, cy + 25}, {cx + 30, cy + 25}, {cx + 30, cy - 25}}, 1, 1);
    g->RebuildMask();
    const std::vector<DWORD> unmasked = Render();
    // The same point that showed the background under the mask now shows the picture.
    EXPECT_NE(at(unmasked, ox, oy), at(unmasked, 2, 2));
    // One form point goes 12 to the left while the feature set stays, so a changed render proves
    // that the deformation works without the mask.
    g->FormLines().GetLineArray()[0]->points[0].x -= 12.0f;
    EXPECT_FALSE(golden::MatchesRender(Render(), unmasked));
}

TEST_F(FeatureFormTest, EditingTheFeatureSetShowsTheObjectUndeformed)
{
    CFeatureForm* f = Setup();
    AddArrowLine(*f);
    f->FormLines().GetLineArray()[0]->points[1].y += 15.0f;
    // Copies, not references: the two heights differ by the 15 added above and are the expected
    // values below.
    const CFPoint feature = f->FeatureLines().GetLineArray()[0]->points[1];
    const CFPoint form = f->FormLines().GetLineArray()[0]->points[1];
    // The vertex of that point sits where the chosen set puts it.
    const auto vertexY = [&] {
        auto mesh = f->CreateMesh();
        const auto* m2 = dynamic_cast<const CMesh2D*>(mesh.get());
        for (int i = 0; i < m2->GetVertexCount(); ++i)
            if (std::fabs(m2->GetVertices()[i].position.x - feature.x) < 0.01f &&
                std::fabs(m2->GetVertices()[i].position.y - feature.y) < 20.0f)
                return m2->GetVertices()[i].position.y;
        return -1000.0f;
    };
    EXPECT_FLOAT_EQ(vertexY(), form.y);
    // The check above ran without a tool query and gave the form position. From here the query
    // answers 1, and the mesh follows the chosen set.
    SetFormEditToolQuery([] { return 1; });
    SetFeatureFormActiveSet(0);
    EXPECT_FLOAT_EQ(vertexY(), feature.y);
    SetFeatureFormActiveSet(1);
    EXPECT_FLOAT_EQ(vertexY(), form.y);
    // Off-screen renders always show the form lines.
    SetFeatureFormActiveSet(0);
    const std::vector<DWORD> rendered = Render();
    // The render is stored before PassThrough replaces the effect. It must differ from the plain
    // picture although the feature set is still the active one.
    EXPECT_FALSE(golden::MatchesRender(rendered, PassThrough()));
}

TEST_F(FeatureFormTest, StoredRecordOldBuildsAndDamagedKeys)
{
    CFeatureForm f;
    // The second points differ between the sets, so a load that mixed the two up would fail the
    // comparison of the form lines.
    AddLine(f.FeatureLines(), {{1, 2}, {3, 4}});
    AddLine(f.FormLines(), {{1, 2}, {5, 6}});
    f.SetMaskEdge(7);
    const std::vector<BYTE> bytes = StoreEffect(f);
    CFeatureForm loaded;
    LoadEffect(loaded, bytes);
    EXPECT_EQ(loaded.GetMaskEdge(), 7);
    EXPECT_EQ(loaded.FormLines().IsEqual(f.FormLines()), 1);

    // Build 25 has no edge field: the record ends after the form lines.
    std::vector<BYTE> old(bytes.begin(), bytes.end() - 4);
    CFeatureForm fromOld;
    {
        // The build number holds only for this block, so the rest of the test runs with the
        // current one again.
        CScopedFileBuild build(25);
        LoadEffect(fromOld, old);
    }
    // With no edge in the record the loaded effect has -1, the same value a new effect starts
    // with.
    EXPECT_EQ(fromOld.GetMaskEdge(), -1);
    EXPECT_EQ(fromOld.FormLines().GetLineArray().size(), 1u);

    // Keys of another structure than the sets (a hand-made file) draw and play undeformed.
    CScene& s = GoldenScene(10);
    m_picture = AddPicture(s, 10);
    m_picture->SetSelected(1);
    InOutPattern pattern;
    pattern.in = 3;
    pattern.out = 3;
    m_picture->SetFormEffect(std::make_unique<CFeatureForm>(), &pattern);
    auto* effect = dynamic_cast<CFeatureForm*>(m_picture->GetFormEffect());
    AddLine(effect->FeatureLines(), {{10, 10}, {20, 20}});
    AddLine(effect->FormLines(), {{10, 10}, {20, 20}});
    CEffectKeyTrack& track = *m_picture->GetKeySet().GetFormEffectTrack();
    ASSERT_GE(track.GetKeyCount(), 2);
    int k = 0;
    for (CFeatureLineEditor* key : effect->KeySets()) {
        // The form lines come with the keys in KeySets; they are skipped so that only the keys
        // lose the common structure.
        if (key == &effect->FormLines()) continue;
        // Key k gets k + 1 more lines of three points, while the sets hold one line of two. The
        // keys so differ from the sets and from one another, in the number of lines and of points.
        for (int extra = 0; extra <= k; ++extra) AddLine(*key, {{1, 1}, {2, 2}, {3, 3 + static_cast<float>(k)}});
        ++k;
    }
    // Goes through each frame, so that the frames between two keys, where unlike sets would be
    // blended, are drawn too.
    for (int frame = 0; frame < 10; ++frame) {
        m_picture->SetFrame(frame, 0);
        RenderFrame(s, frame);
    }
    effect->FeatureLines().Select(0, -1, 0);
    // The entry {5, 5} is put in by hand and goes past the single line of the feature and form
    // sets; deleting has to cope with it. The test passes by getting to its end.
    effect->Selection().push_back({5, 5});
    effect->DeleteSelectedEverywhere();
    SUCCEED();
}

TEST_F(FeatureFormTest, ThePageButtonsMakeOneUndoPairAndNotify)
{
    CScene& s = GoldenScene();
    // Selecting the ellipse makes it the scene's current object. CCountingPage stores the changed
    // settings in that object's key, without which the undo records would see no difference.
    CGraphObj* o = AddSelectedEllipse(s, 0, 10);
    o->SetFormEffect(std::make_unique<CFeatureForm>());
    auto* f = dynamic_cast<CFeatureForm*>(o->GetFormEffect());
    AddLine(f->FeatureLines(), {{1, 2}, {3, 4}});
    AddLine(f->FormLines(), {{1, 2}, {5, 6}});
    // The dialog contains custom controls, and their window classes must be registered before it
    // is created.
    RegisterCustomControls(nullptr);
    CCountingPage page;
    ASSERT_TRUE(page.CreateEx(0, "AfxWnd", "page", WS_OVERLAPPED, 0, 0, 300, 600, nullptr, 0));
    std::unique_ptr<CEffectSettingsDlg> dialog = f->CreateSettingsDialog(&page);
    ASSERT_NE(dialog, nullptr);
    // After the first reset the others find nothing to change: they record no step.
    for (auto [id, records] : {std::pair{CFeatureFormDlg::kResetDeform, 2}, {CFeatureFormDlg::kResetSelected, 0},
                               {CFeatureFormDlg::kDeletePoints, 0}}) {
        const int before = GetComandManager().GetUndoCount();
        const int changes = page.changes;
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
        EXPECT_EQ(GetComandManager().GetUndoCount(), before + records) << id;
        EXPECT_EQ(page.changes, changes + 1) << id;
    }
    // The form point (5, 6) is back at the feature set's (3, 4), so the two sets are equal again.
    EXPECT_EQ(static_cast<CFeatureLineEditor&>(f->FormLines()).IsEqual(f->FeatureLines()), 1);
    // The edge's range is 0 to 100.
    auto* edge = dynamic_cast<CSliderCtrlEdit*>(dialog->GetDlgItem(CFeatureFormDlg::kMaskEdge));
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->m_minimum, 0.0f);
    EXPECT_EQ(edge->m_maximum, 100.0f);
    float value = 12.0f;
    // The message carries a pointer to the local float. That works because SendMessage returns
    // only after the control has handled it; a posted message would outlive the variable. The
    // command below then tells the dialog that the change has ended.
    edge->SendMessage(SLM_VALUE, 0, reinterpret_cast<LPARAM>(&value));
    const int before = GetComandManager().GetUndoCount();
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(CFeatureFormDlg::kMaskEdge, CCN_ENDCHANGE), 0);
    EXPECT_EQ(f->GetMaskEdge(), 12);
    EXPECT_EQ(GetComandManager().GetUndoCount(), before + 2);
    // The dialog is a child of the page's window and goes first, while its parent still exists.
    dialog.reset();
    page.DestroyWindow();
}

// The radios read every control back, the mask edge with them: a new effect's edge of -1, shown as
// 0, stays -1, so choosing the line set to edit changes no saved byte and needs no step.
TEST_F(FeatureFormTest, TheRadiosLeaveANewEffectsMaskEdgeAsItWas)
{
    CScene& s = GoldenScene();
    CGraphObj* o = AddSelectedEllipse(s, 0, 10);
    o->SetFormEffect(std::make_unique<CFeatureForm>());
    auto* f = dynamic_cast<CFeatureForm*>(o->GetFormEffect());
    // Checked before the dialog exists, so that the same check after the clicks can blame only the
    // page.
    ASSERT_EQ(f->GetMaskEdge(), -1);
    RegisterCustomControls(nullptr);
    CCountingPage page;
    ASSERT_TRUE(page.CreateEx(0, "AfxWnd", "page", WS_OVERLAPPED, 0, 0, 300, 600, nullptr, 0));
    std::unique_ptr<CEffectSettingsDlg> dialog = f->CreateSettingsDialog(&page);
    ASSERT_NE(dialog, nullptr);
    for (int id : {CFeatureFormDlg::kFormSet, CFeatureFormDlg::kModifyLines, CFeatureFormDlg::kFeatureSet})
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    EXPECT_EQ(f->GetMaskEdge(), -1);
    SetFeatureFormActiveSet(0);
    SetFeatureFormEditState(0);
    dialog.reset();
    page.DestroyWindow();
}

// The template is wider than the effect page: on the page's width every control stays inside,
// and the help texts, wrapped into more lines, do not run into each other.
TEST_F(FeatureFormTest, ThePageFitsTheEffectPagesWidth)
{
    CScene& s = GoldenScene();
    CGraphObj* o = AddSelectedEllipse(s, 0, 10);
    o->SetFormEffect(std::make_unique<CFeatureForm>());
    RegisterCustomControls(nullptr);
    CCountingPage page;
    ASSERT_TRUE(page.CreateEx(0, "AfxWnd", "page", WS_OVERLAPPED, 0, 0, 400, 800, nullptr, 0));
    std::unique_ptr<CEffectSettingsDlg> dialog = o->GetFormEffect()->CreateSettingsDialog(&page);
    ASSERT_NE(dialog, nullptr);
    CRect full;
    dialog->GetClientRect(&full);
    // Multiplies before dividing, as 126 / 151 alone would be 0 in whole numbers. A client width
    // of 302 gives 252.
    const int narrow = full.Width() * 126 / 151;
    // The 40 extra pixels of height leave room below for the texts that need more lines at the
    // smaller width.
    dialog->MoveWindow(0, 0, narrow, full.Height() + 40, TRUE);
    std::vector<RECT> texts;
    for (CWnd* child : dialog->GetChildren()) {
        RECT r{};
        child->GetWindowRect(&r);
        // GetWindowRect gives screen coordinates, which can be compared with the width only after
        // this conversion.
        dialog->ScreenToClient(&r);
        EXPECT_LE(r.right, narrow) << child->GetDlgCtrlID();
        EXPECT_GE(r.left, 0) << child->GetDlgCtrlID();
        // Static texts share the id -1. Kept in 16 bits and not sign-extended it reads as 0xFFFF,
        // so both forms are accepted.
        if (child->GetDlgCtrlID() == -1 || child->GetDlgCtrlID() == 0xFFFF) texts.push_back(r);
    }
    std::sort(texts.begin(), texts.end(), [](const RECT& a, const RECT& b) { return a.top < b.top; });
    // Must stop the test with fewer than two texts, because size() - 2 is unsigned and would wrap
    // around below.
    ASSERT_GE(texts.size(), 2u);
    EXPECT_GE(texts.back().top, texts[texts.size() - 2].bottom);
    // The lowest text has to be taller than 34/236 of the full height, for example more than 68
    // pixels of 472, which shows that it did grow by wrapping.
    EXPECT_GT(texts.back().bottom - texts.back().top, full.Height() * 34 / 236);
    dialog.reset();
    page.DestroyWindow();
}

// A Morpher key whose own record names another effect is refused: stored under that id it would
// be read back as that effect's values and the project would never open again.
TEST(EffectKeyRecord, AValueNamingAnotherEffectThanItsKeyIsRefused)
{
    const struct {
        std::int32_t recordType;
        bool accepted;
    } cases[] = {{kMorpherTypeId, true}, {4, false}, {-1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.recordType);
        const std::vector<BYTE> bytes = StoreBytes([&](CArchive& ar) {
            // The words in order are the frame, the effect id of the key, the id the effect's own
            // record names, and its value. Only the third changes from case to case, so it alone
            // decides about the refusal.
            ar << std::int32_t{3} << std::int32_t{kMorpherTypeId} << c.recordType << 50.0f;
        });
        CEffectKeyValue value;
        bool threw = false;
        try {
            LoadBytes(bytes, [&](CArchive& ar) { value.Serialize(ar, &CreateFormEffectParams); });
        } catch (const CArchiveException&) {
            threw = true;
        }
        EXPECT_EQ(threw, !c.accepted);
        // A refused value may have been read in part, so its fields are looked at only after a
        // load that did not throw.
        if (c.accepted) {
            ASSERT_NE(value.params, nullptr);
            EXPECT_EQ(value.params->GetType(), kMorpherTypeId);
            EXPECT_EQ(value.frame, 3);
        }
    }
}

// Objects carrying either effect, with lines and keys, read back unchanged through the object
// record; VX_WRITE_FUZZ_SEEDS=<folder> writes them as seeds of the object fuzz target.
TEST_F(FeatureFormTest, ObjectsWithFeatureFormOrMorpherReadBackUnchanged)
{
    CScene& s = GoldenScene(20);
    for (int id : {kFeatureFormTypeId, kMorpherTypeId}) {
        CGraphObj* o = AddSelectedEllipse(s, 0, 20);
        InOutPattern pattern;
        pattern.in = 5;
        pattern.out = 5;
        o->SetFormEffect(CFormEffectRegistry::Instance().CreateEffect(id), &pattern);
        // One loop serves both effects: the registry makes the effect by its id, and the casts
        // decide which of the two blocks fills it.
        if (auto* f = dynamic_cast<CFeatureForm*>(o->GetFormEffect())) {
            for (CFeatureLineEditor* set : f->KeySets()) AddLine(*set, {{1, 2}, {20, 30}, {5, 25}}, 1, 1);
            // KeySets holds the form lines and the keys but not the feature lines, so these get
            // the same line separately. All sets thus keep one structure.
            AddLine(f->FeatureLines(), {{1, 2}, {20, 30}, {5, 25}}, 1, 1);
            f->SetMaskEdge(10);
        }
        if (auto* m = dynamic_cast<CMorpher*>(o->GetFormEffect())) {
            AddLine(m->SourceLines(), {{1, 2}, {20, 30}});
            AddLine(m->DestinationLines(), {{3, 4}, {22, 33}});
            m->SetWarpOnly(1);
        }
        const std::vector<BYTE> record = StoreObjectRecord(*o);
        std::unique_ptr<CGraphObj> read = LoadObjectRecord(record);
        ASSERT_NE(read, nullptr);
        ASSERT_NE(read->GetFormEffect(), nullptr);
        EXPECT_EQ(read->GetFormEffect()->GetType(), id);
        // The bytes are compared from the first reload on: what the reloaded object stores must
        // come out the same after one more load and store.
        const std::vector<BYTE> once = StoreObjectRecord(*read);
        std::unique_ptr<CGraphObj> again = LoadObjectRecord(once);
        ASSERT_NE(again, nullptr);
        // Comparing inside EXPECT_TRUE keeps a failure from printing both byte vectors; the id
        // tells which effect it was.
        EXPECT_TRUE(StoreObjectRecord(*again) == once) << id;
        WriteFuzzSeedIfAsked("Elipse_form_effect_" + std::to_string(id) + "_keys", record);
    }
}
