/*
 * Edits, stores and applies elliptical lenses. A press on the canvas reaches
 * CLensForm::TrackPreview, which picks or adds a lens and lets CLensRect::Track drag its
 * rectangle; each move marks the effect dirty and runs the change callback. CreateMesh bends a
 * copy of the lattice with every lens in list order, so the stored grid stays undeformed and
 * builds do not add up. The panel edits the same list through the selected index, which can
 * outlive its lens and is checked with HasValidSelection before use. Lens rectangles are in scene
 * coordinates, so mouse positions pass through the inverse view first.
 */
#include "formfx/LensForm.h"

#include "formfx/FormEffectRegistrar.h"
#include "formfx/MeshGrid.h"
#include "formfx/PatchMesh.h"
#include "geometry/OverlayDraw.h"
#include "geometry/ViewTransform.h"
#include "model/ObjectUndo.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"
#include "platform/MouseDragLoop.h"
#include "platform/WinApp.h"
#include "platform/WinUser.h"
#include "platform/Wnd.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr UINT kCreateLensCursor = 245;
constexpr DWORD kSelectedColour = 0xFFFF0000;
constexpr DWORD kOtherColour = 0xFF00FF00;
// Bytes of one stored lens: four floats and the kind.
constexpr std::size_t kLensBytes = 20;

std::unique_ptr<CEffectParams> CreateLensList()
{
    return std::make_unique<CLensList>();
}

const CFormEffectRegistrar<CLensForm> g_registrar(1, &CreateLensList);

// Null when params is of another type; each caller tests for that and then leaves its own list
// alone or reports inequality.
const CLensList* AsLenses(const CEffectParams& params)
{
    return dynamic_cast<const CLensList*>(&params);
}

CAffineMatrix InverseView()
{
    CAffineMatrix m;
    m.SetIdentity();
    GetViewTransform().GetInverseMatrix(m);
    return m;
}

// The casts cut toward zero, so scene positions are whole units: 12.8 becomes 12 and -0.5 becomes
// 0.
POINT ToScene(const CAffineMatrix& view, int x, int y)
{
    const CFPoint p = view.MapPointValue(CFPoint(static_cast<float>(x), static_cast<float>(y)));
    return POINT{static_cast<LONG>(p.x), static_cast<LONG>(p.y)};
}

void SetSystemCursor(UINT id)
{
    ::SetCursor(::LoadCursor(nullptr, id));
}
} // namespace

// ---- one lens ----

POINT CLensRect::Corner(int index) const
{
    const float x = (index == kTopLeft || index == kBottomLeft) ? rect.left : rect.right;
    const float y = (index == kTopLeft || index == kTopRight) ? rect.top : rect.bottom;
    return POINT{static_cast<LONG>(x), static_cast<LONG>(y)};
}

// Uses the matrix stored by SetViewMatrix, which therefore has to be set before Track; until then
// it is the identity.
POINT CLensRect::MapMouse(int x, int y) const
{
    return ToScene(m_view, x, y);
}

int CLensRect::HitTest(const POINT& p) const
{
    // The handle size is in view pixels, so it is divided by the zoom to compare in scene units: 4
    // pixels are 2 units at zoom 2. At zoom 8 the 0.5 is raised to 1, because p and the corners
    // are whole units.
    const float half = std::max(1.0f, static_cast<float>(handleSize) / GetViewTransform().GetZoom());
    const float px = static_cast<float>(p.x), py = static_cast<float>(p.y);
    // Corners go before the inside test, since their boxes overlap the rectangle. On a tiny lens
    // where several boxes cover p, the lowest index wins.
    for (int i = kTopLeft; i <= kBottomRight; ++i) {
        const POINT c = Corner(i);
        if (std::fabs(px - static_cast<float>(c.x)) <= half && std::fabs(py - static_cast<float>(c.y)) <= half) return i;
    }
    return rect.Contains(px, py) ? kInside : kOutside;
}

int CLensRect::OnSetCursor(CWnd*, const POINT& p)
{
    switch (HitTest(p)) {
    case kTopLeft:
    case kBottomRight: SetSystemCursor(IDC_SIZENWSE); return 1;
    case kTopRight:
    case kBottomLeft: SetSystemCursor(IDC_SIZENESW); return 1;
    case kInside: SetSystemCursor(IDC_SIZEALL); return 1;
    default: SetSystemCursor(IDC_ARROW); return 0;
    }
}

