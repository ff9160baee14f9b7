/*
 * Connects the controls of the decoration kind pages to the fields of their decoration classes and
 * builds the page that fits a kind. A changed control goes through CDecorationPage to Apply, which
 * saves by way of the DoDataExchange functions here; loading a decoration runs the same functions
 * the other way. Each of them casts m_decoration to its own class and leaves its fields alone when
 * that fails. The shadow and brush pages can also change their decoration through a modal dialog
 * or a notification, and there they make the before and after undo records themselves.
 */
#include "panels/DecorationKindPages.h"

#include "model/BrushDecoration.h"
#include "model/FrameList.h"
#include "panels/AttributePanel.h"
#include "model/EdgeDecoration.h"
#include "model/FrameDecoration.h"
#include "model/GraphObj.h"
#include "model/ModifyObjectComand.h"
#include "model/PipeDecoration.h"
#include "model/Scene.h"
#include "model/ShadowDecoration.h"
#include "paint/BrushDrawCtrl.h"
#include "paint/BrushLibraryWnd.h"
#include "panels/PageDialogs.h"
#include "panels/AttributeNotify.h"
#include "panels/ColorIconCtrl.h"
#include "panels/EditCtrl.h"
#include "panels/ShadowCastPointDlg.h"
#include "platform/ComboBox.h"
#include "platform/WinUser.h"

#include <algorithm>

namespace {

// The position of a name is the value stored for it, since ExchangeType saves the selected index:
// in {"Drop", "Offset", "Cast"} the third name is type 2. Reordering the names would change what
// existing decorations show.
void FillCombo(CWnd* page, std::initializer_list<const char*> names)
{
    auto* combo = static_cast<CComboBox*>(page->GetDlgItem(477));
    if (!combo) return;
    combo->ResetContent();
    for (const char* name : names) combo->AddString(name);
}

// The "Type" combo and an int field.
void ExchangeType(CDataExchange* dx, std::int32_t& type, int count)
{
    int value = type;
    DDX_CBIndex(dx, 477, value);
    // With nothing selected the index is CB_ERR (-1) and the old type stays. With a count of 3 the
    // values 0 to 2 are accepted.
    if (dx->m_bSaveAndValidate && value >= 0 && value < count) type = value;
}

// Limits the value only on the way from the control into the field: 300 typed where the maximum is
// 256 is stored as 256. On loading, the stored value is shown as it is.
void ExchangeFloat(CDataExchange* dx, UINT id, float& value, float minimum, float maximum)
{
    DDX_EditCtrlFloat(dx, static_cast<int>(id), value);
    if (dx->m_bSaveAndValidate) value = std::clamp(value, minimum, maximum);
}

void ExchangeInt(CDataExchange* dx, UINT id, std::int32_t& value, int minimum, int maximum)
{
    int v = value;
    DDX_EditCtrlInt(dx, static_cast<int>(id), v);
    if (dx->m_bSaveAndValidate) value = std::clamp(v, minimum, maximum);
}

}  // namespace

// The caller owns the page, whose window comes later with Create. The kind code that each page
// class passes to its base must equal the constant of its case, because the panel compares that
// code with the decoration's kind to decide whether a page can stay. An unknown kind gives null,
// which VisitEveryPage uses as the end of its loop.
std::unique_ptr<CDecorationPage> CreateDecorationPage(int kind, CWnd* parent)
{
    switch (kind) {
    case CDecoration::kFace: return std::make_unique<CFaceDecorationPage>(parent);
    case CDecoration::kEdge: return std::make_unique<CEdgeDecorationPage>(parent);
    case CDecoration::kShadow: return std::make_unique<CShadowDecorationPage>(parent);
    case CDecoration::kFrame: return std::make_unique<CFrameDecorationPage>(parent);
    case CDecoration::kBrush: return std::make_unique<CBrushDecorationPage>(parent);
    case CDecoration::kPipe: return std::make_unique<CPipeDecorationPage>(parent);
    default: return nullptr;
    }
}

// ---- Edge ----

