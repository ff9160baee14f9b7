/*
 * Keeps one gradient in step between the ramp bar, the setting fields and the owner window. A
 * field change arrives in OnCommand, which reads the controls through DoDataExchange and, once the
 * change is finished, reports it with SendGradient. A stop change arrives in OnNotify, which
 * fetches the ramp from the bar before the owner hears of it. SetGradient runs the other way, from
 * the member to the controls. The bar holds its own copy of the ramp, so the two have to be
 * brought together at each change.
 */
#include "panels/VaryColorDlg.h"

#include "panels/ColorDlg.h"
#include "panels/ColorIconCtrl.h"
#include "panels/CustomControls.h"
#include "panels/EditCtrl.h"
#include "panels/VaryColorBar.h"
#include "platform/ComboBox.h"

CVaryColorDlg::CVaryColorDlg(CWnd* parent) : CFavoriteFillDlg(kTemplateId, parent) {}

BOOL CVaryColorDlg::OnInitDialog()
{
    CFavoriteFillDlg::OnInitDialog();
    if (auto* frequency = dynamic_cast<CEditCtrl*>(GetDlgItem(kFrequencyId))) frequency->SetRange(1, 32);
    if (auto* direction = dynamic_cast<CEditCtrl*>(GetDlgItem(kDirectionId))) direction->SetRange(0, 360);
    // The list order gives gradient.kind its numbers, since the exchange stores the selected
    // index: Line is 0 and Angle is 2. A name inserted in the middle would change what existing
    // ramps mean. A list that already has entries is left alone.
    if (auto* type = static_cast<CComboBox*>(GetDlgItem(kTypeId)))
        if (type->GetCount() == 0)
            for (const char* kind : {"Line", "Circle", "Angle", "Radial  ( Liner )", "Radial  ( Circle Up )", "Radial  ( Circle Down)",
                                     "Radial  ( Smooth )"})
                type->AddString(kind);
    UpdateData(FALSE);
    fileName = "VaryColor.dat";
    std::vector<CFillStyle>& fills = Favorites();
    if (fills.empty()) {
        // A first run starts with the default ramp and its mirror, so Remove always has two.
        CFillStyle ramp;
        ramp.type = CFillStyle::kGradient;
        ramp.SetGradient(CGradient());
        fills.push_back(ramp);
        CGradient reversed;
        // Stops are taken from the far end and their positions mirrored, so ascending positions
        // stay ascending: 0, 0.25 and 1 become 0, 0.75 and 1. The source is a fresh default ramp,
        // as reversed is overwritten on the way.
        for (int i = 0; i < reversed.count; ++i) {
            reversed.colors[i] = CGradient().colors[reversed.count - 1 - i];
            reversed.positions[i] = 1.0f - CGradient().positions[reversed.count - 1 - i];
        }
        ramp.SetGradient(reversed);
        fills.push_back(ramp);
    }
    LoadFavorites(4);
    return TRUE;
}

void CVaryColorDlg::DoDataExchange(CDataExchange* dx)
{
    // The ramp bar hands back a whole ramp, its settings as they were when it was last given
    // one: it goes first, so that the Type, Frequency and Direction fields have the last word.
    DDX_VaryColorBar(dx, kRampId, gradient);
    DDX_CBIndex(dx, kTypeId, gradient.kind);
    DDX_EditCtrlInt(dx, kFrequencyId, gradient.repeat);
    DDX_EditCtrlFloat(dx, kDirectionId, gradient.direction);
    if (!dx->m_bSaveAndValidate) return;
    // Only reading the controls gets this far. A repeat of 0 becomes 1 here, before the bar's copy
    // takes it.
    if (gradient.repeat < 1) gradient.repeat = 1;
    // The bar reports its stop edits with its own copy of the ramp: it keeps the fields' settings.
    if (auto* bar = dynamic_cast<CVaryColorBar*>(GetDlgItem(kRampId))) {
        bar->gradient.kind = gradient.kind;
        bar->gradient.repeat = gradient.repeat;
        bar->gradient.direction = gradient.direction;
    }
}

void CVaryColorDlg::SetGradient(const CGradient& ramp)
{
    gradient = ramp;
    // Before the window exists the ramp is only kept; OnInitDialog shows it later.
    if (m_hWnd) UpdateData(FALSE);
}

