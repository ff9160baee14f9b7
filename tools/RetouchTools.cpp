/*
 * Drives the brush tools that work on a painter's existing pixels: blur, light, saturation, clone
 * and erase. The first four share one press loop, which takes a stroke from the host, turns mouse
 * moves into segments and has the tool's own kernel applied to them; the eraser runs its own mouse
 * and pen loops over the same kind of stroke. Settings live in the tool, go to the page when it is
 * mounted and come back when the page reports a change, which also rebuilds the masks. Destroying
 * the stroke closes the undo step, so the loops hold it to their end.
 */
#include "tools/RetouchTools.h"

#include "geometry/MaskImage.h"
#include "media/ImagePaths.h"
#include "paint/FillRender.h"
#include "paint/ImageFill.h"
#include "paint/Painter.h"
#include "paint/PainterFilterList.h"
#include "panels/ColorIconCtrl.h"
#include "panels/ColorTextureDlg.h"
#include "panels/SliderCtrlEdit.h"
#include "platform/Archive.h"
#include "platform/DataFile.h"
#include "geometry/ValueControl.h"
#include "platform/Dialog.h"
#include "platform/Exceptions.h"
#include "platform/Messages.h"
#include "platform/Profile.h"
#include "platform/WinUser.h"
#include "platform/Wnd.h"
#include "tools/CanvasDragLoop.h"
#include "tools/PainterToolHost.h"
#include "tools/ShapeDrag.h"
#include "tools/ToolMenuItems.h"

#include <algorithm>