BOOL CEdgeDecorationPage::OnInitDialog()
{
    CDecorationPage::OnInitDialog();
    FillCombo(this, {"Inner", "Outer", "Border", "Fill"});
    // The same limits are the clamp in DoDataExchange, so the two change together.
    SetFieldRange(454, 0, 256);
    return TRUE;
}

void CEdgeDecorationPage::DoDataExchange(CDataExchange* dx)
{
    CDecorationPage::DoDataExchange(dx);
    // A null m_decoration also casts to null, so this one test covers a page without a decoration
    // and one of another kind.
    auto* edge = dynamic_cast<CEdgeDecoration*>(m_decoration);
    if (!edge) return;
    ExchangeType(dx, edge->type, 4);
    ExchangeFloat(dx, 454, edge->length, 0.0f, 256.0f);
}

// ---- Shadow ----

BOOL CShadowDecorationPage::OnInitDialog()
{
    CDecorationPage::OnInitDialog();
    FillCombo(this, {"Drop", "Offset", "Cast"});
    SetFieldRange(454, 0, 256);
    SetFieldRange(407, 0, 360);
    return TRUE;
}

void CShadowDecorationPage::DoDataExchange(CDataExchange* dx)
{
    CDecorationPage::DoDataExchange(dx);
    auto* shadow = dynamic_cast<CShadowDecoration*>(m_decoration);
    if (!shadow) return;
    ExchangeType(dx, shadow->type, 3);
    ExchangeFloat(dx, 454, shadow->length, 0.0f, 256.0f);
    ExchangeFloat(dx, 407, shadow->direction, 0.0f, 360.0f);
    // Runs after loading as well as after saving, so a newly shown shadow and a newly chosen type
    // both decide which control can be used.
    EnableForType();
}

// "Eye" places the cast point of a Cast shadow; the other types have a direction instead.
void CShadowDecorationPage::EnableForType()
{
    auto* shadow = dynamic_cast<CShadowDecoration*>(m_decoration);
    if (!shadow) return;
    const BOOL cast = shadow->type == CShadowDecoration::kCast;
    if (CWnd* eye = GetDlgItem(static_cast<int>(kEyeButton))) eye->EnableWindow(cast);
    if (CWnd* direction = GetDlgItem(407)) direction->EnableWindow(!cast);
}

void CShadowDecorationPage::OnControlChanged()
{
    CDecorationPage::OnControlChanged();
    EnableForType();
}

BOOL CShadowDecorationPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(static_cast<DWORD>(wParam)) == kEyeButton && HIWORD(static_cast<DWORD>(wParam)) == BN_CLICKED) {
        OnEye();
        return TRUE;
    }
    return CDecorationPage::OnCommand(wParam, lParam);
}

// Runs the cast point dialog as one undo step. While it is open, each WM_POINT_CHANGED makes this
// page apply the point without a record; the before and after records around the whole session do
// the rest.
void CShadowDecorationPage::OnEye()
{
    auto* shadow = dynamic_cast<CShadowDecoration*>(m_decoration);
    if (!shadow) return;
    CGraphObj* object = GetScene().GetCurrentObject();
    if (object) CModifyObjectComand before(object, 0, 0);
    const CVector3f saved = shadow->eye;
    CShadowCastPointDlg& dialog = GetShadowCastPointDlg();
    dialog.m_target = this;
    dialog.SetCastPoint(saved);
    const INT_PTR answer = dialog.DoModal();
    // The dialog object outlives this call and the page may not, so the dialog must not keep the
    // pointer.
    dialog.m_target = nullptr;
    // The dialog may have been left while a change was still queued for this page.
    MSG pending;
    // Only this message for this window is taken out of the queue. It has to happen before a
    // cancelled point is restored, or a late message would put the dialog's point back over it.
    while (PeekMessage(&pending, m_hWnd, WM_POINT_CHANGED, WM_POINT_CHANGED, PM_REMOVE)) {
        dialog.GetCastPoint(shadow->eye);
        Apply(false);
    }
    // Apply saves the page's controls, and none of them holds the eye point, so the restored value
    // survives it.
    if (answer != IDOK) {
        shadow->eye = saved;
        Apply(false);
    }
    // The current object may be a new one by now only if something else undid; look again.
    if ((object = GetScene().GetCurrentObject())) CModifyObjectComand after(object, 1, 0);
}