void CVaryColorDlg::SyncCurrent()
{
    current.type = CFillStyle::kGradient;
    current.SetGradient(gradient);
}

void CVaryColorDlg::RepaintRamp()
{
    if (CWnd* ramp = GetDlgItem(kRampId)) ramp->Invalidate(FALSE);
}

// The record lives on the stack for the length of the call, so the owner must copy what it wants
// to keep. The sender id is the ramp's, as in the records passed on from the bar.
void CVaryColorDlg::SendGradient(int subCode)
{
    CWnd* to = GetOwner();
    if (!to) return;
    FillNotify record;
    record.hdr.hwndFrom = m_hWnd;
    record.hdr.idFrom = kRampId;
    record.hdr.code = NM_FILLCHANGE;
    record.type = CFillStyle::kGradient;
    record.gradient = gradient;
    record.stopIndex = -1;
    record.subCode = subCode;
    to->SendMessage(WM_NOTIFY, kRampId, reinterpret_cast<LPARAM>(&record));
}

BOOL CVaryColorDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    if ((id == kFrequencyId || id == kDirectionId) && code == CCN_CHANGE) {
        // Dragging repaints the ramp; the window hears of it when the drag ends.
        UpdateData(TRUE);
        RepaintRamp();
        return TRUE;
    }
    if (((id == kFrequencyId || id == kDirectionId) && code == CCN_ENDCHANGE) || (id == kTypeId && code == CBN_SELCHANGE)) {
        UpdateData(TRUE);
        SendGradient(kRampSettingsChanged);
        return TRUE;
    }
    return CFavoriteFillDlg::OnCommand(wParam, lParam);
}

BOOL CVaryColorDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (!header) return FALSE;
    // Sorted out by id before the codes are tested, so the list's messages never enter the ramp
    // branches.
    if (header->idFrom == kFavoritesListId) return CFavoriteFillDlg::OnNotify(wParam, lParam, result);
    CWnd* ramp = GetDlgItem(kRampId);
    if (header->code == NM_COLORTRACK) {
        if (ramp) {
            NMCOLORVALUE record;
            record.hdr = {m_hWnd, kRampId, NM_SETSTOPCOLOR};
            record.colour = reinterpret_cast<const NMCOLORVALUE*>(lParam)->colour;
            ramp->SendMessage(WM_NOTIFY, kRampId, reinterpret_cast<LPARAM>(&record));
        }
        return TRUE;
    }
    if (header->code == NM_FILLCHANGE) {
        const auto* record = reinterpret_cast<const FillNotify*>(lParam);
        if (record->type == CFillStyle::kGradient && header->idFrom == kRampId) {
            // The member is refreshed first, so an owner that reads gradient while handling the
            // record finds the new ramp.
            if (auto* bar = dynamic_cast<CVaryColorBar*>(ramp)) bar->GetGradient(gradient);
            if (CWnd* swatch = GetDlgItem(kStopSwatchId)) {
                NMCOLORPICK set;
                set.hdr = record->hdr;
                set.hdr.code = NM_SETCOLOR;
                set.colour = record->stopColour;
                swatch->SendMessage(WM_NOTIFY, kStopSwatchId, reinterpret_cast<LPARAM>(&set));
            }
            GetColorPickPopup().SetColor(record->stopColour);
            if (CWnd* to = GetOwner()) to->SendMessage(WM_NOTIFY, kRampId, lParam);
            return TRUE;
        }
        if (record->type == CFillStyle::kColor) {  // from the stop swatch, which passes its popup's record on
            if (ramp) {
                NMCOLORVALUE set;
                set.hdr = {m_hWnd, kRampId, NM_SETSTOPCOLOR};
                set.colour = record->colour;
                ramp->SendMessage(WM_NOTIFY, kRampId, reinterpret_cast<LPARAM>(&set));
            }
            // This has to follow the colour sent above: fetched earlier, the ramp reported to the
            // owner would lack the new colour.
            if (auto* bar = dynamic_cast<CVaryColorBar*>(ramp)) bar->GetGradient(gradient);
            SendGradient(kRampReplaced);
            return TRUE;
        }
    }
    return CFavoriteFillDlg::OnNotify(wParam, lParam, result);
}
