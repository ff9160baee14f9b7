/*
 * Warps a picture through a lattice that the user shapes with one of two editors, chosen by
 * m_editMode. The editors hold points of their own: LoadEditors hands them the lattice after a
 * reset, while TrackPreview and OnGridChanged bring edited points back. CreateMesh builds the
 * patch mesh from the lattice alone. The parameter classes wrap a whole CGridForm, so copying,
 * comparing and tweening work alike on a live effect and on a stored key, which owns a form of its
 * own.
 */
#include "formfx/GridForm.h"

#include "formfx/FormEffectRegistrar.h"
#include "formfx/PatchMesh.h"
#include "platform/Archive.h"
#include "platform/Profile.h"
#include "platform/WinApp.h"
#include "platform/WinUser.h"
#include "platform/Wnd.h"

#include <algorithm>

namespace {
constexpr int kGridCountMin = 4;
constexpr int kGridCountMax = 20;
constexpr UINT kHandleCursor = 112;

std::unique_ptr<CEffectParams> CreateGridFormParams()
{
    return std::make_unique<CGridFormKey>();
}

const CFormEffectRegistrar<CGridForm> g_registrar(1, &CreateGridFormParams);

// Gives null for parameters of another effect class; Copy and Tween then do nothing and IsEqual
// answers 0.
CGridForm* FormOf(const CEffectParams& params)
{
    const auto* value = dynamic_cast<const CGridFormParams*>(&params);
    return value ? value->Form() : nullptr;
}
} // namespace

void GetGridFormCountProfile(int32_t& h, int32_t& v)
{
    // A stored count outside 4 to 20 is pulled to the nearer end: 2 becomes 4, and 50 becomes 20.
    h = std::clamp(GetAppProfile().GetProfileInt("Grid Form", "H Count", 10), kGridCountMin, kGridCountMax);
    v = std::clamp(GetAppProfile().GetProfileInt("Grid Form", "V Count", 10), kGridCountMin, kGridCountMax);
}

std::unique_ptr<CEffectParams> CGridFormParams::Create() const
{
    return std::make_unique<CGridFormKey>();
}

void CGridFormParams::Copy(const CEffectParams& other)
{
    CGridForm* source = FormOf(other);
    if (!source || source == m_form) return;
    m_form->GridParams().Copy(source->GridParams());
    m_form->PointEditor().Assign(source->PointEditor());
    m_form->SetDirty(1);
}

int CGridFormParams::IsEqual(const CEffectParams& other) const
{
    CGridForm* source = FormOf(other);
    if (!source) return 0;
    // The shape editor is not part of a key (a copy leaves it be): the lattice and the point
    // editors decide.
    return m_form->GridParams().IsEqual(source->GridParams()) && m_form->PointEditor().IsEqual(source->PointEditor()) ? 1 : 0;
}

void CGridFormParams::Tween(const CEffectParams& a, const CEffectParams& b, float t)
{
    CGridForm* fa = FormOf(a);
    CGridForm* fb = FormOf(b);
    if (!fa || !fb) return;
    m_form->GridParams().Tween(fa->GridParams(), fb->GridParams(), t);
    m_form->PointEditor().Tween(fa->PointEditor(), fb->PointEditor(), t);
    m_form->SetDirty(1);
}

void CGridFormParams::Serialize(CArchive& ar)
{
    m_form->Serialize(ar);
}

CGridFormKey::CGridFormKey() : CGridFormParams(nullptr), m_own(std::make_unique<CGridForm>())
{
    // The base part is constructed before m_own exists, so it starts with null and receives the
    // pointer only here.
    m_form = m_own.get();
}

CGridFormKey::~CGridFormKey() = default;

CGridForm::CGridForm()
{
    m_shapeEditor.SetOwner(this);
    m_shapeEditor.SetClampingOff(0);
    m_shapeEditor.SetBorderRule(1);
    m_pointEditor.SetOwner(this);
    m_pointEditor.SetClampingOff(1);
    m_pointEditor.SetBorderRule(0);
    // Sets the counts without making points; TrackPreview and CreateMesh call SetRect when they
    // find none.
    GetGridFormCountProfile(Grid().H, Grid().V);
}

CGridForm::~CGridForm()
{
    // An open dialog would otherwise keep pointing at a destroyed effect.
    if (CEffectSettingsDlg* dialog = GetSettingsDialog()) dialog->AttachEffect(nullptr);
}

std::unique_ptr<CEffectSettingsDlg> CGridForm::CreateSettingsDialog(CWnd* parent)
{
    return MakeSettingsPanel(*this, parent);
}

void CGridForm::LoadEditors()
{
    m_shapeEditor.SetPoints(Grid().points.data(), Grid().H, Grid().V);
    m_pointEditor.SetPoints(Grid().points.data(), Grid().H, Grid().V);
}