// Contains, the corner order and the half axes in ApplyLens rely on left <= right and top <=
// bottom.
void CLensRect::Normalize()
{
    if (rect.left > rect.right) std::swap(rect.left, rect.right);
    if (rect.top > rect.bottom) std::swap(rect.top, rect.bottom);
}

void CLensRect::DragTo(int zone, const POINT& q, const POINT& previous)
{
    const float x = static_cast<float>(q.x), y = static_cast<float>(q.y);
    switch (zone) {
    // Track passes this zone only while creating: the rectangle starts without size at the pressed
    // point, and its right and bottom edges follow the mouse.
    case kOutside:
        rect.right = x;
        rect.bottom = y;
        break;
    case kInside: {
        // The lens moves by the step since the last position, not to the mouse, so it keeps its
        // offset from the cursor. From (10, 10) to (13, 8) every x edge moves by 3 and every y
        // edge by -2.
        const float dx = static_cast<float>(q.x - previous.x), dy = static_cast<float>(q.y - previous.y);
        rect.left += dx;
        rect.right += dx;
        rect.top += dy;
        rect.bottom += dy;
        break;
    }
    case kTopLeft: rect.left = x; rect.top = y; break;
    case kTopRight: rect.right = x; rect.top = y; break;
    case kBottomLeft: rect.left = x; rect.bottom = y; break;
    case kBottomRight: rect.right = x; rect.bottom = y; break;
    default: break;
    }
    Normalize();
}

void CLensRect::Track(UINT, CWnd* canvas, int x, int y, int create, const std::function<void()>& changed)
{
    POINT previous = MapMouse(x, y);
    // The zone is fixed at the press and not tested again, so a fast move that leaves the handle
    // still drags the same part.
    const int zone = HitTest(previous);
    if (zone == kOutside) {
        if (!create) return;
        const float px = static_cast<float>(previous.x), py = static_cast<float>(previous.y);
        rect.Set(px, py, px, py);
    }
    TrackMouseMoves(canvas ? canvas->GetSafeHwnd() : nullptr, [&](int mx, int my) {
        const POINT q = MapMouse(mx, my);
        DragTo(zone, q, previous);
        // DragTo needs the old position for its step, so previous is updated only afterwards.
        previous = q;
        if (changed) changed();
    });
}

void CLensRect::Draw(DWORD colour) const
{
    // Drawn in canvas-window pixels: the corner boxes keep their size at every zoom.
    const CViewTransform& view = GetViewTransform();
    CAffineMatrix toView;
    toView.SetIdentity();
    view.GetMatrix(toView);
    const int half = handleSize / 2;
    for (int i = kTopLeft; i <= kBottomRight; ++i) {
        const POINT c = Corner(i);
        const CFPoint v = toView.MapPointValue(CFPoint(static_cast<float>(c.x), static_cast<float>(c.y)));
        const LONG x = static_cast<LONG>(v.x), y = static_cast<LONG>(v.y);
        // The first point is repeated to close the box.
        const POINT box[5] = {{x - half, y - half}, {x + half, y - half}, {x + half, y + half}, {x - half, y + half}, {x - half, y - half}};
        GLDrawPolyline(box, 5, colour);
    }
    const CFPoint a = toView.MapPointValue(CFPoint(static_cast<float>(Corner(kTopLeft).x), static_cast<float>(Corner(kTopLeft).y)));
    const CFPoint b = toView.MapPointValue(CFPoint(static_cast<float>(Corner(kBottomRight).x), static_cast<float>(Corner(kBottomRight).y)));
    GLFrameRect(RECT{static_cast<LONG>(a.x), static_cast<LONG>(a.y), static_cast<LONG>(b.x), static_cast<LONG>(b.y)}, colour, 0);
}

