/*
 * Keeps one ARGB value, colour, in step across the number fields, the picker controls, the
 * favourites and the window that wants the result. A change from a picker arrives in OnNotify and
 * one from a field in OnCommand; the new value goes to the other children through Broadcast and to
 * the fields through UpdateData(FALSE). SendTrack reports a change still under way and
 * SendFillChange a finished one. The same class serves as a page, a popup and a modal dialog,
 * which differ in whom they notify and how they close.
 */
#include "panels/ColorDlg.h"

#include "panels/ColorIconCtrl.h"
#include "panels/CustomControls.h"
#include "panels/EditCtrl.h"
#include "panels/ImageListCtrl.h"

#include <cstdio>

namespace {
constexpr UINT kColorDlgSender = 133;
}

// Shared by all instances: notifications handled here and field edits write it, and a dialog built
// without a colour starts from it.
DWORD& LastPickedColour()
{
    static DWORD colour = 0xFF000000;
    return colour;
}

// Builds 142 opaque colours: 16 greys from white to black in steps of 17, then 18 rows of 7 hues.
// Within a band the saturation falls from 1 in equal steps, so the band of 5 rows goes 1, 0.8,
// 0.6, 0.4, 0.2. Hues 0 and 360 both appear, so each row ends on the red it began with.
std::vector<CFillStyle> DefaultFavoriteColours()
{
    std::vector<CFillStyle> out;
    auto add = [&out](DWORD c) {
        CFillStyle fill;
        fill.type = CFillStyle::kColor;
        fill.color = 0xFF000000u | c;
        out.push_back(fill);
    };
    for (int g = 255; g >= 0; g -= 17) add((static_cast<DWORD>(g) << 16) | (static_cast<DWORD>(g) << 8) | static_cast<DWORD>(g));
    const struct { float value; int rows; } bands[] = {{1.0f, 6}, {0.75f, 5}, {0.5f, 4}, {0.25f, 3}};
    for (const auto& band : bands)
        for (int k = band.rows; k >= 1; --k)
            for (int hue = 0; hue <= 360; hue += 60) add(HsvColour(static_cast<float>(hue), static_cast<float>(k) / band.rows, band.value));
    return out;
}

// The channels are printed in hexadecimal without padding: 0xFF8000FF reads R = 80, G = 0, B = ff,
// Alpha = ff.
std::string FavoriteColourTip(DWORD c)
{
    char text[128];
    std::snprintf(text, sizeof text, "R = %x,G = %x,B = %x,Alpha = %x,Double Click to appliy it", static_cast<unsigned>((c >> 16) & 0xFF),
                  static_cast<unsigned>((c >> 8) & 0xFF), static_cast<unsigned>(c & 0xFF), static_cast<unsigned>(c >> 24));
    return text;
}

CColorDlg& GetColorPickPopup()
{
    // Kept to the very end, as the colour and texture window is.
    static CColorDlg* popup = new CColorDlg(LastPickedColour(), nullptr, CColorDlg::kPopupTemplate);
    return *popup;
}

CColorDlg::CColorDlg(CWnd* parent) : CFavoriteFillDlg(kPageTemplate, parent), colour(LastPickedColour()) {}

CColorDlg::CColorDlg(DWORD c, CWnd* parent, UINT templateId) : CFavoriteFillDlg(templateId, parent), colour(c) {}

BOOL CColorDlg::CreatePage(CWnd* parent) { return Create(kPageTemplate, parent); }

BOOL CColorDlg::CreatePopup(CWnd* parent) { return Create(kPopupTemplate, parent); }

INT_PTR CColorDlg::DoModal() { return CFavoriteFillDlg::DoModal(); }

void CColorDlg::SetTarget(CColorIconCtrl* swatch)
{
    target = swatch;
    // Before the window exists only the pointer is kept; NotifyTarget can use it without the owner
    // being set.
    if (m_hWnd && swatch) SetOwner(swatch);
}

// A page reports to its owner. The other forms prefer the swatch while it has a window and fall
// back to the owner.
CWnd* CColorDlg::NotifyTarget()
{
    if (!IsPage() && target && target->GetSafeHwnd()) return target;
    return GetOwner();
}

bool CColorDlg::IsEdit(int id) const
{
    return id == static_cast<int>(kAlphaEditId) || id == static_cast<int>(kRedEditId) || id == static_cast<int>(kGreenEditId) ||
           id == static_cast<int>(kBlueEditId);
}