BOOL CShadowDecorationPage::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // The message carries no point: the value is fetched from the dialog when the message is
    // handled.
    if (message == WM_POINT_CHANGED) {
        if (auto* shadow = dynamic_cast<CShadowDecoration*>(m_decoration)) {
            GetShadowCastPointDlg().GetCastPoint(shadow->eye);
            Apply(false);
        }
        if (result) *result = 0;
        return TRUE;
    }
    return CDecorationPage::OnWndMsg(message, wParam, lParam, result);
}

// ---- Frame ----

BOOL CFrameDecorationPage::OnInitDialog()
{
    CDecorationPage::OnInitDialog();
    // The fourth argument asks for no decimals. The two calls without it leave the format of their
    // fields alone.
    SetFieldRange(1063, 0, 256, 0);
    SetFieldRange(1064, 0, 256, 0);
    SetFieldRange(759, 0, 256);
    SetFieldRange(454, 0, 512);
    return TRUE;
}

void CFrameDecorationPage::DoDataExchange(CDataExchange* dx)
{
    CDecorationPage::DoDataExchange(dx);
    auto* frame = dynamic_cast<CFrameDecoration*>(m_decoration);
    if (!frame) return;
    // Clamped before it is copied to the opposite margin, so 300 typed here ends as 256 in both
    // extend[0] and extend[2].
    ExchangeInt(dx, 1063, frame->extend[0], 0, 256);
    ExchangeInt(dx, 1064, frame->extend[1], 0, 256);
    // The far margins follow the near ones: the page edits the pair as one.
    frame->extend[2] = frame->extend[0];
    frame->extend[3] = frame->extend[1];
    ExchangeInt(dx, 759, frame->arc, 0, 256);
    ExchangeInt(dx, 454, frame->thick, 0, 512);
    int cut = frame->cut;
    DDX_Check(dx, 475, cut);
    if (dx->m_bSaveAndValidate) frame->cut = cut ? 1 : 0;
}

// ---- Brush ----

CBrushDecorationPage::~CBrushDecorationPage()
{
    // Another page may have registered itself since; only the page's own entry is cleared.
    if (GetBrushLibraryWnd() == this) SetBrushLibraryWnd(nullptr);
}

BOOL CBrushDecorationPage::OnInitDialog()
{
    CBrushDrawCtrl::Register();
    CDecorationPage::OnInitDialog();
    FillCombo(this, {"Inner", "Outer", "All"});
    SetFieldRange(426, 1, 255);
    SetFieldRange(445, 1, 1000);
    // A fraction from 0 to 1, shown with two decimals and changed in steps of 0.01.
    SetFieldRange(439, 0, 1, 2, 0.01);
    ShowPreview();
    // Until the brush editor is there, the preview has nothing to open.
    if (CWnd* preview = GetDlgItem(static_cast<int>(kPreviewId))) preview->EnableWindow(HasBrushEditDialog());
    // The destructor takes this entry back, so the pointer does not outlast the page.
    SetBrushLibraryWnd(this);
    return TRUE;
}

void CBrushDecorationPage::OnEditBrush()
{
    auto* brush = dynamic_cast<CBrushDecoration*>(m_decoration);
    if (!brush || !m_set) return;
    std::unique_ptr<CBrushEditDialog> editor = MakeBrushEditDialog(this);
    if (!editor) return;
    editor->SetBrush(brush->brush);
    if (editor->DoModal() != IDOK) return;
    // Recorded only after OK, so a cancelled editor leaves no half step, and before the brush
    // changes, so the record can hold the old state.
    CGraphObj* object = GetScene().GetCurrentObject();
    if (object) CModifyObjectComand before(object, 0, 0);
    // Starting from the present brush, whatever GetBrush does not set keeps its value.
    CPaintBrush edited = brush->brush;
    editor->GetBrush(edited);
    brush->brush.CopySettingsFrom(edited);
    // The fields must show the new brush at once: the next Apply saves every field and would
    // otherwise write the old width, spacing and aspect back. Loading also refreshes the preview.
    UpdateData(FALSE);
    if (object) {
        object->Invalidate(1);
        if (CFrameList* frames = GetScene().GetFrameList()) frames->InvalidateObjectFrames(object);
        CModifyObjectComand after(object, 1, 0);
    }
    if (CAttributePanel* panel = FindAttributePanel()) panel->NotifyObjectChanged(ChangeKind::Selection);
}

