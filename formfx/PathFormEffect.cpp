/*
 * Lays the object's image as a band along a Bezier path and lets the user edit that path on the
 * canvas. Both sides start from the nodes in the key: ControlPolygon lines them up as curve
 * points, which CreateMesh measures, cuts to the stretch the image covers and passes to
 * BuildStrip. Editing works on a separate path object in canvas coordinates, filled through the
 * object's transform; TrackPreview writes its result back through the inverse. While a drag runs,
 * m_editing keeps the overlay and cursor code from reloading that object from the key.
 */
#include "formfx/PathFormEffect.h"

#include "formfx/EffectSettingsDlg.h"
#include "formfx/FormEffectRegistrar.h"
#include "formfx/PathStripMesh.h"
#include "geometry/AffineMatrix.h"
#include "geometry/EditablePath.h"
#include "geometry/PathLength.h"
#include "platform/Archive.h"
#include "platform/Messages.h"
#include "platform/WinApp.h"
#include "platform/Wnd.h"

#include <algorithm>

namespace {

const CFormEffectRegistrar<CPathFormEffect> g_registrar(1, &CPathFormParams::CreateDefault);

PathFormDialogFactory g_dialogFactory = nullptr;

// The editable path's changes show at once: the canvas paints again.
void RepaintCanvas(CWnd* canvas)
{
    if (canvas && canvas->GetSafeHwnd()) canvas->Invalidate(FALSE);
}

// Both handles sit on the node itself, so the curve between two such nodes is a straight line.
CPathNode StraightNode(float x, float y)
{
    CPathNode node;
    node.point = node.control1 = node.control2 = CFPoint(x, y);
    node.smooth = 1;
    node.selected = 0;
    return node;
}

// When the cursor cannot be loaded, the one in use stays.
void SetCursorResource(UINT id)
{
    if (HCURSOR cursor = ::LoadCursor(AfxGetInstanceHandle(), id)) ::SetCursor(cursor);
}

} // namespace

void SetPathFormDialogFactory(PathFormDialogFactory factory)
{
    g_dialogFactory = factory;
}

CPathFormEffect::CPathFormEffect() = default;
CPathFormEffect::~CPathFormEffect() = default;

// Returns null when no factory is installed or the page cannot be created; in the latter case the
// dialog is destroyed on return. The effect is attached only once the page exists.
std::unique_ptr<CEffectSettingsDlg> CPathFormEffect::CreateSettingsDialog(CWnd* parent)
{
    if (!g_dialogFactory) return nullptr;
    auto dialog = g_dialogFactory();
    if (!dialog || !dialog->CreatePage(parent)) return nullptr;
    dialog->AttachEffect(this);
    return dialog;
}

void CPathFormEffect::SetRect(const RECT& rect)
{
    CFormEffect::SetRect(rect);
    CBezierNodeArray& nodes = m_params.Key().nodes;
    // An object may hand over its rectangle before its texture exists: a path seeded from that
    // empty rectangle would be a point for good, and the picture would vanish.
    if (nodes.GetSize() > 1 || rect.right <= rect.left) return;
    // Dividing as float keeps the half of an odd sum: top 0 and bottom 101 give 50.5.
    const float middle = static_cast<float>(rect.top + rect.bottom) / 2.0f;
    nodes.Add(StraightNode(static_cast<float>(rect.left), middle));
    nodes.Add(StraightNode(static_cast<float>(rect.right), middle));
}

void CPathFormEffect::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<int32_t>(m_closed) << static_cast<int32_t>(m_toolMode) << static_cast<int32_t>(m_fullFill);
        m_params.Serialize(ar);
        return;
    }
    // Read into locals first, so that an exception while the parameters load leaves these three
    // fields as they were. The order must match the storing branch.
    int32_t closed = 0, toolMode = 0, fullFill = 0;
    ar >> closed >> toolMode >> fullFill;
    m_params.Serialize(ar);
    m_closed = closed;
    m_toolMode = toolMode;
    m_fullFill = fullFill;
}

// Each segment adds its start node, that node's control2 and the next node's control1; one end
// point closes the list. Three nodes give 2 segments and 7 points when open, 3 segments and 10
// points when closed. Fewer than two nodes give null and a count of 0.
std::unique_ptr<CFPoint[]> CPathFormEffect::ControlPolygon(int& count) const
{
    const CBezierNodeArray& nodes = m_params.Key().nodes;
    const int c = nodes.GetSize();
    const int m = c < 2 ? 0 : (m_closed ? c : c - 1);
    count = m > 0 ? 3 * m + 1 : 0;
    if (m == 0) return nullptr;
    auto points = std::make_unique<CFPoint[]>(static_cast<std::size_t>(count));
    for (int i = 0; i < m; ++i) {
        points[3 * i] = nodes[i].point;
        points[3 * i + 1] = nodes[i].control2;
        // The modulo leads a closed path's last segment back to node 0.
        points[3 * i + 2] = nodes[(i + 1) % c].control1;
    }
    points[3 * m] = m_closed ? nodes[0].point : nodes[c - 1].point;
    return points;
}

