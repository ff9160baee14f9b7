// "Spray Light": its key, step and record, the rays from every outline point (closed back to the
// first point, any outline of two or more nodes), and the swatch that goes in at once.

#include "../../formfx/tests/EffectTestUtil.h"
#include "../../model/tests/SceneFixture.h"
#include "formfx/FormEffectRegistry.h"
#include "fx3d/SprayLightForm.h"
#include "fx3d/SprayLightRayMesh.h"
#include "geometry/ShapeSet.h"
#include "geometry/ShapeOutline.h"
#include "MeshViewFixture.h"
#include "model/Comandmanger.h"
#include "paint/FillStyle.h"
#include "panels/ColorNotify.h"
#include "panels/CustomControls.h"

#include <gtest/gtest.h>

#include <cmath>

// Follows the effect registered under key 22 from its parameters to its geometry and its settings
// page. The first test works on CSprayLightForm alone, the ray test feeds hand-made outlines to
// CSprayLightRayMesh and checks vertices and face indices, and the page test lets a swatch
// notification change an effect held by a scene object. Expected mesh sizes come from flattening
// the same outlines with FlattenBezierNodes, so they follow the flattening and are not fixed
// numbers.
TEST(SprayLightTest, RegistrationKeyStepAndRecord)
{
    const auto* info = CFormEffectRegistry::Instance().Lookup(22);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->name, "Spray Light");
    EXPECT_EQ(info->category, 3);
    CSprayLightForm spray;
    EXPECT_EQ(spray.HasStayOnly(), 0);
    EXPECT_EQ(spray.GetStepAxis(), 0);
    for (int kind : {0, 1, 2}) {
        spray.Params().longitude = 7.0f;
        spray.GetParams().SetPreset(kind);
        EXPECT_EQ(spray.Params().length, kind == 2 ? 100.0f : 0.0f) << kind;
        EXPECT_EQ(spray.Params().longitude, 0.0f);
    }
    // Longitude wraps only above 360.
    struct Step {
        float from, to;
    } steps[] = {{360.0f, 0.0f}, {359.5f, 0.0f}, {359.0f, 360.0f}, {90.0f, 91.0f}};
    for (const Step& s : steps) {
        spray.Params().longitude = s.from;
        spray.Step();
        EXPECT_EQ(spray.Params().longitude, s.to) << s.from;
    }
    spray.colour = 0x80112233u;
    spray.maxLength = 300.0f;
    spray.fadePoint = 0.5f;
    spray.Params().latitude = 45.0f;
    const std::vector<BYTE> record = StoreEffect(spray);
    ASSERT_EQ(record.size(), 20u);
    CSprayLightForm read;
    read.fadePoint = 0.7f;
    LoadEffect(read, record);
    EXPECT_EQ(read.colour, 0x80112233u);
    EXPECT_EQ(read.maxLength, 300.0f);
    EXPECT_EQ(read.Params().latitude, 45.0f);
    EXPECT_EQ(read.fadePoint, 0.01f);
    EXPECT_ANY_THROW(LoadEffect(read, std::vector<BYTE>(record.begin(), record.begin() + 12)));
}

// Supplies outlines built by hand, so the tests know which points the rays should start from.
class SprayLightRayTest : public MeshViewFixture {
protected:
    static void AddOutline(CShapeSet& set, std::initializer_list<CFPoint> points)
    {
        CShapeOutlineArray& outlines = set.GetOutlines();
        auto outline = std::make_unique<CShapeOutline>();
        outline->nodes = std::make_unique<CBezierNodeArray>();
        // All three points of the node coincide, which leaves the curve no handles to bend it: the
        // segments between nodes are straight.
        for (const CFPoint& p : points) outline->nodes->Add(CPathNode{p, p, p});
        outlines.Add(std::move(outline));
    }
};