void CBrushDecorationPage::ShowPreview()
{
    auto* brush = dynamic_cast<CBrushDecoration*>(m_decoration);
    if (!brush || !m_hWnd) return;
    if (CWnd* preview = GetDlgItem(static_cast<int>(kPreviewId)))
        preview->SendMessage(CBrushDrawCtrl::kBrushMessage, 1, reinterpret_cast<LPARAM>(&brush->brush));
}

void CBrushDecorationPage::DoDataExchange(CDataExchange* dx)
{
    // Goes straight to CScenePage, passing over CDecorationPage, whose ExchangeCommon would tie
    // control 399 to the decoration's fill and would exchange the softness. "Show" therefore has
    // to be exchanged again below.
    CScenePage::DoDataExchange(dx);
    auto* brush = dynamic_cast<CBrushDecoration*>(m_decoration);
    if (!brush) return;
    // "Color" is the brush's own fill here, and the softness is not the brush's business.
    int show = brush->show;
    DDX_Check(dx, 473, show);
    if (dx->m_bSaveAndValidate) brush->show = show ? 1 : 0;
    DDX_ColorIconFill(dx, 399, brush->brush.colour);
    ExchangeType(dx, brush->type, 3);
    ExchangeFloat(dx, 426, brush->brush.width, 1.0f, 255.0f);
    ExchangeFloat(dx, 445, brush->brush.spacing, 1.0f, 1000.0f);
    ExchangeFloat(dx, 439, brush->brush.aspect, 0.0f, 1.0f);
    if (!dx->m_bSaveAndValidate) ShowPreview();
}

BOOL CBrushDecorationPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    auto* brush = dynamic_cast<CBrushDecoration*>(m_decoration);
    if (header && header->idFrom == kPreviewId && header->code == kPreviewEditNotify) {
        OnEditBrush();
        return TRUE;
    }
    // The code is what makes the cast to NMATTRBRUSH below valid, so it is tested first. Without a
    // set the notification goes on to the base.
    if (header && header->code == ATTRN_BRUSH && brush && m_set) {
        CGraphObj* object = GetScene().GetCurrentObject();
        if (object) CModifyObjectComand before(object, 0, 0);
        // The library's brush gives its shape; the decoration keeps its colour.
        const CFillStyle colour = brush->brush.colour;
        // Replaces the whole brush, colour included, which is why the colour was copied beforehand
        // and is put back next.
        brush->brush = reinterpret_cast<const NMATTRBRUSH*>(lParam)->brush;
        brush->brush.colour = colour;
        UpdateData(FALSE);
        if (object) {
            object->Invalidate(1);
            if (CFrameList* frames = GetScene().GetFrameList()) frames->InvalidateObjectFrames(object);
        }
        if (CAttributePanel* panel = FindAttributePanel()) panel->NotifyObjectChanged(ChangeKind::Selection);
        if (object) CModifyObjectComand after(object, 1, 0);
        return TRUE;
    }
    return CDecorationPage::OnNotify(wParam, lParam, result);
}

// ---- Pipe ----

BOOL CPipeDecorationPage::OnInitDialog()
{
    CDecorationPage::OnInitDialog();
    SetFieldRange(454, 0, 256);
    return TRUE;
}

void CPipeDecorationPage::DoDataExchange(CDataExchange* dx)
{
    CDecorationPage::DoDataExchange(dx);
    auto* pipe = dynamic_cast<CPipeDecoration*>(m_decoration);
    if (!pipe) return;
    // The length is the one field this page adds to the common ones.
    ExchangeFloat(dx, 454, pipe->length, 0.0f, 256.0f);
}