std::unique_ptr<CMesh2D> CPathFormEffect::BuildStrip(const CFPoint* points, int count, float uMin, float uMax) const
{
    // The strip nudges handles that sit on their node, so it works on its own copy.
    auto copy = std::make_unique<CFPoint[]>(static_cast<std::size_t>(std::max(count, 1)));
    std::copy(points, points + count, copy.get());
    auto strip = std::make_unique<CPathStripMesh>();
    // Half the image's height goes to the strip: a rectangle 100 high passes 50.
    strip->SetPath(copy.get(), count, static_cast<float>(m_rect.bottom - m_rect.top) * 0.5f);
    strip->Build(uMin, uMax, m_vMin, m_vMax);
    // The copy dies when this function returns, so the strip must let go of it first.
    strip->SetPath(nullptr, 0, 0.0f);
    return strip;
}

std::unique_ptr<CMesh> CPathFormEffect::CreateMesh()
{
    m_mesh.reset();
    m_coverage = Coverage();
    int n = 0;
    const std::unique_ptr<CFPoint[]> polygon = ControlPolygon(n);
    // A path of fewer than two nodes has no segment to lay the image along.
    if (!polygon) return std::make_unique<CMesh2D>();

    const float length = PathLength(polygon.get(), n);
    const int width = m_rect.right - m_rect.left;
    // An image without width covers the whole path rather than dividing by zero.
    float h = width > 0 ? length / static_cast<float>(width) : 1.0f;
    // From here h is the path's length in image widths, at least 1: on a shorter path, or with
    // full fill, the image is fitted to the path's whole length.
    if (h < 1.0f || m_fullFill) h = 1.0f;
    const float p = m_params.Key().position * 0.01f;

    Coverage& cov = m_coverage;
    cov.whole = false;
    if (m_closed) {
        // On a closed path the position marks where the image ends. With h = 4 the image takes a
        // quarter of the path, so p = 0.5 covers 0.25 to 0.5.
        if (p > 1.0f / h && h > 1.0f) {
            cov.start = p - 1.0f / h;
            cov.end = p;
        } else {
            // The start falls before the path's own start and is moved up by one full turn: h = 4
            // and p = 0.1 give start 0.85 and end 0.1.
            cov.start = p + 1.0f - 1.0f / h;
            cov.end = p;
            cov.wrapped = true;
        }
    } else if (h <= 1.0f) {
        cov.whole = true;
    } else {
        // On an open path the image slides only over the length it leaves free, so it never runs
        // past the end: h = 4 and p = 0.5 give 0.375 to 0.625.
        cov.start = p * (1.0f - 1.0f / h);
        cov.end = cov.start + 1.0f / h;
    }
    if (cov.start == 0.0f && cov.end == 1.0f) cov.whole = true;
    if (cov.whole) {
        cov.start = 0.0f;
        cov.end = 1.0f;
        cov.wrapped = false;
        return BuildStrip(polygon.get(), n, m_uMin, m_uMax);
    }

    std::unique_ptr<CFPoint[]> before, after;
    int beforeCount = 0, afterCount = 0;
    SplitPathAtLength(polygon.get(), n, cov.start, before, beforeCount, after, afterCount);
    if (!cov.wrapped && cov.start < cov.end) {
        const float rest = 1.0f - cov.start;
        // The second cut works on the part after start, so the share is taken of that remainder:
        // 0.375 to 0.625 is 0.25 of 0.625, or 0.4.
        const float share = rest > 0.0f ? (cov.end - cov.start) / rest : 1.0f;
        std::unique_ptr<CFPoint[]> part, unused;
        int partCount = 0, unusedCount = 0;
        SplitPathAtLength(after.get(), afterCount, share, part, partCount, unused, unusedCount);
        return BuildStrip(part.get(), partCount, m_uMin, m_uMax);
    }

    // The image's first share F lies on the path after start, the rest on the path before end.
    cov.wrapped = true;
    const float tail = 1.0f - cov.start;
    const float total = tail + cov.end;
    // Start 0.85 and end 0.1 leave 0.15 before the seam and 0.1 after it, so the share is 0.15 /
    // 0.25 = 0.6; with u from 0 to 1 the texture is split at 0.6.
    cov.share = total != 0.0f ? tail / total : 1.0f;
    const float uSplit = m_uMin + (m_uMax - m_uMin) * cov.share;
    std::unique_ptr<CFPoint[]> head, unused;
    int headCount = 0, unusedCount = 0;
    SplitPathAtLength(polygon.get(), n, cov.end, head, headCount, unused, unusedCount);
    const std::unique_ptr<CMesh2D> first = BuildStrip(after.get(), afterCount, m_uMin, uSplit);
    const std::unique_ptr<CMesh2D> second = BuildStrip(head.get(), headCount, uSplit, m_uMax);

    const int v1 = first->GetVertexCount(), v2 = second->GetVertexCount();
    const int t1 = first->GetTriangleCount(), t2 = second->GetTriangleCount();
    auto vertices = std::make_unique<CMeshVertex2D[]>(static_cast<std::size_t>(std::max(v1 + v2, 1)));
    std::copy(first->GetVertices(), first->GetVertices() + v1, vertices.get());
    std::copy(second->GetVertices(), second->GetVertices() + v2, vertices.get() + v1);
    auto triangles = std::make_unique<uint32_t[]>(static_cast<std::size_t>(std::max(3 * (t1 + t2), 1)));
    std::copy(first->GetTriangles(), first->GetTriangles() + 3 * t1, triangles.get());
    // The second strip's indices count from its own first vertex, so they move up by v1 to reach
    // its vertices behind those of the first strip.
    for (int i = 0; i < 3 * t2; ++i) triangles[3 * t1 + i] = second->GetTriangles()[i] + static_cast<uint32_t>(v1);
    auto mesh = std::make_unique<CMesh2D>();
    mesh->SetData(std::move(vertices), v1 + v2, std::move(triangles), t1 + t2);
    return mesh;
}

