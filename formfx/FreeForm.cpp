/*
 * Lets the user sculpt a picture by moving lattice points under a round brush. A press enters
 * TrackPreview, which either sizes the brush or runs its own message loop: timer ticks go to
 * ApplyTimerTool, mouse moves to ApplyMoveTool, and both change the lattice in place before
 * Changed tells the owner. CreateMesh then turns the lattice into a patch mesh. The brush, the
 * stroke history and the circle on the canvas are shared state outside the effect. As the circle
 * is drawn in XOR, the record of where it stands must match the screen, or the next erase leaves a
 * stray ring.
 */
#include "formfx/FreeForm.h"

#include "formfx/DeformToolState.h"
#include "formfx/EffectSettingsDlg.h"
#include "formfx/FinePatchMesh.h"
#include "formfx/FormEffectRegistrar.h"
#include "formfx/MeshGridParams.h"
#include "geometry/AffineMatrix.h"
#include "geometry/CurveFit.h"
#include "geometry/CurveSampling.h"
#include "geometry/FileVersion.h"
#include "geometry/ViewTransform.h"
#include "paint/SampleSegmentSpaced.h"
#include "platform/Archive.h"
#include "platform/Messages.h"
#include "platform/MouseDragLoop.h"
#include "platform/Profile.h"
#include "platform/WinUser.h"
#include "platform/Wnd.h"
#include "platform/XorFrame.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {
std::unique_ptr<CEffectParams> CreateFreeFormParams()
{
    return std::make_unique<CMeshGridParams>(0);
}

// The registrar builds a temporary CFreeForm during static initialisation, so the constructor,
// with its profile read, has to work that early.
const CFormEffectRegistrar<CFreeForm> g_registrar(1, &CreateFreeFormParams);

// TrackPreview treats only ticks with this id as its own; messages of other timers are dispatched
// as usual.
constexpr UINT_PTR kDeformTimer = 10;
constexpr UINT kDeformTimerPeriodMs = 20;
// The most ticks a release makes up for at once (five seconds held).
constexpr long kMostOwedTicks = 250;
// Measured in the effect's local coordinates, because stroke positions are mapped before they are
// sampled.
constexpr float kSampleSpacing = 3.0f;

// The circle as last recorded. Erasing means drawing the same circle again, so its canvas, centre
// and radius are kept until then.
struct ToolCircle {
    CWnd* canvas = nullptr;
    int x = 0, y = 0;
    int radius = 0;
    bool shown = false;
} g_circle;

// The end direction of a smooth curve through the points, in degrees; false when none fits.
bool FitEndAngle(const std::vector<CFPoint>& points, float tolerance, int minSegments, float& angle)
{
    CFPointArray input;
    for (const CFPoint& p : points) input.Add(p);
    CBezierNodeArray nodes;
    FitBezierToPoints(input, nodes, tolerance);
    const int n = nodes.GetSize();
    // n nodes join n - 1 segments. With minSegments of at least 1, as both callers ask, passing
    // this test also guarantees that nodes[n - 2] exists.
    if (n - 1 < minSegments) return false;
    const CFPoint seg[4] = {nodes[n - 2].point, nodes[n - 2].control2, nodes[n - 1].control1, nodes[n - 1].point};
    CFPoint tangent;
    BezierTangent(tangent, seg, 1.0f);
    const float length = tangent.Length();
    // The negated test refuses a NaN length as well as zero, ahead of the division.
    if (!(length > 0.0f)) return false;
    angle = VectorAngleDegrees(tangent / length);
    return true;
}
} // namespace

float GetFreeFormGridSizeProfile()
{
    // With nothing stored the size is 4, which is below 5 and so leads CreateMesh to the fine
    // mesh.
    const int size = GetAppProfile().GetProfileInt("FFD", "GridSize", 4);
    return static_cast<float>(std::clamp(size, 2, 64));
}

CFreeForm::CFreeForm()
{
    m_gridSize = GetFreeFormGridSizeProfile();
}

std::unique_ptr<CEffectSettingsDlg> CFreeForm::CreateSettingsDialog(CWnd* parent)
{
    return MakeSettingsPanel(*this, parent);
}

void CFreeForm::SetRect(const RECT& rect)
{
    // A reference, not a copy: it shows the former rectangle only until m_rect is assigned further
    // down.
    const RECT& old = m_rect;
    if (Grid().HasPoints() && old.right > old.left && old.bottom > old.top) {
        CarryGridToRect(rect);
        return;
    }
    m_rect = rect;
    // The rectangle and both counts are stored first because ResetGrid receives none of them as
    // arguments.
    Grid().H = GridCountFor(static_cast<float>(rect.right - rect.left), m_gridSize);
    Grid().V = GridCountFor(static_cast<float>(rect.bottom - rect.top), m_gridSize);
    ResetGrid();
}

