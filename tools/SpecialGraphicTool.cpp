#include "tools/SpecialGraphicTool.h"

#include "geometry/AffineMatrix.h"
#include "geometry/ArgbImage.h"
#include "geometry/BezierPath.h"
#include "geometry/EditablePath.h"
#include "geometry/PathEditSnapshot.h"
#include "geometry/ShapeOutline.h"
#include "geometry/ShapeSet.h"
#include "geometry/StatusProgress.h"
#include "geometry/StatusText.h"
#include "geometry/ViewTransform.h"
#include "geometry/CanvasWindow.h"
#include "model/Curver.h"
#include "model/DecorationSet.h"
#include "model/FaceDecoration.h"
#include "model/ShapeFile.h"
#include "paint/BitmapConvert.h"
#include "platform/Messages.h"
#include "platform/WinUser.h"
#include "platform/Wnd.h"
#include "tools/GraphHandles.h"
#include "tools/RectTool.h"
#include "tools/ShapeDrag.h"
#include "tools/ShapePickerPage.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// Maps each point of the path through f.
template <class F>
void MapNodes(CBezierPath& path, F f)
{
    CBezierNodeArray nodes;
    path.GetNodes(nodes);
    for (int i = 0; i < nodes.GetSize(); ++i) {
        nodes[i].point = f(nodes[i].point);
        nodes[i].control1 = f(nodes[i].control1);
        nodes[i].control2 = f(nodes[i].control2);
    }
    path.SetNodes(nodes);
    path.UpdateBounds();
}

// R stretched so that its enlarged bounds B fill the rectangle from s to p (mirrored when p lies
// left of or above s).
void StretchShape(const CBezierPath& r, const RECT& b, const POINT& s, const POINT& p, CBezierPath& q)
{
    q.Assign(r);
    const float cx = static_cast<float>(b.left + b.right) / 2.0f, cy = static_cast<float>(b.top + b.bottom) / 2.0f;
    const float bw = static_cast<float>(b.right - b.left), bh = static_cast<float>(b.bottom - b.top);
    const float sx = bw > 0.0f ? static_cast<float>(p.x - s.x) / bw : 0.0f;
    const float sy = bh > 0.0f ? static_cast<float>(p.y - s.y) / bh : 0.0f;
    const float mx = static_cast<float>(s.x + p.x) / 2.0f, my = static_cast<float>(s.y + p.y) / 2.0f;
    MapNodes(q, [&](const CFPoint& v) { return CFPoint((v.x - cx) * sx + mx, (v.y - cy) * sy + my); });
    q.SetClosed(1);
}

// The first outline of the shape file, closed; false (after telling the user) when there is none.
bool LoadShapePath(const std::string& name, CBezierPath& path)
{
    CCurver shape;
    if (!LoadShapeFile(shape, name, TRUE)) return false;
    path.SetNodes(*shape.GetOutline()->GetOutline(0).nodes);
    path.SetClosed(1);
    path.UpdateBounds();
    return true;
}

// Each preview pixel takes the image pixel under its centre.
void ScaleInto(const CArgbImage& from, CArgbImage& to, int width, int height)
{
    const int w = from.Width(), h = from.Height();
    std::fill(to.pixels, to.pixels + static_cast<std::size_t>(width) * height, 0u);
    if (w <= 0 || h <= 0) return;
    const double scale = std::min(static_cast<double>(width) / w, static_cast<double>(height) / h);
    const int dw = std::max(1, static_cast<int>(w * scale)), dh = std::max(1, static_cast<int>(h * scale));
    const int ox = (width - dw) / 2, oy = (height - dh) / 2;
    for (int y = 0; y < dh; ++y) {
        const int sy = std::min(h - 1, static_cast<int>((y + 0.5) / scale));
        for (int x = 0; x < dw; ++x) {
            const int sx = std::min(w - 1, static_cast<int>((x + 0.5) / scale));
            to.pixels[static_cast<std::size_t>(oy + y) * width + ox + x] = from.pixels[static_cast<std::size_t>(sy) * w + sx];
        }
    }
}

}  // namespace

HBITMAP RenderObjectPreview(CGraphObj& object, int width, int height)
{
    if (width <= 0 || height <= 0) return nullptr;
    CDecorationSet set;
    auto face = std::make_unique<CFaceDecoration>();
    // The picture goes on a button: in the button's text colour it stands out from the face as
    // the buttons' captions do (in the face colour itself it would hardly show).
    const COLORREF ink = GetSysColor(COLOR_BTNTEXT);
    face->fill.type = CFillStyle::kColor;
    face->fill.color = 0xFF000000u | (static_cast<DWORD>(GetRValue(ink)) << 16) |
                       (static_cast<DWORD>(GetGValue(ink)) << 8) | GetBValue(ink);
    set.Add(std::move(face));
    object.SetDecorations(set);
    // The picture comes from the object's own image, scaled on the CPU: the previews are made at
    // start-up, before (and without) any drawing context.
    try {
        object.Invalidate(1);
        object.RebuildImage();
    } catch (const std::exception& failure) {
        SetStatusText(std::string("GraphObj.CreateTex: ") + failure.what());
    }
    const CArgbImage* image = object.GetImage();
    if (!image || image->Width() <= 0 || image->Height() <= 0) return nullptr;
    CArgbImage preview;
    preview.Create(RECT{0, 0, width, height});
    ScaleInto(*image, preview, width, height);
    return CreateBitmapFromPixels(preview, nullptr, 1, 0);
}

