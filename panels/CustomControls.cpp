/*
 * Holds what the custom controls share: registering their window classes, creating them, sending
 * messages to their owner, and loading cursors and drawing edges. A class carries a factory
 * function, so a window made by class name gets its C++ object. RegisterCustomControls registers
 * the set of controls, while CreateControl registers a class on demand. Notices go to the target
 * that GetNotifyTarget finds, unless the caller names another.
 */
#include "panels/CustomControls.h"

#include "panels/AnimateBtn.h"
#include "panels/BmpBtn.h"
#include "paint/BrushDrawCtrl.h"
#include "panels/ColorBarCtrl.h"
#include "panels/ColorIconCtrl.h"
#include "panels/ColorPalCtrl.h"
#include "panels/CurverCtrl.h"
#include "panels/EditCtrl.h"
#include "panels/HistogramCtrl.h"
#include "panels/ImageListCtrl.h"
#include "panels/LightCtrl.h"
#include "panels/SliderBarCtrl.h"
#include "panels/VaryColorBar.h"
#include "panels/ShadowEyeCtrl.h"
#include "panels/SliderCtrlBar.h"
#include "panels/SliderCtrlEdit.h"
#include "panels/TLCurverCtrl.h"
#include "platform/DC.h"

// May be called again for the same class. A name already taken counts as success only if its
// factory is the same one; a different factory under that name gives FALSE.
BOOL RegisterControlClass(const WNDCLASS& wndClass)
{
    WNDCLASS existing;
    if (GetClassInfo(nullptr, wndClass.lpszClassName.c_str(), &existing))
        return existing.pfnCreateObject == wndClass.pfnCreateObject;
    return AfxRegisterClass(wndClass);
}

// WS_CHILD is added for the caller. The registration result is not checked here, so a class that
// failed to register shows up as a failed CreateEx.
BOOL CreateControl(CWnd* control, const char* className, BOOL (*registerClass)(HINSTANCE), DWORD style,
                   const RECT& rect, CWnd* parent, UINT id)
{
    WNDCLASS wc;
    if (!GetClassInfo(nullptr, className, &wc)) registerClass(nullptr);
    return control->CreateEx(0, className, "", style | WS_CHILD, rect, parent, id);
}

// Builds on the system button through lpszBaseClass, unlike ButtonLikeControlClass, which names no
// base class.
WNDCLASS SystemButtonControlClass(const char* name, CWnd* (*createObject)())
{
    WNDCLASS wc;
    wc.lpszClassName = name;
    wc.lpszBaseClass = WC_BUTTON;
    wc.style = CS_PARENTDC;  // the button class's styles without double clicks
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.pfnCreateObject = createObject;
    return wc;
}

WNDCLASS ButtonLikeControlClass(const char* name, CWnd* (*createObject)())
{
    WNDCLASS wc;
    wc.lpszClassName = name;
    // The two redraw styles repaint the whole control when its width or height changes, which
    // suits drawing scaled to the client area.
    wc.style = CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW;
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.pfnCreateObject = createObject;
    return wc;
}

BOOL RegisterCustomControls(HINSTANCE instance)
{
    // The table's order; the classes whose controls are still to come join it where they stand.
    BOOL result = RegisterBmpBtnCtrl(instance);
    result = RegisterColorIconCtrl(instance);
    // The colour pickers and the curve controls: places 3 to 8.
    result = RegisterColorPalCtrl(instance);
    result = RegisterColorBarCtrl(instance);
    result = RegisterSliderBarCtrl(instance);
    result = RegisterCurverCtrl(instance);
    result = RegisterVaryColorBar(instance);
    result = RegisterEditCtrl(instance);
    // The brush preview, the thumbnail grid, the time-line curve, the animated button and the
    // light control: 9 to 13.
    result = CBrushDrawCtrl::Register();
    result = RegisterImageListCtrl(instance);
    result = RegisterTLCurverCtrl(instance);
    result = RegisterAnimateBtnCtrl(instance);
    result = RegisterLightCtrl(instance);
    result = RegisterSliderCtrlBar(instance);
    result = RegisterShadowEyeCtrl(instance);
    result = RegisterSliderCtrlEdit(instance);
    // The histogram: place 17.
    result = RegisterHistogramCtrl(instance);
    return result;
}

CWnd* GetNotifyTarget(CWnd* control)
{
    // GetOwner answers the parent when no owner was set.
    return control ? control->GetOwner() : nullptr;
}

// Packs the control id into the low word and the code into the high word: id 1001 with code 3
// gives 0x000303E9. The result is the target's answer, or 0 when nothing was sent.
LRESULT SendControlCommand(CWnd* control, UINT code)
{
    CWnd* target = GetNotifyTarget(control);
    if (!target || !control->GetSafeHwnd()) return 0;
    return target->SendMessage(WM_COMMAND, MAKEWPARAM(control->GetDlgCtrlID(), static_cast<int>(code)),
                               reinterpret_cast<LPARAM>(control->m_hWnd));
}

// Fills in the header and sends its address. A larger record must have the NMHDR as its first
// member, as NMCURVETIMELINE does, because the receiver casts the pointer back. The caller's
// record can be a local, since the send is synchronous.
LRESULT SendControlNotify(CWnd* control, NMHDR* header, UINT code, CWnd* target)
{
    if (!target) target = GetNotifyTarget(control);
    if (!target || !header || !control->GetSafeHwnd()) return 0;
    header->hwndFrom = control->m_hWnd;
    header->idFrom = static_cast<UINT_PTR>(control->GetDlgCtrlID());
    header->code = code;
    return target->SendMessage(WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
}

// Falls back to the system cursor when the program's own one can't be loaded.
HCURSOR LoadControlCursor(UINT own, UINT standard)
{
    if (HCURSOR cursor = AfxLoadProgramCursor(own)) return cursor;
    return ::LoadCursor(nullptr, standard);
}

// Draws two nested rings, each one pixel wide, with one colour for top and left and another for
// bottom and right. A rectangle of 0,0,20,10 has its inner ring on 1,1,19,9. An edge value other
// than sunken or bump is drawn raised.
void DrawControlEdge(CDC* dc, const RECT& rect, UINT edge)
{
    if (!dc) return;
    CRect r(rect);
    const COLORREF light = GetSysColor(COLOR_3DLIGHT), hilight = GetSysColor(COLOR_3DHILIGHT);
    const COLORREF shadow = GetSysColor(COLOR_3DSHADOW), dark = GetSysColor(COLOR_3DDKSHADOW);
    if (edge == kEdgeSunken) {
        dc->Draw3dRect(&r, shadow, hilight);
        r.DeflateRect(1, 1);
        dc->Draw3dRect(&r, dark, light);
    } else if (edge == kEdgeBump) {
        // A raised outer ring around a sunken inner one makes the border look like a ridge.
        dc->Draw3dRect(&r, light, dark);
        r.DeflateRect(1, 1);
        dc->Draw3dRect(&r, shadow, hilight);
    } else {
        dc->Draw3dRect(&r, light, dark);
        r.DeflateRect(1, 1);
        dc->Draw3dRect(&r, hilight, shadow);
    }
}