void CFreeForm::SetToolSize(float size) { DeformBrush().size = size; }
float CFreeForm::GetToolSize() const { return DeformBrush().size; }
void CFreeForm::SetStrength(float strength) { DeformBrush().strength = strength; }
float CFreeForm::GetStrength() const { return DeformBrush().strength; }
float CFreeForm::GetInnerRadius() const { return DeformBrush().inner; }
const CDeformBrush& CFreeForm::GetBrush() const { return DeformBrush(); }

// Size 60 gives an inner radius of 8. SetToolSize, by contrast, leaves the inner radius where it
// was.
void CFreeForm::SetToolRadius(float size)
{
    CDeformBrush& brush = DeformBrush();
    brush.size = size;
    brush.inner = size * 0.13333334f;
}

float CFreeForm::GetScreenToolRadius() const
{
    // Brush sizes are kept free of zoom: size 50 at zoom 2 shows as 100 pixels. TrackToolSize
    // divides by the zoom to go the other way.
    return GetViewTransform().GetZoom() * DeformBrush().size;
}

std::unique_ptr<CMesh> CFreeForm::CreateMesh()
{
    // The old mesh is let go before the new one is built, so after a failed build neither remains.
    m_mesh.reset();
    if (!Grid().HasPoints()) SetRect(m_rect);
    std::unique_ptr<CPatchMesh> mesh;
    if (m_gridSize < 5.0f) {
        mesh = std::make_unique<CFinePatchMesh>();
        mesh->SetPolygonTriangulation(1);
    } else {
        mesh = std::make_unique<CPatchMesh>();
    }
    mesh->SetLattice(Grid().points.data(), Grid().H, Grid().V);
    mesh->SetKnots(m_uKnots, m_vKnots);
    mesh->SetTextureRange(m_uMin, m_uMax, m_vMin, m_vMax);
    if (!mesh->Build()) return nullptr;
    return mesh;
}

void CFreeForm::Serialize(CArchive& ar)
{
    CMeshFormEffect::Serialize(ar);
    // The tool's defaults, whatever the tool stands at: sizing the tool is no edit of the project,
    // and the builds that read these floats as the tool get a tool they know.
    if (ar.IsStoring()) {
        const CDeformBrush defaults;
        ar << defaults.size << defaults.inner << defaults.strength;
        return;
    }
    // Older files hold no such floats; reading them there would swallow bytes that belong to
    // whatever comes next.
    if (GetFileBuild() >= kFreeFormToolBuild) {
        // Read past, not taken: an Undo, or a file from a build that kept the tool here, would
        // otherwise put back a size the user has since changed.
        float size, inner, strength;
        ar >> size >> inner >> strength;
    }
}

// Each call is one small step and the effect builds up while the button is held. At strength 50
// the scale factor is 1 + 50 * 0.002 = 1.1 for Enlarge and 0.9 for Shrink, and the rotation is 3
// one way or the other. The moving tools fall through to the default and do nothing here.
void CFreeForm::ApplyTimerTool(const CFPoint& c)
{
    const float s = DeformBrush().strength;
    switch (static_cast<DeformTool>(GetDeformTool())) {
    case DeformTool::Enlarge: ScaleGrid(Grid(), DeformBrush(), 1.0f + s * 0.002f, c, GetDeformSubTool()); break;
    case DeformTool::Shrink: ScaleGrid(Grid(), DeformBrush(), 1.0f - s * 0.002f, c, GetDeformSubTool()); break;
    case DeformTool::AntiClockwise: RotateGrid(Grid(), DeformBrush(), -(s * 0.06f), c); break;
    case DeformTool::Clockwise: RotateGrid(Grid(), DeformBrush(), s * 0.06f, c); break;
    case DeformTool::SpecialEnlarge: StarScaleGrid(Grid(), DeformBrush(), 1.0f + s * 0.002f, c); break;
    case DeformTool::SpecialShrink: StarScaleGrid(Grid(), DeformBrush(), 1.0f - s * 0.002f, c); break;
    case DeformTool::Resume: {
        std::vector<CFPoint> rest;
        // Rebuilt from the present rectangle and counts, so that each rest point pairs with the
        // lattice point of the same index.
        BuildDefaultLattice(m_rect, Grid().H, Grid().V, false, rest);
        ResumeGrid(Grid(), DeformBrush(), rest, c);
        break;
    }
    default: break;
    }
}