// Moves each point along its ray from the centre, leaving the direction unchanged. Points on or
// outside the ellipse stay put, and every kind other than kEnlarge shrinks.
void ApplyLens(std::vector<CFPoint>& points, const CFRect& rect, int kind)
{
    const CFPoint c = rect.GetCenter();
    const float a = rect.Width() / 2.0f, b = rect.Height() / 2.0f;
    for (CFPoint& p : points) {
        if (!rect.Contains(p.x, p.y)) continue;
        const CFPoint v = p - c;
        const float r = std::sqrt(v.x * v.x + v.y * v.y);
        // The centre has no direction and r is a divisor below; written as a negation, the test
        // skips NaN too.
        if (!(r > 1e-6f)) continue;
        const float ux = v.x / r, uy = v.y / r;
        // The distance from the centre to the ellipse along this ray. With a = 20 and b = 10 it is
        // 20 along x and 10 along y.
        const float R = a * b / std::sqrt(ux * ux * b * b + uy * uy * a * a);
        if (!(r < R)) continue;
        // r < R keeps both arguments between 0 and 1. The factor 2 / pi below scales the angle so
        // that the rim maps to itself and the picture does not tear there. A point at half of R
        // goes to two thirds of R when enlarging and to one third when shrinking.
        const float D = kind == CLensRect::kEnlarge ? std::acos(1.0f - r / R) : std::asin(r / R);
        p = c + v * (D * R * 0.6366198f / r);
    }
}

// ---- the lens list ----

void CLensList::Copy(const CEffectParams& other)
{
    if (const CLensList* source = AsLenses(other); source && source != this) lenses = source->lenses;
}

int CLensList::IsEqual(const CEffectParams& other) const
{
    const CLensList* source = AsLenses(other);
    if (!source || source->lenses.size() != lenses.size()) return 0;
    for (size_t i = 0; i < lenses.size(); ++i) {
        const CFRect& p = lenses[i].rect;
        const CFRect& q = source->lenses[i].rect;
        if (p.left != q.left || p.right != q.right || p.top != q.top || p.bottom != q.bottom) return 0;
    }
    return 1;
}

// Only rectangles are blended. A lens already in this list keeps its kind, and one added by the
// resize has kEnlarge. With t = 0.25 a left edge going from 10 to 30 stands at 15.
void CLensList::Tween(const CEffectParams& a, const CEffectParams& b, float t)
{
    const CLensList* la = AsLenses(a);
    const CLensList* lb = AsLenses(b);
    if (!la || !lb) return;
    lenses.resize(la->lenses.size());
    for (size_t i = 0; i < lenses.size(); ++i) {
        const CFRect& p = la->lenses[i].rect;
        // Past b's lenses a's rectangles stand.
        const CFRect& q = i < lb->lenses.size() ? lb->lenses[i].rect : p;
        CFRect& r = lenses[i].rect;
        r.left = p.left + (q.left - p.left) * t;
        r.right = p.right + (q.right - p.right) * t;
        r.top = p.top + (q.top - p.top) * t;
        r.bottom = p.bottom + (q.bottom - p.bottom) * t;
    }
}

void CLensList::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<int32_t>(lenses.size());
        // The reading loop below takes the fields in this same order; a change here must be made
        // there and in kLensBytes.
        for (const CLensRect& lens : lenses) ar << lens.rect.left << lens.rect.right << lens.rect.top << lens.rect.bottom << lens.kind;
        return;
    }
    const std::size_t count = ar.ReadInt32Count(kLensBytes);
    // Read into a separate list first, so an exception halfway leaves the current lenses
    // untouched.
    std::vector<CLensRect> read(count);
    for (CLensRect& lens : read) ar >> lens.rect.left >> lens.rect.right >> lens.rect.top >> lens.rect.bottom >> lens.kind;
    lenses = std::move(read);
}

// ---- the effect ----

CLensForm::CLensForm()
{
    Grid().H = kLatticeCount;
    Grid().V = kLatticeCount;
}

// The panel may outlive the effect, so it is detached here to keep it from using a dead pointer;
// its handlers accept having no effect.
CLensForm::~CLensForm()
{
    m_lenses.lenses.clear();
    if (CEffectSettingsDlg* dialog = GetSettingsDialog()) dialog->AttachEffect(nullptr);
}

std::unique_ptr<CEffectSettingsDlg> CLensForm::CreateSettingsDialog(CWnd* parent)
{
    auto dialog = std::make_unique<CLensFormPanel>();
    // If the page cannot be created, the unique_ptr frees the panel and the caller gets null.
    if (!dialog->CreatePage(parent)) return nullptr;
    dialog->AttachEffect(this);
    return dialog;
}