CGraphObj* CreateSpecialGraphic(UINT flags, const POINT& start, const std::string& name)
{
    CBezierPath shape;
    if (!LoadShapePath(name, shape)) return nullptr;
    const RECT bounds = shape.GetHitRect();

    CWnd* canvas = GetCanvasWnd();
    HWND hwnd = canvas ? canvas->GetSafeHwnd() : nullptr;
    CEditablePath path;
    StretchShape(shape, bounds, start, start, path);
    path.SetEditMode(PathEditMode::ModifyPoints);
    POINT last = start;
    if (hwnd) ::SetCapture(hwnd);
    MSG msg;
    while (NextCaptureMessage(msg, hwnd)) {
        if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONDOWN) break;
        if (msg.message != WM_MOUSEMOVE) continue;
        POINT p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
        if ((msg.wParam & MK_SHIFT) || ::GetKeyState(VK_SHIFT) < 0) p = SquareDragPoint(start, p);
        {
            // The snapshot shows the stretched shape as the canvas's rubber band.
            CPathEditSnapshot step(path);
            CBezierPath stretched;
            StretchShape(shape, bounds, start, p, stretched);
            path.Assign(stretched);
            path.SetClosed(1);
            path.SetEditMode(PathEditMode::ModifyPoints);
        }
        last = p;
    }
    if (hwnd && ::GetCapture() == hwnd) ::ReleaseCapture();

    CAffineMatrix toScene;
    GetViewTransform().GetInverseMatrix(toScene);
    path.Transform(toScene);

    if (std::abs(last.x - start.x) <= 1 && std::abs(last.y - start.y) <= 1) {
        SelectByClick(flags, start);
        return nullptr;
    }
    auto curve = std::make_unique<CCurver>(path);
    SetStatusProgressRange(2, "Create objects!");
    SetStatusProgressPos(1);
    if (!curve->OnAfterLoad()) {
        EndStatusProgress();
        return nullptr;
    }
    if (CGraphHandles* handles = curve->GetHandles()) handles->SetupPathEditor(0);
    EndStatusProgress();
    curve->CenterOrigin();
    curve->Invalidate(1);
    return AddCreatedObject(std::move(curve));
}

CSpecialGraphicTool::CSpecialGraphicTool()
    : CNamedTool(kId, "SPECIAL_GRAPH", "Special Graphics", "Create Special Graphics Object")
{
}

void CSpecialGraphicTool::MakePreviews()
{
    if (m_previewsMade) return;
    m_previewsMade = true;
    std::string missing;
    for (int i = 0; i < kShapeFileCount; ++i) {
        CCurver shape;
        HBITMAP preview = nullptr;
        if (ReadWriteShapeFile(shape, ShapeFileName(i), TRUE) == ShapeFileResult::Ok)
            preview = RenderObjectPreview(shape, 24, 24);
        else
            missing += (missing.empty() ? "" : ", ") + ShapeFileName(i) + ".dat";
        m_previews.push_back(preview);
    }
    // The first use tells of unusable shape files once, in the status bar.
    if (!missing.empty()) SetStatusText("Shape files missing or damaged: " + missing);
}

CSpecialGraphicTool::~CSpecialGraphicTool()
{
    DeleteOptionsPanel();
    for (HBITMAP preview : m_previews)
        if (preview) ::DeleteObject(preview);
}

void CSpecialGraphicTool::Activate()
{
    CreateOptionsPanel();
}

CWnd* CSpecialGraphicTool::CreateOptionsPanel()
{
    // Made with the page's first making, once: the start-up measuring of every page of the
    // "Tool" bar makes it too, where the eighteen shapes cost a few milliseconds.
    MakePreviews();
    return MountOptionsPage(std::make_unique<CShapePickerPage>(m_current, m_previews));
}

void CSpecialGraphicTool::OnOptionsChanged(CGraphObj*)
{
    if (auto* page = dynamic_cast<CShapePickerPage*>(GetOptionsPanel())) m_current = page->m_current;
}

void CSpecialGraphicTool::OnLButtonDown(UINT flags, CPoint* point)
{
    OnOptionsChanged(nullptr);
    CreateSpecialGraphic(flags, *point, ShapeFileName(m_current));
    ShowAfterCreateWizard();
}