// TrackPreview keeps angle0 and carry for the whole stroke, so each move goes on from where the
// last one ended. Drag pulls the lattice straight along the move; Offset walks along it in samples
// and pushes sideways at each one.
void CFreeForm::ApplyMoveTool(const CFPoint& from, const CFPoint& to, float& angle0, bool firstMove, float& carry)
{
    const int tool = GetDeformTool();
    if (tool == static_cast<int>(DeformTool::Drag)) {
        DragGrid(Grid(), DeformBrush(), from, to);
        return;
    }
    if (tool != static_cast<int>(DeformTool::Offset)) return;
    std::vector<CFPoint> samples;
    if (firstMove) samples.push_back(from);
    SampleSegmentSpaced(from, to, kSampleSpacing, samples, carry);
    // The direction comes from whole pixels, so that sub-pixel jitter does not turn the push.
    const CFPoint a(from.ToPoint()), b(to.ToPoint());
    float angle = 0.0f;
    EstimateStrokeAngle(DeformStrokeHistory(), angle, angle0, a, b);
    // The first move has no earlier direction to turn from, so it keeps one angle throughout.
    if (firstMove) angle0 = angle;
    // A short move may yield no sample; leaving here also avoids dividing by zero below.
    if (samples.empty()) return;
    // Spreads the turn over the samples: from 10 to 40 degrees with three samples the step is 10,
    // and the pushes use 10, 20 and 30 before angle0 arrives at 40.
    const float step = (angle - angle0) / static_cast<float>(samples.size());
    for (const CFPoint& s : samples) {
        // Adding 90 degrees makes the push perpendicular to the stroke angle, and 57.295784
        // degrees make one radian. The cosine and sine give a push of length 1 per sample, so a
        // longer stroke pushes more often, not harder.
        const float t = (angle0 + 90.0f) / 57.295784f;
        DragGrid(Grid(), DeformBrush(), s, s + CFPoint(std::cos(t), std::sin(t)));
        angle0 += step;
    }
}

int CFreeForm::TrackPreview(UINT flags, CWnd* canvas, int x, int y)
{
    const int tool = GetDeformTool();
    if ((flags & MK_SHIFT) || tool == static_cast<int>(DeformTool::ToolSize)) {
        Changed();
        TrackToolSize(canvas, x, y);
        // The panel reloads, so that its Tool Size shows the new size.
        if (CEffectSettingsDlg* panel = GetSettingsDialog()) panel->AttachEffect(this);
        return 0;
    }
    const HWND window = canvas ? canvas->GetSafeHwnd() : nullptr;
    // Called while the press is handled: when the press was made (0 outside any message).
    const DWORD pressedAt = static_cast<DWORD>(::GetMessageTime());
    long ticks = 0;
    const CFPoint pressed = m_transform.MapFPoint(CFPoint(static_cast<float>(x), static_cast<float>(y)), true);
    if (!Grid().HasPoints()) SetRect(m_rect);
    if (window) ::SetCapture(window);
    // Drag and Offset act on movement alone; the other tools act on ticks and so keep working
    // while the mouse is still.
    const bool timed = tool != static_cast<int>(DeformTool::Drag) && tool != static_cast<int>(DeformTool::Offset);
    if (timed && window) ::SetTimer(window, kDeformTimer, kDeformTimerPeriodMs);
    std::vector<CFPoint>& history = DeformStrokeHistory();
    // The history outlives a stroke, so positions of the previous one must go before they bend the
    // first directions of this one.
    history.clear();
    history.push_back(pressed);
    float carry = 0.0f, angle0 = 0.0f;
    bool firstMove = true;
    CFPoint previous = pressed, current = pressed;
    MSG msg{};
    while (NextCaptureMessage(msg, window)) {
        if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONDOWN) {
            // A program kept busy through the hold reads the release before the ticks it spanned:
            // the hold is judged by when the press and the release were made, and the ticks it
            // owes act at the last place, as a user holding the button that long expects.
            const long held = static_cast<std::int32_t>(msg.time - pressedAt);
            if (timed && msg.message == WM_LBUTTONUP && pressedAt != 0 && held > 0)
                for (long owed = std::min(held / static_cast<long>(kDeformTimerPeriodMs), kMostOwedTicks) - ticks; owed > 0; --owed)
                    ApplyTimerTool(current);
            break;
        }
        if (msg.message == WM_TIMER && msg.wParam == kDeformTimer) {
            ApplyTimerTool(current);
            ++ticks;
            Changed();
            continue;
        }
        if (msg.message == WM_MOUSEMOVE) {
            const int mx = GET_X_LPARAM(msg.lParam), my = GET_Y_LPARAM(msg.lParam);
            SetToolCirclePos(mx, my);
            current = m_transform.MapFPoint(CFPoint(static_cast<float>(mx), static_cast<float>(my)), true);
            // Runs before current joins the history, because EstimateStrokeAngle expects a history
            // that ends at the previous position.
            ApplyMoveTool(previous, current, angle0, firstMove, carry);
            previous = current;
            Changed();
            // Dropping the oldest position keeps the curve fit short and tied to the recent part
            // of the stroke.
            if (history.size() >= kStrokeHistoryLength) history.erase(history.begin());
            history.push_back(current);
            firstMove = false;
            continue;
        }
        ::DispatchMessage(&msg);
    }
    // Capture may have passed to another window during the loop, and that window's capture must be
    // left alone.
    if (window && ::GetCapture() == window) ::ReleaseCapture();
    if (timed && window) ::KillTimer(window, kDeformTimer);
    Changed();
    return 1;
}