namespace {

// The pen stroke waits this long for the tablet's next packet before it ends.
constexpr int kPacketWaitMs = 100;

// Everything that is neither mouse input nor document input goes on: paints, timers, posted
// notifications.
void DispatchOther(MSG& msg)
{
    // Such a message is dropped, not postponed, so the document cannot be changed by it in the
    // middle of a stroke.
    if (IsDocumentInput(msg.message)) return;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
}

CFPoint F(POINT p) { return CFPoint(static_cast<float>(p.x), static_cast<float>(p.y)); }

RECT Join(const RECT& a, const RECT& b)
{
    // An empty rectangle means "nothing changed" and must not widen the result: {0,0,0,0} with
    // {50,50,60,60} gives the second unchanged.
    if (a.right <= a.left || a.bottom <= a.top) return b;
    if (b.right <= b.left || b.bottom <= b.top) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

void SetSliderRange(CWnd* page, UINT id, int minimum, int maximum)
{
    // The cast gives null both for a missing control and for one of another type, so a template
    // without the slider is simply passed over.
    if (auto* slider = dynamic_cast<CSliderCtrlEdit*>(page->GetDlgItem(static_cast<int>(id))))
        slider->SetRange(minimum, maximum);
}

}  // namespace

// ---- page -------------------------------------------------------------------------------------

BOOL CRetouchToolPage::OnInitDialog()
{
    CBrushOptionsPage::OnInitDialog();
    SetSliderRange(this, kSizeId, 1, 255);
    SetSliderRange(this, kDegreeId, 1, 100);
    // Items are added to an empty list alone, so none is doubled. Their order is the stored value:
    // m_range is 0 for Dark, 1 for Medium and 2 for Bright.
    if (CWnd* combo = GetDlgItem(kRangeId); combo && combo->SendMessage(CB_GETCOUNT, 0, 0) == 0) {
        for (const char* name : {"Dark", "Medium", "Bright"})
            combo->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
    // Sends the values once the ranges and list items exist to receive them.
    UpdateData(FALSE);
    return TRUE;
}

void CRetouchToolPage::DoDataExchange(CDataExchange* dx)
{
    CBrushOptionsPage::DoDataExchange(dx);
    // The slider shows a whole number from 1 to 255, but the brush may hold more than that. Width
    // is written back only if the number differs from the one shown: 12.7 shows as 12 and stays
    // 12.7 until the user moves the slider, and 300 shows as 255 and stays 300.
    const int shownSize = std::clamp(static_cast<int>(m_brush.width), 1, 255);
    int size = shownSize;
    if (GetDlgItem(kSizeId)) DDX_SliderEditInt(dx, kSizeId, size);
    if (dx->m_bSaveAndValidate && size != shownSize) m_brush.width = static_cast<float>(size);
    if (GetDlgItem(kDegreeId)) {
        // Same rule as for the size: a degree outside 1 to 100 is shown at the limit and kept
        // until the user changes it.
        int degree = std::clamp(static_cast<int>(m_degree), 1, 100);
        const int shown = degree;
        DDX_SliderEditInt(dx, kDegreeId, degree);
        if (dx->m_bSaveAndValidate && degree != shown) m_degree = static_cast<float>(degree);
    }
    if (GetDlgItem(kFlagId)) DDX_Check(dx, kFlagId, m_flag);
    if (GetDlgItem(kRangeId)) DDX_CBIndex(dx, kRangeId, m_range);
    // The material goes out to the swatch here but is not read back; OnNotify takes it when the
    // swatch reports a change.
    if (!dx->m_bSaveAndValidate && GetDlgItem(kMaterialId)) DDX_ColorIconFill(dx, kMaterialId, m_material);
    // Comes after the check box exchange, so the slider is shown or hidden by the flag's new
    // value.
    if (m_degreeFollowsFlag) {
        if (CWnd* degree = GetDlgItem(kDegreeId)) degree->ShowWindow(m_flag ? SW_SHOW : SW_HIDE);
    }
}

BOOL CRetouchToolPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    CWnd* swatch = GetDlgItem(kMaterialId);
    if (header && swatch && header->hwndFrom == swatch->m_hWnd && header->code == NM_FILLCHANGE) {
        CFillStyle fill;
        // The swatch writes its fill through the pointer. SendMessage returns after the handler
        // has run, so a local variable can receive it.
        swatch->SendMessage(CIM_FILL, 2, reinterpret_cast<LPARAM>(&fill));
        m_material = fill;
        Changed();
        return TRUE;
    }
    return CBrushOptionsPage::OnNotify(wParam, lParam, result);
}

// ---- shared brush page ------------------------------------------------------------------------

template <class Base>
CBrushPageTool<Base>::~CBrushPageTool()
{
    // The callback captures this tool, and the page may still be mounted when the tool goes; left
    // in place it would call into a destroyed object.
    if (CRetouchToolPage* page = GetPage()) page->onChanged = nullptr;
    SaveDataSettings(m_record, m_brush);
}

template <class Base>
CRetouchToolPage* CBrushPageTool<Base>::GetPage()
{
    return dynamic_cast<CRetouchToolPage*>(this->GetOptionsPanel());
}

template <class Base>
CWnd* CBrushPageTool<Base>::CreateOptionsPanel()
{
    // Cuts the old page off first, so nothing it reports while being replaced reaches the tool's
    // settings.
    if (CRetouchToolPage* old = GetPage()) old->onChanged = nullptr;
    auto made = std::make_unique<CRetouchToolPage>(m_templateId);
    CRetouchToolPage* page = made.get();
    // The dialog's first data exchange may run during mounting, so the tool's values must already
    // be in the page.
    PushToPage(*page);
    if (!this->MountOptionsPage(std::move(made))) return nullptr;
    page->SetBrush(m_brush);
    page->SetLine(m_line);
    // Pushed once more after the brush and line were set, so the tool's own values are the ones
    // that UpdateData then shows.
    PushToPage(*page);
    page->UpdateData(FALSE);
    // Connected last: a change reported while the page was being filled would copy half-set values
    // back into the tool.
    page->onChanged = [this] { OnOptionsChanged(nullptr); };
    return page;
}

template <class Base>
void CBrushPageTool<Base>::OnOptionsChanged(CGraphObj*)
{
    CRetouchToolPage* page = GetPage();
    // A page without a window has no settings worth reading, so the tool keeps its own.
    if (!page || !page->GetSafeHwnd()) return;
    m_brush = page->GetBrush();
    // A tool without line mode leaves m_line alone.
    if (m_lineMode) m_line = page->GetLine();
    ReadFromPage(*page);
    // The page's brush has just overwritten the whole of m_brush, so the style is set again before
    // the masks are built from it.
    m_brush.style = CPaintBrush::kPaintBrush;
    BuildMasks();
    GetPainterToolHost()->RedrawCanvas();
}

template <class Base>
BOOL CBrushPageTool<Base>::OnSetCursor(CWnd*, CPoint*)
{
    return SetToolCursor(m_cursorId);
}

template <class Base>
BOOL CBrushPageTool<Base>::OnMouseMove(CWnd*, CPoint* point)
{
    if (point) GetPainterToolHost()->UpdateBrushCursor(*point);
    return 1;
}

template <class Base>
void CBrushPageTool<Base>::GetMenuItems(CMenuItemList* items)
{
    // The callbacks look up the target page when the item is chosen, not when the menu is built,
    // and they capture no tool, so a page or tool replaced in between does no harm.
    AddBrushMenuItems(
        items,
        [] {
            if (CBrushOptionsPage* page = CBrushOptionsPage::TargetPage()) page->OnEditBrush();
        },
        [] {
            if (CBrushOptionsPage* page = CBrushOptionsPage::TargetPage()) page->ShowBrushLibrary();
        });
}

// The template's bodies are in this source file, so the bases in use must be instantiated here:
// CNamedTool for the retouch tools, CTool for the eraser. A further base needs its own line.
template class CBrushPageTool<CNamedTool>;
template class CBrushPageTool<CTool>;

// ---- shared retouch tool ----------------------------------------------------------------------

CRetouchTool::CRetouchTool(int id, const char* name, const char* caption, const char* hint, const char* record,
                           UINT templateId)
    : CBrushPageTool(record, templateId, kCursorId, id, name, caption, hint)
{
    m_lineMode = false;
    this->SetEditsObject(1);
    // The picker's colour is the starting value; loading comes after it so that stored settings
    // win.
    GetPickerFill(m_brush.colour);
    LoadDataSettings(m_record, m_brush);
}

CWnd* CRetouchTool::CreateOptionsPanel()
{
    m_brush.style = CPaintBrush::kPaintBrush;
    m_brush.BuildToolMask();
    return CBrushPageTool::CreateOptionsPanel();
}

void CRetouchTool::BuildMasks()
{
    m_brush.BuildToolMask();
}

RECT CRetouchTool::Segment(CPainterStroke& painter, POINT p0, POINT p1, bool first)
{
    // The tool's hook runs before any kernel call of the segment. m_carried passes from one
    // segment to the next, and callers empty it where a line starts afresh.
    StartSegment(first);
    return RetouchPainterSegment(painter, m_brush, first, F(p0), F(p1), m_carried,
                                 [this](CRetouchTarget target, POINT at) { Kernel(target, at); });
}

// Runs the whole stroke in a message loop of its own and returns when it is over. The order is
// fixed: get the stroke, have a mask, let the tool prepare, then draw.
void CRetouchTool::OnLButtonDown(UINT, CPoint* point)
{
    if (!point) return;
    CPainterToolHost* host = GetPainterToolHost();
    const bool line = m_lineMode && m_line != 0;
    std::unique_ptr<CPainterStroke> painter = host->BeginPainterStroke(*point, line);
    if (!painter) {
        // A null message means that a press without a painter is passed over in silence.
        if (m_noPainterMessage) host->ShowStatus(m_noPainterMessage);
        return;
    }
    m_brush.style = CPaintBrush::kPaintBrush;
    if (!m_brush.GetToolMask()) m_brush.BuildToolMask();
    // The tool prepares its per-stroke data here (snapshot, table or texture). A refusal leaves
    // before any pixel has been touched.
    if (!StartStroke(*painter)) return;
    m_carried.RemoveAll();
    host->RedrawCanvas();

    CWnd* canvas = host->GetCanvas();
    const POINT press = *point;
    // If the loop ends without a button-up, `release` is still the press point.
    POINT previous = press, release = press;
    bool drawn = false;
    MSG msg;
    while (NextLoopMessage(msg)) {
        if (!IsButtonOrMoveMessage(msg.message)) {
            DispatchOther(msg);
            continue;
        }
        const POINT p = CanvasPointOf(msg, canvas);
        if (msg.message == WM_LBUTTONUP) {
            release = p;
            break;
        }
        // The left button's release is what ends this loop; messages of the other buttons are
        // skipped, as are moves made without the left button held.
        if (msg.message != WM_MOUSEMOVE || !(msg.wParam & MK_LBUTTON)) continue;
        // A move that goes nowhere draws nothing, so a press and release in place still counts as
        // a click.
        if (p.x == previous.x && p.y == previous.y) continue;
        if (line) {
            // The straight line is drawn again on the pixels as they were before the stroke.
            const RECT restored = painter->RestoreBefore();
            // What was carried belongs to the line just undone; the new one starts again at the
            // press point.
            m_carried.RemoveAll();
            const RECT r = Segment(*painter, press, p, true);
            // The upload must cover the old line's area as well as the new one's, or the old line
            // would remain visible on the canvas.
            painter->SetTextureRect(Join(restored, r));
        } else {
            // `!drawn` is true for the first segment alone; later ones continue from it.
            Segment(*painter, previous, p, !drawn);
        }
        drawn = true;
        previous = p;
        host->RedrawCanvas();
        host->UpdateBrushCursor(p);
    }
    // A click applies the kernel once where it was pressed.
    if (!drawn) Segment(*painter, press, release, true);
    EndStroke();
    m_carried.RemoveAll();
    painter->Invalidate();
    host->RedrawCanvas();
    // Destroying the painter stroke destroys its paint commands: the undo entry.
}

// ---- Blur -------------------------------------------------------------------------------------

CBlurTool::CBlurTool()
    : CRetouchTool(kId, "BLUR", "Blur Tool", "Blur or Daub Selected area", "BlurTool", kTemplateId)
{
    // The base constructor has switched line mode off; this tool offers it.
    m_lineMode = true;
    m_noPainterMessage = "There is not selected painter object for blur!";
    m_degree = static_cast<float>(GetAppProfile().GetProfileInt("Blur Tool", "Degree", 50));
    m_daub = GetAppProfile().GetProfileInt("Blur Tool", "Daub", 1);
}

CBlurTool::~CBlurTool()
{
    GetAppProfile().WriteProfileInt("Blur Tool", "Degree", static_cast<int>(m_degree));
    GetAppProfile().WriteProfileInt("Blur Tool", "Daub", m_daub);
}

void CBlurTool::PushToPage(CRetouchToolPage& page)
{
    // Ties the degree slider's visibility to the daub flag, since the degree is passed to
    // DaubKernel and not to BlurKernel.
    page.m_degreeFollowsFlag = true;
    page.m_flag = m_daub;
    page.m_degree = m_degree;
}

void CBlurTool::ReadFromPage(CRetouchToolPage& page)
{
    m_daub = page.m_flag;
    m_degree = page.m_degree;
}

bool CBlurTool::StartStroke(CPainterStroke& painter)
{
    const CArgbImage* image = painter.GetPaintImage();
    // Copies the image as it stands at the press. BlurKernel is given this copy beside the live
    // target, so it can read pixels that the stroke has not yet changed. The image is not tested
    // for null: the scene's host makes no stroke for a painter without pixels.
    m_snapshot.assign(image->pixels, image->pixels + image->PixelCount());
    return true;
}

void CBlurTool::StartSegment(bool first)
{
    // Later segments keep the buffers, so daubing carries on across them. In line mode each redraw
    // counts as first and starts over.
    if (!first) return;
    const CMaskImage* tool = m_brush.GetToolMask();
    // One entry for each mask pixel: a 32 by 32 mask asks for 1024. The casts come before the
    // product so that it is computed in size_t.
    m_buffers.Reset(tool ? static_cast<std::size_t>(tool->width) * static_cast<std::size_t>(tool->height) : 0);
}

void CBlurTool::Kernel(CRetouchTarget target, POINT at)
{
    const CMaskImage* tool = m_brush.GetToolMask();
    if (!tool) return;
    // Degree 50 daubs with strength 0.5. Blurring goes ahead only if the snapshot has as many
    // pixels as the target, because the kernel gets a bare pointer without a length.
    if (m_daub)
        DaubKernel(target, *tool, at, m_degree * 0.01f, m_buffers);
    else if (m_snapshot.size() == static_cast<std::size_t>(target.width) * static_cast<std::size_t>(target.height))
        BlurKernel(target, m_snapshot.data(), *tool, at);
}

// ---- Light ------------------------------------------------------------------------------------

CLightTool::CLightTool()
    : CRetouchTool(kId, "LIGHT", "Light Tool", "Make Selected Area Bright or Dark", "LightTool", kTemplateId)
{
    m_lineMode = true;
    m_degree = GetAppProfile().GetProfileInt("Light Tool", "Degree", 50);
}

CLightTool::~CLightTool()
{
    // Of the page's own values the degree alone is written here; m_add and m_range are not.
    GetAppProfile().WriteProfileInt("Light Tool", "Degree", m_degree);
}

void CLightTool::PushToPage(CRetouchToolPage& page)
{
    page.m_flag = m_add;
    page.m_range = m_range;
    page.m_degree = static_cast<float>(m_degree);
}

void CLightTool::ReadFromPage(CRetouchToolPage& page)
{
    m_add = page.m_flag;
    m_range = page.m_range;
    m_degree = static_cast<int>(page.m_degree);
}

bool CLightTool::StartStroke(CPainterStroke&)
{
    // Built once per stroke, so Kernel needs no more than the table. Degree 50 becomes 0.25 and
    // 100 becomes 0.5. Kernel passes the same m_add that the table was made with.
    BuildLightTable(m_range, static_cast<float>(m_degree) * 0.005f, m_add, m_table);
    return true;
}

void CLightTool::Kernel(CRetouchTarget target, POINT at)
{
    if (const CMaskImage* tool = m_brush.GetToolMask()) LightKernel(target, *tool, at, m_table, m_add);
}

// ---- Saturation -------------------------------------------------------------------------------

CSaturationTool::CSaturationTool()
    : CRetouchTool(kId, "SATURATION", "Saturation Tool", "Make Selected Area Increase or Reduce Saturation",
                   "SaturationTool", kTemplateId)
{
    m_degree = GetAppProfile().GetProfileInt("Saturation Tool", "Degree", 50);
}

CSaturationTool::~CSaturationTool()
{
    GetAppProfile().WriteProfileInt("Saturation Tool", "Degree", m_degree);
}

void CSaturationTool::PushToPage(CRetouchToolPage& page)
{
    page.m_flag = m_increase;
    page.m_degree = static_cast<float>(m_degree);
}

void CSaturationTool::ReadFromPage(CRetouchToolPage& page)
{
    m_increase = page.m_flag;
    m_degree = static_cast<int>(page.m_degree);
}

void CSaturationTool::Kernel(CRetouchTarget target, POINT at)
{
    // Uses the same scale as the light tool, so degree 50 gives 0.25, but works it out on each
    // call because no table is prepared.
    if (const CMaskImage* tool = m_brush.GetToolMask())
        SaturationKernel(target, *tool, at, static_cast<float>(m_degree) * 0.005f, m_increase);
}

// ---- Clone ------------------------------------------------------------------------------------

CCloneTool::CCloneTool()
    : CRetouchTool(kId, "CLONE", "Clone Tool", "Draw Texture at the Selected Area", "CloneTool", kTemplateId)
{
    // Null makes a press without a painter pass without a status message.
    m_noPainterMessage = nullptr;
    CFillStyle stored;
    bool loaded = false;
    try {
        loaded = LoadObjectDataFile(kMaterialRecord, stored) != 0;
    } catch (const CException&) {
        // A material that does not read whole counts as missing.
        loaded = false;
    }
    // After an exception `stored` may be half read, so it is used only when the load succeeded.
    m_material = loaded ? stored : DefaultMaterial();
    // With no painter selected this renders nothing, which is no error: StartStroke makes the
    // texture when it is needed.
    RenderMaterial();
}

CCloneTool::~CCloneTool()
{
    // An exception that left a destructor would end the program, so it is caught here.
    try {
        SaveObjectDataFile(kMaterialRecord, m_material);
    } catch (const CException&) {
        // The material is lost for the next run; the program still closes.
    }
}

CFillStyle CCloneTool::DefaultMaterial()
{
    CFillStyle fill;
    fill.type = CFillStyle::kImage;
    // The shipped picture stands for the one the material always named.
    const std::string found = ResolveImagePath("c:\\brick1.bmp");
    // If no file is found, the fill still gets the plain name instead of an empty path.
    fill.SetImageFile(found.empty() ? std::string("c:\\brick1.bmp") : found);
    if (auto* picture = dynamic_cast<CImageFill*>(fill.GetContent())) picture->adjust.fillStyle = 1;
    return fill;
}

void CCloneTool::SetMaterial(const CFillStyle& material)
{
    m_material = material;
    // The old texture shows the former material; dropping it makes StartStroke render a new one.
    m_texture.reset();
}

void CCloneTool::RenderFor(const RECT& rect)
{
    auto texture = std::make_unique<CArgbImage>();
    // Created with the painter image's rectangle, not just its size, so both use the same
    // coordinates.
    texture->Create(rect);
    if (!texture->pixels) return;
    // Pixels that the fill does not reach stay zero, which is fully transparent.
    texture->Fill(0);
    RenderFill(m_material, *texture, true);
    m_texture = std::move(texture);
}

bool CCloneTool::RenderMaterial()
{
    // Returns false without touching m_texture when no painter with an image is selected; the
    // caller decides what becomes of the old texture.
    auto* painter = dynamic_cast<CPainter*>(GetSelectedPainter());
    if (!painter || !painter->GetImage()) return false;
    RenderFor(painter->GetImageRect());
    return true;
}

void CCloneTool::PushToPage(CRetouchToolPage& page)
{
    page.m_material = m_material;
}

void CCloneTool::ReadFromPage(CRetouchToolPage& page)
{
    m_material = page.m_material;
    // Without a selected painter the texture would still show the previous material, so it is
    // dropped and rendered at the next stroke.
    if (!RenderMaterial()) m_texture.reset();
}

bool CCloneTool::StartStroke(CPainterStroke& painter)
{
    // The texture follows the painter it paints on.
    const CArgbImage* image = painter.GetPaintImage();
    const RECT& r = image->rect;
    const RECT& t = m_texture ? m_texture->rect : RECT{};
    // A texture is reused only for exactly the same rectangle: one made for {0,0,256,256} is
    // rendered again for {0,0,300,256}.
    if (!m_texture || t.left != r.left || t.top != r.top || t.right != r.right || t.bottom != r.bottom) RenderFor(r);
    return m_texture != nullptr;
}

void CCloneTool::Kernel(CRetouchTarget target, POINT at)
{
    const CMaskImage* tool = m_brush.GetToolMask();
    if (tool && m_texture) CloneKernel(target, *tool, at, *m_texture);
}

// ---- Erase ------------------------------------------------------------------------------------

CEraseTool::CEraseTool() : CBrushPageTool(kRecordName, kTemplateId, kCursorId, kId)
{
    SetEditsObject(1);
    LoadDataSettings(kRecordName, m_brush);
    SetupToolButton(kIconName);
}

void CEraseTool::BuildMasks()
{
    m_brush.BuildEraseMasks();
}

// The common start of the mouse and pen strokes. Null means there is nothing to erase on, and the
// callers leave without a message.
std::unique_ptr<CPainterStroke> CEraseTool::Begin(POINT point)
{
    CPainterToolHost* host = GetPainterToolHost();
    std::unique_ptr<CPainterStroke> painter = host->BeginPainterStroke(point, m_line != 0);
    if (!painter) return nullptr;
    m_brush.style = CPaintBrush::kPaintBrush;
    // The masks are built on first use and then kept until a page change rebuilds them through
    // BuildMasks.
    if (!m_brush.GetEraseMask()) m_brush.BuildEraseMasks();
    host->RedrawCanvas();
    return painter;
}

void CEraseTool::OnLButtonDown(UINT, CPoint* point)
{
    if (!point) return;
    std::unique_ptr<CPainterStroke> painter = Begin(*point);
    if (!painter) return;
    CPainterToolHost* host = GetPainterToolHost();
    CWnd* canvas = host->GetCanvas();
    // The mouse has no pressure, so its segments are drawn with 1.0 at both ends.
    m_brush.pressureActive = 0;
    const POINT press = *point;
    POINT previous = press;
    bool first = true;
    MSG msg;
    while (NextLoopMessage(msg)) {
        if (!IsButtonOrMoveMessage(msg.message)) {
            DispatchOther(msg);
            continue;
        }
        const POINT p = CanvasPointOf(msg, canvas);
        // Any left or right button going down or up ends the stroke, and no segment is drawn to
        // that last point.
        if (EndsStroke(msg.message)) break;
        if (msg.message != WM_MOUSEMOVE) continue;
        // A move that goes nowhere, or without the button, still tells that the pointer moved:
        // the stroke is no longer a pure click.
        if ((p.x == previous.x && p.y == previous.y) || !(msg.wParam & MK_LBUTTON)) {
            first = false;
            continue;
        }
        if (m_line) {
            // The line is erased anew from the press point on restored pixels; the joined
            // rectangle also uploads the area the previous line covered.
            const RECT restored = painter->RestoreBefore();
            const RECT r = ErasePainterSegment(*painter, m_brush, true, F(press), F(p), 1.0f, 1.0f);
            painter->SetTextureRect(Join(restored, r));
        } else {
            ErasePainterSegment(*painter, m_brush, first, F(previous), F(p), 1.0f, 1.0f);
        }
        previous = p;
        host->RedrawCanvas();
        host->UpdateBrushCursor(p);
        first = false;
    }
    // Still `first` means that no move arrived: `previous` is the press point, and a segment of no
    // length erases one spot there.
    if (first) ErasePainterSegment(*painter, m_brush, true, F(previous), F(previous), 1.0f, 1.0f);
    painter->Invalidate();
    host->RedrawCanvas();
}

void CEraseTool::OnPenDown(UINT, CPoint* point, float pressure)
{
    PenStroke(point, pressure, false);
}

void CEraseTool::OnPenAltDown(UINT, CPoint* point)
{
    // The barrel button erases at full pressure throughout; packets then just keep the stroke
    // alive.
    PenStroke(point, 1.0f, true);
}

// Unlike the mouse stroke, this one also ends when the tablet falls silent. A segment is drawn
// before the wait, so the last position before the silence is on the image.
void CEraseTool::PenStroke(CPoint* point, float pressure, bool fixedPressure)
{
    if (!point) return;
    std::unique_ptr<CPainterStroke> painter = Begin(*point);
    if (!painter) return;
    CPainterToolHost* host = GetPainterToolHost();
    CWnd* canvas = host->GetCanvas();
    // Capture keeps the moves coming to the canvas when the pen leaves its window.
    if (canvas) canvas->SetCapture();
    m_brush.pressureActive = 1;
    const POINT press = *point;
    POINT previous = press;
    float previousPressure = pressure, currentPressure = pressure;
    bool first = true;
    MSG msg;
    while (NextLoopMessage(msg)) {
        if (EndsStroke(msg.message)) break;
        if (!IsButtonOrMoveMessage(msg.message)) {
            // Paints and timers go on while the pen draws.
            DispatchOther(msg);
            continue;
        }
        POINT p;
        // A button message that does not end the stroke uses the cursor's present position; a move
        // uses the point it carries.
        GetCursorPos(&p);
        if (canvas) canvas->ScreenToClient(&p);
        if (msg.message == WM_MOUSEMOVE) p = CanvasPointOf(msg, canvas);
        if (m_line) {
            const RECT restored = painter->RestoreBefore();
            const RECT r = ErasePainterSegment(*painter, m_brush, true, F(press), F(p), 1.0f, 1.0f);
            painter->SetTextureRect(Join(restored, r));
        } else {
            ErasePainterSegment(*painter, m_brush, first, F(previous), F(p), previousPressure, currentPressure);
        }
        first = false;
        previous = p;
        host->RedrawCanvas();
        float next = 0.0f;
        // Waiting after each segment paces the loop by the tablet, and 100 ms without a packet
        // ends the stroke.
        if (!host->WaitTabletPacket(kPacketWaitMs, next)) break;
        if (!fixedPressure) {
            // Each segment starts at the pressure where the last one ended. A press at 0.3
            // followed by packets of 0.5 and 0.8 draws 0.3 to 0.3, 0.3 to 0.5, then 0.5 to 0.8.
            previousPressure = currentPressure;
            currentPressure = next;
        }
    }
    // The same m_brush is saved by the destructor, so the flag must not stay on after the stroke.
    m_brush.pressureActive = 0;
    // Released only if the canvas still has it, so a capture taken by another window meanwhile is
    // left alone.
    if (canvas && GetCapture() == canvas->m_hWnd) ReleaseCapture();
    // The pen stroke ends like the mouse stroke: the painter's frames are stale and the canvas
    // shows the result.
    painter->Invalidate();
    host->RedrawCanvas();
}
