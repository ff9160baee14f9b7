/*
 * Carries what simulated controls of different types have in common: the stored common block, the
 * extended window style, the capture font and a replaceable clock. Serialize makes one run of
 * calls for both directions, so the order of those calls is the record's layout. A type's own code
 * builds on these parts and adds its block after the common one.
 */
#include "tools/SimCtrl.h"

#include "platform/Archive.h"
#include "platform/Clock.h"
#include "platform/Font.h"
#include "platform/TextCodec.h"
#include "platform/WindowCapture.h"
#include "platform/Wnd.h"

namespace {

SimCtrlClock g_clock = nullptr;

void SerializeInt(CArchive& ar, int& value)
{
    if (ar.IsStoring()) {
        ar << static_cast<std::int32_t>(value);
    } else {
        std::int32_t v = 0;
        ar >> v;
        value = v;
    }
}

} // namespace

BOOL CSimCtrl::Animate(int)
{
    // The base version leaves the control as it is and reports 0; a type that moves overrides it.
    return 0;
}

void CSimCtrl::Serialize(CArchive& ar)
{
    int version = 1;
    SerializeInt(ar, version);
    if (ar.IsStoring()) ar << face;
    else face = StoredTextToUtf8(ar.ReadString());
    SerializeInt(ar, height);
    SerializeInt(ar, italic);
    SerializeInt(ar, bold);
    // The sides pass through ints because SerializeInt takes int references, which RECT's LONG
    // fields cannot bind to. When storing, the rectangle is rebuilt unchanged.
    int sides[4] = {static_cast<int>(rect.left), static_cast<int>(rect.top), static_cast<int>(rect.right),
                    static_cast<int>(rect.bottom)};
    for (int& side : sides) SerializeInt(ar, side);
    rect = RECT{sides[0], sides[1], sides[2], sides[3]};
    SerializeInt(ar, staticEdge);
    SerializeInt(ar, clientEdge);
    SerializeInt(ar, disabled);
    SerializeInt(ar, focused);
    SerializeInt(ar, modalFrame);
    if (ar.IsStoring()) ar << caption;
    else caption = StoredTextToUtf8(ar.ReadString());
}

DWORD CSimCtrl::CommonExStyle() const
{
    DWORD ex = 0;
    if (staticEdge) ex |= WS_EX_STATICEDGE;
    if (clientEdge) ex |= WS_EX_CLIENTEDGE;
    if (modalFrame) ex |= WS_EX_DLGMODALFRAME;
    return ex;
}

void CSimCtrl::ApplyFocus(CWnd& window) const
{
    // The look only: the keyboard focus stays with the page being typed in.
    if (focused) AfxShowFocusLook(&window);
}

std::vector<std::string> SplitCaptionItems(const std::string& caption)
{
    std::vector<std::string> items;
    std::string rest = caption;
    // "One\r\nTwo" is cut at 3 and goes on from 5, past the LF. For "One\r" the next start, 5,
    // lies beyond the size 4, so the last item is empty.
    for (std::size_t cut = rest.find('\r'); cut != std::string::npos && cut > 0; cut = rest.find('\r')) {
        items.push_back(rest.substr(0, cut));
        rest = cut + 2 <= rest.size() ? rest.substr(cut + 2) : std::string();
    }
    items.push_back(rest);
    return items;
}

std::unique_ptr<CFont> CreateSimCtrlFont(const CSimCtrl& control)
{
    auto font = std::make_unique<CFont>();
    font->CreateFont(control.height, 0, 0, 0, control.bold ? 900 : 400, static_cast<BYTE>(control.italic ? 1 : 0), 0,
                     0, DEFAULT_CHARSET, 0, 0, 0, 0, control.face.c_str());
    return font;
}

void SetSimCtrlClock(SimCtrlClock clock)
{
    g_clock = clock;
}

std::int32_t SimCtrlNow()
{
    // The records keep 32-bit seconds.
    return g_clock ? g_clock() : static_cast<std::int32_t>(GetClockSeconds());
}