void CFreeForm::TrackToolSize(CWnd* canvas, int x, int y)
{
    const float zoom = GetViewTransform().GetZoom();
    int ax = x, ay = y;
    bool firstMove = true;
    TrackMouseMoves(canvas ? canvas->GetSafeHwnd() : nullptr, [&](int mx, int my) {
        if (firstMove) {
            // The pressed point lies on the circle: the centre goes up and left of it.
            const int shift = static_cast<int>(zoom * DeformBrush().size * 0.707f);
            ax -= shift;
            ay -= shift;
            firstMove = false;
        }
        const float dx = static_cast<float>(mx - ax);
        const float dy = static_cast<float>(my - ay);
        // Read before SetToolRadius overwrites the size, since erasing needs the radius the circle
        // was drawn with.
        const int oldRadius = static_cast<int>(zoom * DeformBrush().size);
        SetToolRadius(std::sqrt(dx * dx + dy * dy) / zoom);
        // The canvas is drawn again first: drawn before, the circle went with that redraw, and
        // the user saw no circle at all while sizing it.
        Changed();
        MoveToolCircle(canvas, ax, ay, static_cast<int>(zoom * DeformBrush().size), oldRadius);
    });
}

int CFreeForm::OnMouseMove(CWnd* canvas, const POINT& point)
{
    if (::GetKeyState(VK_SHIFT) < 0) return 0;
    ShowToolCircle(canvas, point.x, point.y, static_cast<int>(GetScreenToolRadius()));
    return 1;
}

int CFreeForm::OnSetCursor(CWnd*, const POINT&)
{
    ::SetCursor(nullptr);
    return 1;
}

void CFreeForm::DrawEditOverlay()
{
    ForgetToolCircle();
}

void EstimateStrokeAngle(const std::vector<CFPoint>& history, float& A, float& A0, const CFPoint& from, const CFPoint& to)
{
    if (history.size() <= 1) {
        const CFPoint d = from - to;
        // A move shorter than 0.001 has no usable direction, so the caller's earlier angle stands
        // in.
        A = d.Length() < 0.001f ? A0 : VectorAngleDegrees(d);
        return;
    }
    if (!FitEndAngle(history, 128.0f, 1, A)) A = 0.0f;
    // Without its newest point this history would be a single position, too little for a second
    // fit, so both angles are made equal and the stroke does not turn.
    if (history.size() == 2) {
        A0 = A;
        return;
    }
    // Leaving out the newest position gives the direction as it was one move earlier. If that
    // shorter curve has fewer than two segments, A0 takes A and the push keeps a constant angle.
    const std::vector<CFPoint> earlier(history.begin(), history.end() - 1);
    if (!FitEndAngle(earlier, 28.0f, 2, A0)) A0 = A;
}

void ShowToolCircle(CWnd* canvas, int x, int y, int radius)
{
    MoveToolCircle(canvas, x, y, radius, g_circle.radius);
}

void MoveToolCircle(CWnd* canvas, int x, int y, int newRadius, int oldRadius)
{
    // The erase uses the recorded centre but the caller's radius, which must be the one last drawn
    // there.
    if (g_circle.shown && g_circle.canvas) DrawXorCircle(g_circle.canvas, g_circle.x, g_circle.y, oldRadius);
    DrawXorCircle(canvas, x, y, newRadius);
    // A null canvas is recorded as not shown, so no later call tries to erase it.
    g_circle = ToolCircle{canvas, x, y, newRadius, canvas != nullptr};
}

void HideToolCircle()
{
    // Clearing the flag afterwards matters: a second XOR pass would bring the circle back.
    if (g_circle.shown && g_circle.canvas) DrawXorCircle(g_circle.canvas, g_circle.x, g_circle.y, g_circle.radius);
    g_circle.shown = false;
}

void SetToolCirclePos(int x, int y)
{
    g_circle.x = x;
    g_circle.y = y;
}

void ForgetToolCircle()
{
    g_circle.shown = false;
}