CEditablePath& CPathFormEffect::EnsurePath()
{
    if (!m_path) {
        m_path = std::make_unique<CEditablePath>();
        m_path->SetChangeCallback(&RepaintCanvas);
    }
    return *m_path;
}

void CPathFormEffect::LoadPathFromKey()
{
    CEditablePath& path = EnsurePath();
    // The key receives the edited nodes only after the drag, so reloading now would throw away the
    // moves made so far.
    if (m_editing) return;
    CAffineMatrix m;
    m_transform.GetMatrix(m);
    path.SetNodes(m_params.Key().nodes);
    path.Transform(m);
}

void CPathFormEffect::DrawEditOverlay()
{
    CEditablePath& path = EnsurePath();
    if (!m_editing) {
        LoadPathFromKey();
        // A moved object needs its transform box fitted again around the path.
        if (!m_transform.Equals(m_lastTransform) && path.GetEditMode() == PathEditMode::TotalModify) {
            path.SetEditMode(PathEditMode::ModifyPoints);
            path.SetEditMode(PathEditMode::TotalModify);
        }
    }
    path.SetEditMode(static_cast<PathEditMode>(m_toolMode));
    path.SetClosed(m_closed);
    path.DrawOverlay(1);
    // Kept for the next draw, which compares it to see whether the object has moved.
    m_lastTransform = m_transform;
}

int CPathFormEffect::TrackPreview(UINT, CWnd* canvas, int x, int y)
{
    CEditablePath& path = EnsurePath();
    CAffineMatrix m;
    m_transform.GetMatrix(m);
    path.SetNodes(m_params.Key().nodes);
    path.Transform(m);
    path.SetEditMode(static_cast<PathEditMode>(m_toolMode));
    path.SetClosed(m_closed);
    // Taken before the drag, because the edited nodes overwrite this same array afterwards.
    const int before = m_params.Key().nodes.GetSize();

    // TrackMouse returns only when the drag is over; a repaint during it must draw the path as it
    // is being moved.
    m_editing = 1;
    path.TrackMouse(canvas, x, y);
    m_editing = 0;

    CAffineMatrix inverse = m;
    // The key holds nodes in the object's own coordinates, so the canvas transform has to be
    // undone before they are stored.
    inverse.Invert();
    path.Transform(inverse);
    path.GetNodes(m_params.Key().nodes);
    m_dirty = 1;

    if (m_params.Key().nodes.GetSize() != before && m_settingsDialog && m_settingsDialog->GetSafeHwnd()) {
        // Keys of another node count no longer tween with this one: the page resets them.
        NMHDR header{};
        header.hwndFrom = m_settingsDialog->GetSafeHwnd();
        header.code = static_cast<UINT>(EFFECTNOTIFY_RESET_KEYS);
        if (CWnd* parent = m_settingsDialog->GetParent())
            parent->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
    }
    if (m_changeCallback) m_changeCallback();
    return 1;
}

int CPathFormEffect::OnSetCursor(CWnd*, const POINT& point)
{
    CEditablePath& path = EnsurePath();
    LoadPathFromKey();
    // In this mode the path picks the cursor itself, and its answer is passed on.
    if (m_toolMode == kPathToolTotal) {
        path.SetEditMode(PathEditMode::TotalModify);
        return path.UpdateCursor(point.x, point.y);
    }
    PathHitInfo info;
    switch (path.HitTest(point, info)) {
    case kPathHitNode: SetCursorResource(kNodeCursor); return 1;
    case kPathHitHandle: SetCursorResource(kHandleCursor); return 1;
    // A segment shows a cursor only in the insert and modify modes; 0 reports that none was set
    // here.
    case kPathHitSegment:
        if (m_toolMode == kPathToolInsert) {
            SetCursorResource(kInsertCursor);
            return 1;
        }
        if (m_toolMode == kPathToolModify) {
            SetCursorResource(kNodeCursor);
            return 1;
        }
        return 0;
    default: return 0;
    }
}