// Only a grid without points gets the fixed counts again; one that has points keeps its own and is
// carried to the new rectangle.
void CLensForm::SetRect(const RECT& rect)
{
    if (!Grid().HasPoints()) {
        Grid().H = kLatticeCount;
        Grid().V = kLatticeCount;
    }
    CarryGridToRect(rect);
}

int CLensForm::TrackPreview(UINT flags, CWnd* canvas, int x, int y)
{
    const CAffineMatrix view = InverseView();
    const POINT p = ToScene(view, x, y);
    const auto changed = [this] {
        SetDirty(1);
        Changed();
    };
    bool inside = false;
    // A corner hit ends the search at once, while an inside hit only records the lens and goes on.
    // So a later lens's corner beats an earlier lens's inside, and among overlapping lenses the
    // last one, drawn on top, is moved: if lenses 0 and 2 contain p, 2 is selected.
    for (size_t i = 0; i < m_lenses.lenses.size(); ++i) {
        CLensRect& lens = m_lenses.lenses[i];
        const int zone = lens.HitTest(p);
        if (zone == CLensRect::kOutside) continue;
        m_selected = static_cast<int>(i);
        if (zone != CLensRect::kInside) {
            lens.SetViewMatrix(view);
            lens.Track(flags, canvas, x, y, 0, changed);
            return 1;
        }
        inside = true;
    }
    if (inside && HasValidSelection()) {
        CLensRect& lens = m_lenses.lenses[static_cast<size_t>(m_selected)];
        lens.SetViewMatrix(view);
        // The lens is a reference into the vector, so nothing called during the drag may add or
        // erase lenses.
        lens.Track(flags, canvas, x, y, 0, changed);
        return 1;
    }
    CLensRect lens;
    // A new lens takes the kind of the selected one, or enlarges when none is selected.
    lens.kind = HasValidSelection() ? m_lenses.lenses[static_cast<size_t>(m_selected)].kind : CLensRect::kEnlarge;
    m_lenses.lenses.push_back(lens);
    if (CEffectSettingsDlg* panel = GetSettingsDialog(); panel && panel->GetSafeHwnd()) panel->NotifyPage(EFFECTNOTIFY_RESET_KEYS);
    // Taken only after push_back, which may reallocate the vector and void earlier references.
    CLensRect& added = m_lenses.lenses.back();
    added.SetViewMatrix(view);
    added.Track(flags, canvas, x, y, 1, changed);
    SetDirty(1);
    return 1;
}

int CLensForm::OnSetCursor(CWnd* canvas, const POINT& point)
{
    // The zone tests work in scene units, so the point is converted before the lenses see it.
    const POINT p = ToScene(InverseView(), point.x, point.y);
    for (CLensRect& lens : m_lenses.lenses)
        if (lens.OnSetCursor(canvas, p)) return 1;
    // Each missed lens has set the arrow by now; this replaces it with the creation cursor, or the
    // arrow again if that fails to load.
    HCURSOR cursor = ::LoadCursor(AfxGetInstanceHandle(), kCreateLensCursor);
    ::SetCursor(cursor ? cursor : ::LoadCursor(nullptr, IDC_ARROW));
    return 1;
}

void CLensForm::DrawEditOverlay()
{
    for (size_t i = 0; i < m_lenses.lenses.size(); ++i)
        m_lenses.lenses[i].Draw(static_cast<int>(i) == m_selected ? kSelectedColour : kOtherColour);
}

void CLensForm::Serialize(CArchive& ar)
{
    CMeshFormEffect::Serialize(ar);
    m_lenses.Serialize(ar);
    // A mesh built before loading no longer matches the lattice and lenses just read.
    if (!ar.IsStoring()) SetDirty(1);
}