BOOL CColorDlg::OnInitDialog()
{
    CFavoriteFillDlg::OnInitDialog();
    for (UINT id : {kAlphaEditId, kRedEditId, kGreenEditId, kBlueEditId})
        if (auto* edit = dynamic_cast<CEditCtrl*>(GetDlgItem(id))) edit->SetRange(0, 255);
    // The modal form opens centred on its owner: under a main window that fills the screen, the
    // owner's bottom-left corner is the screen's.
    if (CWnd* parent = GetParent(); IsModal() && parent && parent->GetSafeHwnd()) CenterWindow(parent);
    UpdateData(FALSE);
    Broadcast(0);
    fileName = "Color.dat";
    std::vector<CFillStyle>& fills = Favorites();
    // An empty set of favourites is filled with the defaults and saved before the list is loaded.
    if (fills.empty()) {
        fills = DefaultFavoriteColours();
        SaveFavorites();
    }
    LoadFavorites(6);
    if (CImageListCtrl* list = List()) {
        // The tip is worked out from the favourites when it is asked for, so it follows later
        // changes; an item outside them gets an empty tip.
        list->tooltipCallback = [this](CImageListCtrl* grid, int item) {
            const std::vector<CFillStyle>& all = Favorites();
            grid->SetItemTip(item >= 0 && item < static_cast<int>(all.size()) ? FavoriteColourTip(all[static_cast<std::size_t>(item)].color) : "");
        };
    }
    return TRUE;
}

void CColorDlg::DoDataExchange(CDataExchange* dx)
{
    // The channels start from colour, so when the template has no alpha field, saving keeps the
    // alpha already set. 0xFF8040C0 splits into 255, 128, 64 and 192.
    BYTE a = static_cast<BYTE>(colour >> 24), r = static_cast<BYTE>(colour >> 16), g = static_cast<BYTE>(colour >> 8),
         b = static_cast<BYTE>(colour);
    if (GetDlgItem(kAlphaEditId)) DDX_EditCtrlByte(dx, kAlphaEditId, a);
    DDX_EditCtrlByte(dx, kRedEditId, r);
    DDX_EditCtrlByte(dx, kGreenEditId, g);
    DDX_EditCtrlByte(dx, kBlueEditId, b);
    if (dx->m_bSaveAndValidate)
        colour = (static_cast<DWORD>(a) << 24) | (static_cast<DWORD>(r) << 16) | (static_cast<DWORD>(g) << 8) | b;
}

void CColorDlg::SetColor(DWORD c)
{
    colour = c;
    // Without a window the value is only stored; OnInitDialog shows it later.
    if (!m_hWnd) return;
    UpdateData(FALSE);
    Broadcast(0);
}

void CColorDlg::SyncCurrent()
{
    current.type = CFillStyle::kColor;
    current.color = colour;
}

void CColorDlg::AddCurrent()
{
    // Brings the inherited current fill up to date before the base class adds it.
    SyncCurrent();
    std::vector<CFillStyle>& fills = Favorites();
    for (std::size_t i = 0; i < fills.size(); ++i)
        if (fills[i].color == colour) {
            if (CImageListCtrl* list = List()) list->SetCurSel(static_cast<int>(i));
            return;
        }
    CFavoriteFillDlg::AddCurrent();
}

// Sends the colour to the child windows except the one the change came from, which already shows
// it, and the number fields, which UpdateData fills.
void CColorDlg::Broadcast(int keepMarker, HWND except)
{
    for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
        if (child->m_hWnd == except || IsEdit(child->GetDlgCtrlID())) continue;
        NMCOLORPICK record;
        record.hdr.hwndFrom = m_hWnd;
        record.hdr.idFrom = kRedEditId;
        record.hdr.code = NM_SETCOLOR;
        record.colour = colour;
        record.keepMarker = keepMarker;
        child->SendMessage(WM_NOTIFY, kRedEditId, reinterpret_cast<LPARAM>(&record));
    }
}

void CColorDlg::SendTrack()
{
    CWnd* to = NotifyTarget();
    if (!to) return;
    NMCOLORPICK record;
    record.hdr.hwndFrom = m_hWnd;
    record.hdr.idFrom = kColorDlgSender;
    record.hdr.code = NM_COLORTRACK;
    record.colour = colour;
    // SendMessage returns only after the receiver is done, so the record can live on the stack.
    to->SendMessage(WM_NOTIFY, kColorDlgSender, reinterpret_cast<LPARAM>(&record));
}

void CColorDlg::SendFillChange()
{
    CWnd* to = NotifyTarget();
    if (!to) return;
    FillNotify record;
    record.hdr.hwndFrom = m_hWnd;
    record.hdr.idFrom = kColorDlgSender;
    record.hdr.code = NM_FILLCHANGE;
    record.type = CFillStyle::kColor;
    record.colour = colour;
    to->SendMessage(WM_NOTIFY, kColorDlgSender, reinterpret_cast<LPARAM>(&record));
}

