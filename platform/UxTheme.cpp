/*
 * Draws and measures push buttons with the application's QStyle behind a set of theme calls. Each
 * call asks UsableStyle first, so the fallback switch takes effect at once, even for a theme that
 * is already open. A theme handle is just the address of one static object, and the calls that
 * take a handle compare it with that address. Drawing calls reach the QPainter through the CDC
 * behind the HDC and call Touched on its Impl once they have painted.
 */
#include "platform/UxTheme.h"

#include "platform/DC.h"
#include "platform/GdiImpl.h"
#include "platform/QtBridge.h"
#include "platform/Wnd.h"
#include "platform/WndImpl.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include <atomic>
#include <cwctype>

struct HTHEME__ {
    int kind;  // 1: push buttons
};

namespace {

std::atomic<bool> g_fallback{false};
HTHEME__ g_buttonTheme{1};

// The cast gives null both before an application object exists and when that object is not a
// QApplication, as neither case has a widget style to ask for.
QStyle* UsableStyle()
{
    if (g_fallback || !qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
    return QApplication::style();
}

// Letters are upper-cased and spaces dropped wherever they stand, so L"edit; Button" yields "EDIT"
// and then "BUTTON", which matches. The final zero closes the last entry just as a semicolon
// would, so it is compared before the loop gives up.
bool NamesButton(const wchar_t* classList)
{
    if (!classList) return false;
    // A class list is separated by ';'; any entry naming "BUTTON" will do.
    std::wstring entry;
    for (const wchar_t* p = classList;; ++p) {
        if (*p == L';' || *p == 0) {
            if (entry == L"BUTTON") return true;
            entry.clear();
            if (*p == 0) return false;
        } else if (*p != L' ') {
            entry.push_back(static_cast<wchar_t>(std::towupper(static_cast<wint_t>(*p))));
        }
    }
}

// PBS_NORMAL and unknown states keep the enabled, raised look set before the switch.
QStyleOptionButton ButtonOption(int state, const QRect& rect)
{
    QStyleOptionButton opt;
    opt.rect = rect;
    opt.state = QStyle::State_Enabled | QStyle::State_Raised;
    switch (state) {
    case PBS_HOT: opt.state |= QStyle::State_MouseOver; break;
    // Assigned rather than added, since Raised and Sunken must not be set together.
    case PBS_PRESSED: opt.state = QStyle::State_Enabled | QStyle::State_Sunken; break;
    // Disabled is expressed by leaving State_Enabled out.
    case PBS_DISABLED: opt.state = QStyle::State_Raised; break;
    case PBS_DEFAULTED: opt.features |= QStyleOptionButton::DefaultButton; break;
    default: break;
    }
    return opt;
}

QPainter* PainterOf(HDC dc)
{
    CDC* cdc = CDC::FromHandle(dc);
    return cdc && cdc->Impl() ? cdc->Impl()->P() : nullptr;
}

}  // namespace

void CUxTheme::SetFallback(bool on) { g_fallback = on; }
bool CUxTheme::IsFallback() { return g_fallback; }

HTHEME CUxTheme::OpenThemeData(HWND, const wchar_t* classList)
{
    if (!UsableStyle() || !NamesButton(classList)) return nullptr;
    return &g_buttonTheme;
}

// Nothing is freed, because the handle points to static storage; only the result tells a good
// handle from a bad one.
HRESULT CUxTheme::CloseThemeData(HTHEME theme)
{
    if (!UsableStyle() || theme != &g_buttonTheme) return E_FAIL;
    return S_OK;
}

HRESULT CUxTheme::DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip)
{
    QStyle* style = UsableStyle();
    if (!style || theme != &g_buttonTheme || part != BP_PUSHBUTTON || !rect) return E_FAIL;
    QPainter* p = PainterOf(dc);
    if (!p) return E_FAIL;
    p->save();
    // The clip narrows whatever clip the painter already has, and the save and restore around it
    // keep it from affecting the caller's later drawing.
    if (clip) p->setClipRect(ToQ(*clip), Qt::IntersectClip);
    const QStyleOptionButton opt = ButtonOption(state, ToQ(*rect));
    style->drawControl(QStyle::CE_PushButtonBevel, &opt, p, nullptr);
    p->restore();
    CDC::FromHandle(dc)->Impl()->Touched();
    return S_OK;
}

HRESULT CUxTheme::GetThemeBackgroundContentRect(HTHEME theme, HDC, int part, int state, const RECT* bounding, RECT* content)
{
    QStyle* style = UsableStyle();
    // On failure content is left unwritten, so callers must check the result before using it.
    if (!style || theme != &g_buttonTheme || part != BP_PUSHBUTTON || !bounding || !content) return E_FAIL;
    const QStyleOptionButton opt = ButtonOption(state, ToQ(*bounding));
    *content = FromQ(style->subElementRect(QStyle::SE_PushButtonContents, &opt, nullptr));
    return S_OK;
}

BOOL CUxTheme::IsThemeBackgroundPartiallyTransparent(HTHEME theme, int part, int)
{
    // Styled bevels have rounded or shaded corners that show what lies behind them.
    return UsableStyle() && theme == &g_buttonTheme && part == BP_PUSHBUTTON;
}

// The parent itself is not asked to paint: the area is filled with its palette's window colour, or
// the application's when it has no client widget. A null rect means the whole client area of the
// child.
HRESULT CUxTheme::DrawThemeParentBackground(HWND hwnd, HDC dc, const RECT* rect)
{
    if (!UsableStyle()) return E_FAIL;
    CWnd* wnd = CWnd::FromHandle(hwnd);
    CWnd* parent = wnd ? wnd->GetParent() : nullptr;
    QPainter* p = PainterOf(dc);
    if (!parent || !p) return E_FAIL;
    QRect area;
    if (rect) {
        area = ToQ(*rect);
    } else {
        RECT rc{};
        wnd->GetClientRect(&rc);
        area = ToQ(rc);
    }
    QWidget* pw = parent->Impl() ? parent->Impl()->client.data() : nullptr;
    p->fillRect(area, pw ? pw->palette().color(QPalette::Window) : QApplication::palette().color(QPalette::Window));
    CDC::FromHandle(dc)->Impl()->Touched();
    return S_OK;
}

CUxTheme& GetUxTheme()
{
    static CUxTheme theme;
    return theme;
}