// Takes the lattice to scene space, where the rectangles live, and back to local coordinates. Each
// lens acts on the points as the previous one left them, so the list order matters where lenses
// overlap.
std::vector<CFPoint> CLensForm::DeformedLattice() const
{
    std::vector<CFPoint> points = Grid().points;
    CAffineMatrix local;
    local.SetIdentity();
    m_transform.GetLocalMatrix(local);
    CAffineMatrix back = local;
    const bool invertible = back.Invert() != 0;
    for (CFPoint& p : points) p = local.MapPointValue(p);
    for (const CLensRect& lens : m_lenses.lenses) {
        // A copy is widened, so the stored rectangle stays as drawn. Without this, a zero half
        // axis could make ApplyLens divide zero by zero.
        CFRect r = lens.rect;
        // A lens without width or height acts as one unit wide or high.
        if (r.right - r.left < 1.0f) r.right = r.left + 1.0f;
        if (r.bottom - r.top < 1.0f) r.bottom = r.top + 1.0f;
        ApplyLens(points, r, lens.kind);
    }
    // Without an inverse the scene points cannot be taken back to local coordinates, so the
    // undeformed lattice is returned.
    if (invertible)
        for (CFPoint& p : points) p = back.MapPointValue(p);
    else
        points = Grid().points;
    return points;
}

std::unique_ptr<CMesh> CLensForm::CreateMesh()
{
    m_mesh.reset();
    if (!Grid().HasPoints()) SetRect(m_rect);
    const std::vector<CFPoint> points = DeformedLattice();
    auto mesh = std::make_unique<CPatchMesh>();
    mesh->SetLattice(points.data(), Grid().H, Grid().V);
    mesh->SetKnots(m_uKnots, m_vKnots);
    mesh->SetTextureRange(m_uMin, m_uMax, m_vMin, m_vMax);
    if (!mesh->Build()) return nullptr;
    return mesh;
}

// ---- the panel ----

CLensForm* CLensFormPanel::Effect() const
{
    return dynamic_cast<CLensForm*>(GetEffect());
}

// Shows the selected lens's kind, or enlarge without a valid selection. The member is set even
// when the page has no window yet.
void CLensFormPanel::UpdateFromEffect()
{
    CLensForm* effect = Effect();
    if (!effect) return;
    m_kind = effect->HasValidSelection() ? effect->Lenses().lenses[static_cast<size_t>(effect->GetSelected())].kind : 0;
    if (GetSafeHwnd()) UpdateData(FALSE);
}

void CLensFormPanel::DoDataExchange(CDataExchange* dx)
{
    CEffectSettingsDlg::DoDataExchange(dx);
    // kEnlarge here is the control id 653 of the first radio button, not the lens kind. The
    // exchanged value is the button's index in its group, so the button order must match
    // CLensRect::Kind: 0 enlarges, 1 shrinks.
    DDX_Radio(dx, kEnlarge, m_kind);
}

void CLensFormPanel::OnKind()
{
    CLensForm* effect = Effect();
    UpdateData(TRUE);
    // Without a valid selection there is no lens to change: no undo step either.
    if (!effect || !effect->HasValidSelection()) return;
    // The undo state is saved before the change and recorded after the notification; the delete
    // handlers keep the same order.
    SaveUndoOfSelectedObject();
    effect->Lenses().lenses[static_cast<size_t>(effect->GetSelected())].kind = m_kind;
    effect->SetDirty(1);
    NotifyPage(EFFECTNOTIFY_CHANGED);
    RecordCurrentObjectUndo();
}

void CLensFormPanel::OnDeleteSelected()
{
    CLensForm* effect = Effect();
    if (!effect || !effect->HasValidSelection()) return;
    SaveUndoOfSelectedObject();
    auto& lenses = effect->Lenses().lenses;
    // The selected index is not changed, so it now names the lens that followed. Deleting index 1
    // of three selects the old third; deleting the last leaves the selection invalid.
    lenses.erase(lenses.begin() + effect->GetSelected());
    effect->SetDirty(1);
    NotifyPage(EFFECTNOTIFY_RESET_KEYS);
    RecordCurrentObjectUndo();
}

void CLensFormPanel::OnDeleteAll()
{
    CLensForm* effect = Effect();
    if (!effect) return;
    SaveUndoOfSelectedObject();
    // The selected index stays, but with an empty list HasValidSelection is false for every value.
    effect->Lenses().lenses.clear();
    effect->SetDirty(1);
    NotifyPage(EFFECTNOTIFY_RESET_KEYS);
    RecordCurrentObjectUndo();
}

BOOL CLensFormPanel::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case kEnlarge:
        case kShrink: OnKind(); return TRUE;
        case kDeleteSelected: OnDeleteSelected(); return TRUE;
        case kDeleteAll: OnDeleteAll(); return TRUE;
        default: break;
        }
    }
    return CEffectSettingsDlg::OnCommand(wParam, lParam);
}