BOOL CColorDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (!header) return FALSE;
    // On a page, the edit and apply events of the favourites belong to the base class and must not
    // reach the switch below.
    if (IsPage() && header->idFrom == kFavoritesListId && (header->code == ILN_EDIT || header->code == ILN_APPLY))
        return CFavoriteFillDlg::OnNotify(wParam, lParam, result);
    bool handled = true;
    switch (header->code) {
    case NM_SETPALMODE: {
        // Works on a copy of the sender's record, so each child receives the new mode together
        // with the colour held here.
        NMPALMODE record = *reinterpret_cast<const NMPALMODE*>(lParam);
        record.colour = colour;
        for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT))
            child->SendMessage(WM_NOTIFY, wParam, reinterpret_cast<LPARAM>(&record));
        break;
    }
    case NM_CHANNELCHANGING: {
        const auto* record = reinterpret_cast<const NMCHANNEL*>(lParam);
        static const int shifts[4] = {24, 16, 8, 0};
        // Channels 0 to 3 are alpha, red, green and blue. Channel 1 with value 0x80 clears bits 16
        // to 23 and turns 0xFF0000FF into 0xFF8000FF.
        const int shift = shifts[record->channel & 3];
        colour = (colour & ~(0xFFu << shift)) | (static_cast<DWORD>(record->value) << shift);
        Broadcast(0, header->hwndFrom);
        UpdateData(FALSE);
        SendTrack();
        break;
    }
    case NM_CHANNELCHANGED:
    case NM_COLORTRACKEND: SendFillChange(); break;
    case NM_COLORTRACK: {
        const auto* record = reinterpret_cast<const NMCOLORPICK*>(lParam);
        // The field and the strip pick red, green and blue; the alpha set on its slider stays.
        colour = record->keepMarker ? ((colour & 0xFF000000u) | (record->colour & 0x00FFFFFFu)) : record->colour;
        // keepMarker is passed on, so that a child which honours it, such as the strip, does not
        // move its marker.
        Broadcast(record->keepMarker, header->hwndFrom);
        UpdateData(FALSE);
        SendTrack();
        break;
    }
    case ILN_SELCHANGE: {
        // On a page a selection in the favourites is left to the base class; elsewhere it picks
        // the colour at once and reports a finished change.
        if (IsPage() || header->idFrom != kFavoritesListId) {
            handled = false;
            break;
        }
        CImageListCtrl* list = List();
        const std::vector<CFillStyle>& fills = Favorites();
        const int sel = list ? list->GetCurSel() : -1;
        if (sel >= 0 && sel < static_cast<int>(fills.size())) {
            colour = fills[static_cast<std::size_t>(sel)].color;
            Broadcast(0, header->hwndFrom);
            UpdateData(FALSE);
            SendFillChange();
        }
        break;
    }
    default: handled = false; break;
    }
    if (handled) {
        // Reached only for codes handled above, so an unrelated notification does not alter the
        // remembered colour.
        LastPickedColour() = colour;
        return TRUE;
    }
    return CFavoriteFillDlg::OnNotify(wParam, lParam, result);
}

BOOL CColorDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // Typing updates the pickers at each change, but the target is told only when the edit ends.
    // The fields are not written back, as they are the source of the value.
    if (IsEdit(id) && (code == CCN_CHANGE || code == CCN_ENDCHANGE)) {
        UpdateData(TRUE);
        Broadcast(0);
        LastPickedColour() = colour;
        if (code == CCN_ENDCHANGE) SendFillChange();
        return TRUE;
    }
    if (id == static_cast<int>(kOkId)) {
        // The fields are read before the dialog ends, so the caller finds the last typed value in
        // colour.
        UpdateData(TRUE);
        EndDialog(IDOK);
        return TRUE;
    }
    return CFavoriteFillDlg::OnCommand(wParam, lParam);
}

void CColorDlg::OnOK()
{
    // Enter commits the fields and keeps the dialog open.
    UpdateData(TRUE);
}

void CColorDlg::OnCancel()
{
    // Puts the stored colour back into the fields, dropping text not yet taken over. A page then
    // stays open, a modal dialog ends, and the popup is only hidden so that it can be shown again.
    UpdateData(FALSE);
    if (IsPage()) return;
    if (IsModal()) EndDialog(IDCANCEL);
    else ShowWindow(SW_HIDE);
}
