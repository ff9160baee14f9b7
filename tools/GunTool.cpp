/*
 * Sprays dots on the current painter for as long as the left button is held. The constructor reads
 * the settings from the profile, CreateOptionsPanel shows them on the page, the page's onChanged
 * brings edits back through OnOptionsChanged, and the destructor stores them. Both places that
 * change the pattern here call BuildPattern afterwards. OnLButtonDown runs its own message loop
 * until the release and hands each timer tick to SprayAt, which paints through the stroke.
 */
#include "tools/GunTool.h"

#include "geometry/ArgbImage.h"
#include "model/GraphObj.h"
#include "model/Scene.h"
#include "paint/Painter.h"
#include "panels/ColorIconCtrl.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/Profile.h"
#include "platform/WinUser.h"
#include "platform/Wnd.h"
#include "tools/CanvasDragLoop.h"
#include "tools/PaintColorPages.h"
#include "tools/PainterToolHost.h"
#include "tools/ShapeDrag.h"
#include "tools/ToolMenuItems.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kSection = "Paint";
constexpr DWORD kDefaultColour = 0xff00ff00;
constexpr int kMaxSize = 64;
constexpr int kMinDegree = 5;
constexpr int kMaxDegree = 90;

// Points into the live tool's m_pattern, so a write through it changes the spray colour at once;
// it is valid only while that tool exists.
DWORD* g_gunColour = nullptr;

// Ordered by byte, lowest first: entry i holds the colour's bits from 8 * i. The default
// 0xff00ff00 thus gives the fallbacks 0, 255, 0, 255.
const char* const kColourKeys[4] = {"Gun Color Blure", "Gun Color Green", "Gun Color Red", "Gun Color Alpha"};

// One tick at a canvas point: the square around it goes to both paint commands.
void SprayAt(CPainterStroke& stroke, CSprayPattern& pattern, POINT canvasPoint, int ignoreTransparent)
{
    CArgbImage* image = stroke.GetPaintImage();
    if (!image || !image->pixels) return;
    const CFPoint local = stroke.CanvasToObject(CFPoint(canvasPoint));
    // Object coordinates become pixel positions inside the image. A plain cast would round toward
    // zero; floor takes -0.5 to -1, so points just outside the origin do not land on pixel 0.
    const POINT at{static_cast<LONG>(std::floor(local.x)) - image->rect.left,
                   static_cast<LONG>(std::floor(local.y)) - image->rect.top};
    // Half the size plus a margin of 2: size 20 gives 12, a square 24 pixels wide. The reports
    // before and after the dots have to name the same rectangle, or the two states would not
    // match.
    const int grow = pattern.size / 2 + 2;
    const RECT r{at.x - grow, at.y - grow, at.x + grow, at.y + grow};
    stroke.ReportBefore(r);
    SprayDots(*image, stroke.GetPaintMask(), at, ignoreTransparent, pattern);
    stroke.ReportAfter(r);
    stroke.SetTextureRect(r);
    stroke.MarkChanged();
}

}  // namespace

DWORD* GetGunToolColor()
{
    return g_gunColour;
}

CGunTool::CGunTool() : CTool(kPaletteId)
{
    SetEditsObject(1);
    SetupToolButton(kIconName);
    const CProfile& profile = GetAppProfile();
    // A size or degree out of the page's ranges would allocate a huge dot order or stop the
    // timer: the stored values are held to what the tool can use (size 0 sprays nothing).
    m_pattern.size = std::clamp(profile.GetProfileInt(kSection, "Gun Size", 20), 0, kMaxSize);
    m_pattern.degree = std::clamp(profile.GetProfileInt(kSection, "Gun Degree", 20), kMinDegree, kMaxDegree);
    DWORD colour = 0;
    for (int i = 0; i < 4; ++i) {
        const int fallback = static_cast<int>((kDefaultColour >> (8 * i)) & 0xffu);
        colour |= static_cast<DWORD>(profile.GetProfileInt(kSection, kColourKeys[i], fallback) & 0xff) << (8 * i);
    }
    m_pattern.colour = colour;
    BuildPattern();
    g_gunColour = &m_pattern.colour;
}

CGunTool::~CGunTool()
{
    // The page's callback holds this tool's address, so it is unhooked before the tool goes.
    if (CToolOptionsDlg* page = GetPage()) page->onChanged = nullptr;
    CProfile& profile = GetAppProfile();
    profile.WriteProfileInt(kSection, "Gun Size", m_pattern.size);
    profile.WriteProfileInt(kSection, "Gun Degree", m_pattern.degree);
    for (int i = 0; i < 4; ++i)
        profile.WriteProfileInt(kSection, kColourKeys[i], static_cast<int>((m_pattern.colour >> (8 * i)) & 0xffu));
    // A tool made later may have set the pointer to its own colour; that one is left alone.
    if (g_gunColour == &m_pattern.colour) g_gunColour = nullptr;
}