// Each flattened point contributes three vertices (foot, tip and fade point) and four faces, and
// both outlines share one mesh, one after the other. The two-node outline is the smallest one that
// must still send rays.
TEST_F(SprayLightRayTest, EveryOutlinePointSendsAClosedRibbonOfRays)
{
    CShapeSet set;
    AddOutline(set, {{0, 0}, {20, 0}, {10, 15}});
    AddOutline(set, {{0, 0}, {5, 0}});
    CFPointArray triangle, pair;
    FlattenBezierNodes(*set.GetOutline(0).nodes, triangle);
    FlattenBezierNodes(*set.GetOutline(1).nodes, pair);
    // An empty result would let the loops below pass without checking anything and would make the
    // last index -1.
    ASSERT_GT(triangle.GetSize(), 0);
    const int points = triangle.GetSize() + pair.GetSize();
    struct Case {
        float length;
        float expectedRay;
    } cases[] = {{25.0f, 25.0f}, {0.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        CSprayLightRayMesh rays;
        rays.SetSize(40, 30);
        // The mesh is given a pointer, so the set has to stay alive until Build has run.
        rays.outline = &set;
        rays.rayLength = c.length;
        rays.Build();
        ASSERT_EQ(rays.GetVertexCount(), 3 * points);
        ASSERT_EQ(rays.GetFaceCount(), 4 * points);
        for (int j = 0; j < points; ++j) {
            // Vertices are grouped by point: point 2, for example, has its foot at 6, its tip at 7
            // and its fade point at 8.
            const CVertex3D& foot = rays.Vertex(3 * j);
            const CVertex3D& tip = rays.Vertex(3 * j + 1);
            const CVertex3D& fade = rays.Vertex(3 * j + 2);
            EXPECT_NEAR(foot.position.z, -rays.GetEyeDepth(), 1e-4f);
            // Latitude 0: straight at the viewer.
            EXPECT_NEAR(tip.position.z - foot.position.z, c.expectedRay, 1e-4f) << j;
            // The fade point sits at one hundredth of the ray: 0.25 in front of the foot for a
            // length of 25.
            EXPECT_NEAR(fade.position.z - foot.position.z, c.expectedRay * 0.01f, 1e-4f) << j;
            // The fourth component rises from 0 at the foot to 50/255, about 0.196, at the fade
            // point.
            EXPECT_NEAR(fade.normal.w, 0x32 / 255.0f, 1e-4f);
            EXPECT_EQ(foot.normal.w, 0.0f);
        }
    }
    // The triangle's last point is joined to its first.
    CSprayLightRayMesh rays;
    rays.SetSize(40, 30);
    rays.outline = &set;
    rays.Build();
    const int last = triangle.GetSize() - 1;
    // Four faces per point put the last point's first face at 4 * last. With three points that is
    // face 8, with indices 8, 6 and 0. Index 0 is the triangle's own first foot; simply counting
    // on would give 9, which belongs to the second outline.
    const CMeshFace& join = rays.Face(4 * last);
    EXPECT_EQ(join.indices[0], 3 * last + 2);
    EXPECT_EQ(join.indices[1], 3 * last);
    EXPECT_EQ(join.indices[2], 0);
}

class SprayLightPageTest : public SceneTest {};

// Unlike a slider, the swatch sends a single notification with no begin or end around it, so that
// one message must both change the effect and record the undo step.
TEST_F(SprayLightPageTest, ASwatchColourGoesInAtOnceAsOneUndoStep)
{
    RegisterCustomControls(nullptr);
    CScene& s = InitializedScene();
    CGraphObj* o = AddSelectedEllipse(s, 0, 10);
    o->SetFormEffect(CFormEffectRegistry::Instance().CreateEffect(22));
    auto* effect = dynamic_cast<CSprayLightForm*>(o->GetFormEffect());
    ASSERT_NE(effect, nullptr);
    CCountingPage page;
    ASSERT_TRUE(page.CreateEx(0, "AfxWnd", "effect page", WS_OVERLAPPED, 0, 0, 400, 500, nullptr, 0));
    std::unique_ptr<CEffectSettingsDlg> dialog = effect->CreateSettingsDialog(&page);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetTemplateId(), 1349);
    CWnd* swatch = dialog->GetDlgItem(CSprayLightDlg::kColour);
    ASSERT_NE(swatch, nullptr);
    CFillStyle fill;
    fill.type = CFillStyle::kColor;
    fill.color = 0x3200FF00u;
    // Gives the swatch its new fill before the undo list is cleared, so the counts below measure
    // the notification alone.
    swatch->SendMessage(1280, 1, reinterpret_cast<LPARAM>(&fill));
    GetComandManager().Clear();
    // The note names the control and the event but carries no colour. The dialog has to fetch the
    // fill from the swatch itself.
    NMHDR note{swatch->m_hWnd, static_cast<UINT_PTR>(CSprayLightDlg::kColour), NM_FILLCHANGE};
    dialog->SendMessage(WM_NOTIFY, CSprayLightDlg::kColour, reinterpret_cast<LPARAM>(&note));
    EXPECT_EQ(effect->colour, 0x3200FF00u);
    EXPECT_EQ(page.changes, 1);
    // The two entries form one undo step, the same pair a slider drag leaves.
    EXPECT_EQ(GetComandManager().GetUndoCount(), 2);
    // The dialog is a child of the page and is released before its parent window.
    dialog.reset();
    page.DestroyWindow();
}