void CGridForm::SetRect(const RECT& rect)
{
    // The old rectangle and the presence of points are noted before the carry, because the choice
    // below depends on the state before it.
    const RECT old = m_rect;
    const bool had = Grid().HasPoints();
    CarryGridToRect(rect);
    m_shapeEditor.SetRect(rect);
    m_pointEditor.SetRect(rect);
    // Without earlier points or an earlier area there is nothing to map from, so both editors
    // start afresh from the lattice.
    if (!had || old.right <= old.left || old.bottom <= old.top) {
        LoadEditors();
        return;
    }
    // The editors' own points ride along with the lattice.
    for (CGridPointEditor* editor : {&m_shapeEditor, &m_pointEditor}) {
        int h = 0, v = 0;
        std::vector<CFPoint> points = editor->GetPoints(h, v);
        if (points.empty() || !CarryLattice(points, old, rect)) continue;
        editor->SetPoints(points.data(), h, v);
    }
}

void CGridForm::SetTransform(const CObjectTransform& transform)
{
    CMeshFormEffect::SetTransform(transform);
    m_shapeEditor.SetTransform(transform);
    m_pointEditor.SetTransform(transform);
}

int CGridForm::TrackPreview(UINT flags, CWnd* canvas, int x, int y)
{
    if (!Grid().HasPoints()) SetRect(m_rect);
    m_pointEditor.SetSelectionMode(m_selectionMode);
    m_pointEditor.SetTransformMode(m_transformMode);
    if (m_editMode == 1) {
        // The point editor begins each stroke from the current lattice. Nothing is read back in
        // this branch; in this mode OnGridChanged is what moves the points into the lattice.
        m_pointEditor.SetPoints(Grid().points.data(), Grid().H, Grid().V);
        m_pointEditor.Track(flags, canvas, x, y);
        return 1;
    }
    m_shapeEditor.SetRect(m_rect);
    m_shapeEditor.Track(flags, canvas, x, y);
    int h = 0, v = 0;
    Grid().points = m_shapeEditor.GetPoints(h, v);
    SetDirty(1);
    return 1;
}

int CGridForm::OnSetCursor(CWnd*, const POINT& point)
{
    // The hit test works in local coordinates, so the canvas position is mapped back first.
    const POINT p = m_transform.MapPoint(point, true);
    int row = -1, column = -1;
    const int zone = m_pointEditor.HitTest(p, row, column);
    HCURSOR cursor = nullptr;
    if (zone == CGridPointEditor::kZonePoint || zone == CGridPointEditor::kZonePivot)
        cursor = ::LoadCursor(AfxGetInstanceHandle(), kHandleCursor);
    ::SetCursor(cursor ? cursor : ::LoadCursor(nullptr, IDC_ARROW));
    return 1;
}

void CGridForm::DrawEditOverlay()
{
    if (m_editMode == 1) m_pointEditor.Draw();
    else m_shapeEditor.Draw();
}

void CGridForm::Serialize(CArchive& ar)
{
    CMeshFormEffect::Serialize(ar);
    // The base record, shape editor and point editor follow one another in the file, and this
    // order is the format for reading and writing alike.
    m_shapeEditor.Serialize(ar);
    m_pointEditor.Serialize(ar);
    // A mesh built before loading no longer matches the lattice just read.
    if (!ar.IsStoring()) SetDirty(1);
}

std::unique_ptr<CMesh> CGridForm::CreateMesh()
{
    m_mesh.reset();
    if (!Grid().HasPoints()) SetRect(m_rect);
    auto mesh = std::make_unique<CPatchMesh>();
    mesh->SetLattice(Grid().points.data(), Grid().H, Grid().V);
    mesh->SetKnots(m_uKnots, m_vKnots);
    mesh->SetTextureRange(m_uMin, m_uMax, m_vMin, m_vMax);
    if (!mesh->Build()) return nullptr;
    return mesh;
}

void CGridForm::OnGridChanged()
{
    int h = 0, v = 0;
    if (m_editMode == 1) {
        Grid().points = m_pointEditor.GetPoints(h, v);
    } else {
        Grid().points = m_shapeEditor.GetPoints(h, v);
        // A shape edit is passed on to the point editor, so that switching modes continues from
        // the same form. A point edit is not passed to the shape editor.
        m_pointEditor.SetPoints(Grid().points.data(), h, v);
    }
    Grid().H = h;
    Grid().V = v;
    SetDirty(1);
}

void CGridForm::EnsureGridCount(int32_t h, int32_t v)
{
    // Equal counts must leave early, because ResetGrid discards the user's edits: asking for 10 by
    // 10 again keeps them, while 12 by 10 starts over.
    if (Grid().H == h && Grid().V == v) return;
    Grid().H = h;
    Grid().V = v;
    ResetGrid();
}

void CGridForm::ResetGrid()
{
    CMeshFormEffect::ResetGrid();
    // Comes after the base reset, so that the editors receive the new points and not the old ones.
    LoadEditors();
    SetDirty(1);
}