void CGunTool::BuildPattern()
{
    m_pattern.Build(static_cast<std::uint32_t>(GetClockSeconds()));
}

CToolOptionsDlg* CGunTool::GetPage()
{
    return dynamic_cast<CToolOptionsDlg*>(GetOptionsPanel());
}

void CGunTool::Activate()
{
    CreateOptionsPanel();
    if (auto* painter = dynamic_cast<CPainter*>(GetScene().GetCurrentObject())) {
        BuildPattern();
        painter->BuildSelectionMask();
    }
}

CWnd* CGunTool::CreateOptionsPanel()
{
    if (CToolOptionsDlg* old = GetPage()) old->onChanged = nullptr;
    auto made = std::make_unique<CToolOptionsDlg>();
    CToolOptionsDlg* page = made.get();
    if (!MountOptionsPage(std::move(made))) return nullptr;
    page->SetFlag(m_ignoreTransparent);
    page->SetDegree(static_cast<float>(m_pattern.degree));
    page->SetSize(m_pattern.size);
    page->SetColor(m_pattern.colour);
    // Hooked last, so that filling the controls above cannot run OnOptionsChanged on a half-filled
    // page.
    page->onChanged = [this] { OnOptionsChanged(GetScene().GetCurrentObject()); };
    return page;
}

void CGunTool::OnOptionsChanged(CGraphObj*)
{
    CToolOptionsDlg* page = GetPage();
    if (!page || !page->GetSafeHwnd()) return;
    m_pattern.size = std::clamp(page->GetSize(), 0, kMaxSize);
    // The page's degree is cut to a whole number before the clamp: 12.9 gives 12, and 3 gives 5.
    m_pattern.degree = std::clamp(static_cast<int>(page->GetDegree()), kMinDegree, kMaxDegree);
    m_pattern.colour = page->GetColor();
    m_ignoreTransparent = page->GetFlag();
    BuildPattern();
}

BOOL CGunTool::OnSetCursor(CWnd*, CPoint*)
{
    return SetToolCursor(kCursorId);
}

void CGunTool::GetMenuItems(CMenuItemList* items)
{
    AddColorMenuItem(items, [this] {
        if (CToolOptionsDlg* page = GetPage())
            if (auto* swatch = dynamic_cast<CColorIconCtrl*>(page->GetDlgItem(CToolOptionsDlg::kColourId)))
                swatch->OpenEditor(1);
    });
}

void CGunTool::OnPenDown(UINT flags, CPoint* point, float)
{
    OnLButtonDown(flags, point);
}

void CGunTool::OnLButtonDown(UINT, CPoint* point)
{
    if (!point) return;
    CPainterToolHost* host = GetPainterToolHost();
    std::unique_ptr<CPainterStroke> stroke = host->BeginPainterStroke(*point, false);
    if (!stroke) {
        host->ShowStatus(kNoPainterMessage);
        return;
    }
    CWnd* canvas = host->GetCanvas();
    HWND hwnd = canvas ? canvas->GetSafeHwnd() : nullptr;
    // The interval is read once and holds for the whole press; the first dots come one interval
    // after the button goes down.
    if (hwnd) ::SetTimer(hwnd, kTimerId, static_cast<UINT>(m_pattern.TickMs()));
    // The ticks spray where the pointer is: the last point the mouse reported.
    POINT at = *point;
    MSG msg;
    while (NextLoopMessage(msg)) {
        if (msg.message == WM_TIMER && msg.wParam == kTimerId) {
            SprayAt(*stroke, m_pattern, at, m_ignoreTransparent);
            host->RedrawCanvas();
            continue;
        }
        // Tested ahead of the branch below, which swallows button messages and would keep the loop
        // from seeing the release.
        if (msg.message == WM_LBUTTONUP) break;
        if (IsButtonOrMoveMessage(msg.message)) {
            if (msg.message == WM_MOUSEMOVE) at = CanvasPointOf(msg, canvas);
            continue;
        }
        if (IsDocumentInput(msg.message)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    // The release and a false NextLoopMessage both come through here, so the timer does not
    // outlive the stroke.
    if (hwnd) ::KillTimer(hwnd, kTimerId);
    stroke->Invalidate();
    host->RedrawCanvas();
    // Destroying the stroke destroys its paint commands: the undo entry.
}
