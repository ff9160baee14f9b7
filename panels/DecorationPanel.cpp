/*
 * Keeps the decoration list, the kind page and the border page in step with the CDecorationSet of
 * the current object. OnObjectChanged brings in a set, SetDecorationSet lists it, and
 * OnSelectDecoration builds the pages for the selected row. A row index is also an index into the
 * set, so the list and the set have to change together. Adding, deleting and moving take place
 * between RecordBefore and RecordAfter, which makes each an undo step, and NotifyChanged tells the
 * owner or parent. The panel borrows the set through m_target and owns the pages.
 */
#include "panels/DecorationPanel.h"

#include "geometry/FloatToInt.h"
#include "model/Comandmanger.h"
#include "model/CurrentDecoration.h"
#include "model/Decoration.h"
#include "model/DecorationSet.h"
#include "model/GraphObj.h"
#include "model/ModifyObjectComand.h"
#include "model/Scene.h"
#include "panels/AttributeNotify.h"
#include "panels/ColorIconCtrl.h"
#include "panels/CustomControls.h"
#include "panels/EditCtrl.h"
#include "panels/FavoriteStylePage.h"
#include "panels/SliderCtrlBar.h"
#include "platform/Menu.h"
#include "platform/MessageBox.h"
#include "platform/PagePlacement.h"
#include "platform/WinUser.h"

#include <algorithm>
#include <cmath>

namespace {

// Not an owner: the page belongs to the panel that set this pointer, and that panel's destructor
// clears it.
CFavoriteStylePage* g_favorites = nullptr;

// The kinds in the order of the Add menu, and their commands.
struct KindCommand {
    int kind;
    UINT command;
};
// The order is the menu's and not that of the kind numbers, so a position in this table cannot
// stand for a kind.
constexpr KindCommand kKindCommands[] = {
    {CDecoration::kFace, CDecorationPanel::kAddFace},   {CDecoration::kEdge, CDecorationPanel::kAddEdge},
    {CDecoration::kShadow, CDecorationPanel::kAddShadow}, {CDecoration::kBrush, CDecorationPanel::kAddBrush},
    {CDecoration::kPipe, CDecorationPanel::kAddPipe},   {CDecoration::kFrame, CDecorationPanel::kAddFrame},
};

// Looks up the current object afresh, as RecordAfter does, so the code between the two must not
// change which object is current. Without an object nothing is recorded.
void RecordBefore()
{
    if (CGraphObj* object = GetScene().GetCurrentObject()) CModifyObjectComand before(object, 0, 0);
}

void RecordAfter()
{
    if (CGraphObj* object = GetScene().GetCurrentObject()) CModifyObjectComand after(object, 1, 0);
}

}  // namespace

CFavoriteStylePage* GetFavoriteStylePage() { return g_favorites; }

// Pictures, painted objects, groups and controls carry no outline to decorate.
bool IsVectorObject(const CGraphObj* object)
{
    // No object counts as one that cannot be decorated. A type not named below counts as a vector
    // object, so a new type without an outline has to be added here.
    if (!object) return false;
    const std::string& type = object->GetTypeName();
    return type != "Movie" && type != "Image" && type != "Painter" && type != "Compound" && type != "Simulate Control";
}

const char* CDecorationPanel::KindName(int kind)
{
    switch (kind) {
    case CDecoration::kFace: return "Face";
    case CDecoration::kEdge: return "Edge";
    case CDecoration::kShadow: return "Shadow";
    case CDecoration::kFrame: return "Frame";
    case CDecoration::kBrush: return "Brush";
    case CDecoration::kPipe: return "Pipe";
    default: return "";
    }
}

BEGIN_MESSAGE_MAP(CDecorationPanel, CScenePage)
    ON_WM_SIZE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CDecorationPanel::CDecorationPanel(CWnd* parent) : CScenePage(kTemplateId, parent)
{
    RegisterCustomControls(nullptr);
    // Add has to stay the first item: EnableEditing and OnAddMenu reach it as Button(0).
    m_buttonItems[0] = {"Vurev_Add", static_cast<int>(kAdd), "Add Decoration", CToolButtonInfo::kPlain, nullptr, 0};
    m_buttonItems[1] = {"Vurev_Delete", static_cast<int>(kDelete), "Delete Decoration", CToolButtonInfo::kPlain, nullptr, 0};
    m_buttonItems[2] = {"Vurev_MoveFront", static_cast<int>(kMoveFront), "Move Decoration Front", CToolButtonInfo::kPlain, nullptr, 0};
    m_buttonItems[3] = {"Vurev_MoveBack", static_cast<int>(kMoveBack), "Move Decoration Back", CToolButtonInfo::kPlain, nullptr, 0};
    m_buttons.SetItems(m_buttonItems.data(), 4, 20, 4);
}

CDecorationPanel::~CDecorationPanel()
{
    m_kindPage.reset();
    m_borderPage.reset();
    // Cleared before the page is freed, and only when it is this panel's page, so
    // GetFavoriteStylePage neither returns a dead page nor loses another panel's.
    if (g_favorites == m_favorites.get()) g_favorites = nullptr;
    if (m_favorites && m_favorites->GetSafeHwnd()) m_favorites->DestroyWindow();
    m_favorites.reset();
}

BOOL CDecorationPanel::Create(CWnd* parent)
{
    CDialog::Create(kTemplateId, parent);
    return GetSafeHwnd() != nullptr;
}

BOOL CDecorationPanel::OnInitDialog()
{
    CScenePage::OnInitDialog();
    // The two members must be attached before they are filled. Elsewhere their window handle is
    // the test for whether the controls can be used.
    if (CWnd* combo = GetDlgItem(static_cast<int>(kBorderCombo))) m_borderCombo.SubclassWindow(combo->m_hWnd);
    if (CWnd* list = GetDlgItem(static_cast<int>(kList))) m_list.SubclassWindow(list->m_hWnd);
    if (m_borderCombo.GetSafeHwnd()) {
        // The position of a name is the style kind it stands for, 0 to 4, the range
        // OnSelectDecoration accepts.
        for (const char* name : {"None", "Concave Convex", "3D Style", "Drill", "Emboss"}) m_borderCombo.AddString(name);
        m_borderCombo.SetCurSel(0);
    }
    // Four names for the modes 0 to 3 that DoDataExchange accepts.
    if (auto* antiAlias = static_cast<CComboBox*>(GetDlgItem(static_cast<int>(kAntiAlias))))
        for (const char* name : {"Small Text Process", "Normal Anti-Alias", "Sharp", "Smooth"}) antiAlias->AddString(name);
    OnBorderKindChange();
    // This also attaches m_buttons to the button row, because that exchange comes before the test
    // for a set.
    UpdateData(FALSE);

    m_favorites = std::make_unique<CFavoriteStylePage>(this);
    m_favorites->m_observer.Attach(&GetScene());
    m_favorites->Create(this);
    g_favorites = m_favorites.get();
    if (CWnd* divider = GetDlgItem(static_cast<int>(kDivider)); divider && m_favorites->GetSafeHwnd()) {
        CRect line, page;
        divider->GetWindowRect(&line);
        ScreenToClient(&line);
        m_favorites->GetWindowRect(&page);
        m_favorites->MoveWindow(line.left, line.top, page.Width(), page.Height(), TRUE);
    }

    for (UINT id : {kMaskTransparency, kTextureTransparency})
        if (auto* slider = dynamic_cast<CSliderCtrlBar*>(GetDlgItem(static_cast<int>(id)))) slider->SetRange(0, 100);
    // DoDataExchange stores the skirl and trapezia values without a clamp, so their limits are
    // given here alone.
    for (UINT id : {kSkirlX, kSkirlY})
        if (auto* edit = dynamic_cast<CEditCtrl*>(GetDlgItem(static_cast<int>(id)))) edit->SetRange(-200, 200);
    for (UINT id : {kTrapeziaT, kTrapeziaB})
        if (auto* edit = dynamic_cast<CEditCtrl*>(GetDlgItem(static_cast<int>(id)))) edit->SetRange(-100, 100);
    PlaceFavorites();
    return TRUE;
}

// Loads or saves the values that belong to the set as a whole, and the skew of the current object.
// Without a set only the button row is connected.
void CDecorationPanel::DoDataExchange(CDataExchange* dx)
{
    CScenePage::DoDataExchange(dx);
    DDX_Control(dx, static_cast<int>(kButtonRow), m_buttons);
    if (!m_target) return;
    CDecorationSet& set = *m_target;
    DDX_ColorIconFill(dx, static_cast<int>(kBackground), set.background);
    if (auto* mask = dynamic_cast<CColorIconCtrl*>(GetDlgItem(static_cast<int>(kMask)))) {
        if (dx->m_bSaveAndValidate) set.GetMaskRef().path = mask->GetTextureFile();
        else mask->SetTextureFile(set.GetMaskRef().path);
    }
    if (auto* texture = dynamic_cast<CColorIconCtrl*>(GetDlgItem(static_cast<int>(kTexture)))) {
        if (dx->m_bSaveAndValidate) set.GetMaterialRef().path = texture->GetTextureFile();
        else texture->SetTextureFile(set.GetMaterialRef().path);
    }
    // The sliders work in whole percents and the set keeps fractions, so the values pass through
    // these two integers. On saving they are held to 0 to 100: 130 would be stored as 100 percent.
    int mask = WholePercent(set.GetMaskRef().degree);
    int material = WholePercent(set.GetMaterialRef().degree);
    DDX_SliderBar(dx, static_cast<int>(kMaskTransparency), mask);
    DDX_SliderBar(dx, static_cast<int>(kTextureTransparency), material);
    int mode = set.mode;
    DDX_CBIndex(dx, static_cast<int>(kAntiAlias), mode);
    if (dx->m_bSaveAndValidate) {
        set.GetMaskRef().degree = FractionOfPercent(std::clamp(mask, 0, 100));
        set.GetMaterialRef().degree = FractionOfPercent(std::clamp(material, 0, 100));
        // An empty selection reads as -1 and leaves the mode as it was.
        if (mode >= 0 && mode <= 3) set.mode = mode;
    }
    CGraphObj* object = GetScene().GetCurrentObject();
    // These four values belong to the object and not to its decorations, so they come from the
    // scene. For an object that is not a vector object nothing is saved, and loading empties the
    // fields.
    if (object && IsVectorObject(object)) {
        DDX_EditCtrlFloat(dx, static_cast<int>(kSkirlX), object->shearPoint.x);
        DDX_EditCtrlFloat(dx, static_cast<int>(kSkirlY), object->shearPoint.y);
        DDX_EditCtrlFloat(dx, static_cast<int>(kTrapeziaT), object->taperPoint.x);
        DDX_EditCtrlFloat(dx, static_cast<int>(kTrapeziaB), object->taperPoint.y);
    } else if (!dx->m_bSaveAndValidate) {
        EmptySkewFields();
    }
}

void CDecorationPanel::EmptySkewFields()
{
    // An object that cannot be skewed (or none) has no skew to show: the numbers left in the
    // fields would be the last vector object's, of another project even.
    static constexpr UINT kSkew[] = {kSkirlX, kSkirlY, kTrapeziaT, kTrapeziaB};
    EmptyNumberFields(kSkew, static_cast<int>(std::size(kSkew)));
}

void CDecorationPanel::LoadControls()
{
    if (m_hWnd) UpdateData(FALSE);
}

void CDecorationPanel::SaveControls()
{
    if (!m_hWnd) return;
    // The anti-alias mode and the skirl and trapezia values are read back with no undo step of
    // their own: the next step, Undo or Redo records the change first, so that none throws it
    // away. Between an edit's before and after halves this records nothing.
    GetComandManager().ChangingWithoutStep(GetScene().GetCurrentObject());
    UpdateData(TRUE);
}

void CDecorationPanel::EnableEditing(BOOL enable)
{
    if (m_buttons.GetSafeHwnd() && m_buttons.GetItemCount() > 0) m_buttons.Button(0).EnableWindow(enable);
    // The anti-alias combo is left out because it stays usable for objects that cannot be
    // decorated; OnObjectChanged enables it separately.
    for (UINT id : {kBorderCombo, kBackground, kMask, kTexture, kMaskTransparency, kTextureTransparency, kSkirlX, kSkirlY, kTrapeziaT, kTrapeziaB})
        if (CWnd* control = GetDlgItem(static_cast<int>(id))) control->EnableWindow(enable);
}

// Distinguishes three cases: without an object everything is emptied and disabled, an object that
// is not a vector object keeps only its anti-alias mode editable, and a vector object gets the
// whole panel.
void CDecorationPanel::OnObjectChanged(CGraphObj* object)
{
    if (!object) {
        // Nothing selected: nothing to decorate, and no control may look as if it could.
        ClearPanel();
        EnableEditing(FALSE);
        EmptySkewFields();
        if (auto* antiAlias = static_cast<CComboBox*>(GetDlgItem(static_cast<int>(kAntiAlias)))) {
            antiAlias->SetCurSel(-1);
            antiAlias->EnableWindow(FALSE);
        }
        return;
    }
    SetDecorationSet(&object->GetDecorations());
    m_vectorObject = IsVectorObject(object);
    if (!m_vectorObject) {
        // ClearPanel also forgets the set, but the anti-alias mode of a picture is still read from
        // and saved to it, so the pointer is put back.
        CDecorationSet* keep = m_target;
        ClearPanel();
        m_target = keep;
    }
    EnableEditing(m_vectorObject ? TRUE : FALSE);
    if (CWnd* antiAlias = GetDlgItem(static_cast<int>(kAntiAlias))) antiAlias->EnableWindow(TRUE);
    // SetDecorationSet returns early for a set it already shows, so the values are loaded here in
    // any case.
    LoadControls();
}

// Leaves no row selected; a caller that wants one has to select it afterwards.
void CDecorationPanel::FillList()
{
    if (!m_list.GetSafeHwnd()) return;
    m_list.ResetContent();
    if (!m_target) return;
    for (int i = 0; i < m_target->GetCount(); ++i) m_list.AddString(KindName(m_target->GetAt(i)->kind));
}

void CDecorationPanel::SetDecorationSet(CDecorationSet* set)
{
    // A set already shown with the right number of rows is left alone, which keeps the selected
    // row and its pages. Three rows for a set that now has four decorations mean a new listing.
    // For a null set the expected number is 0.
    if (set == m_target && m_list.GetSafeHwnd() && m_list.GetCount() == (set ? set->GetCount() : 0)) return;
    if (set && set->GetCount() > 0) SetCurrentDecoration(*set);
    m_target = set;
    FillList();
    if (m_target && m_target->GetCount() > 0) {
        // Selecting a row from code sends no LBN_SELCHANGE, so the pages are updated by a direct
        // call.
        m_list.SetCurSel(0);
        OnSelectDecoration();
    } else {
        m_kindPage.reset();
    }
    LoadControls();
}

// The kind page holds plain pointers to the set and to one of its decorations, so it is released
// together with m_target.
void CDecorationPanel::ClearPanel()
{
    if (m_list.GetSafeHwnd()) m_list.ResetContent();
    m_kindPage.reset();
    m_borderPage.reset();
    m_target = nullptr;
}

void CDecorationPanel::NotifyChanged()
{
    // A local header is enough, since SendMessage returns only after the target has handled it.
    NMHDR header{m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), ATTRN_DECORATIONS};
    if (CWnd* target = GetNotifyTarget(this)) target->SendMessage(WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

CDecoration* CDecorationPanel::SelectedDecoration() const
{
    const int index = m_list.GetSafeHwnd() ? m_list.GetCurSel() : -1;
    // A list without a selection gives -1. The upper limit guards against a list that has more
    // rows than the set has decorations.
    if (!m_target || index < 0 || index >= m_target->GetCount()) return nullptr;
    return m_target->GetAt(index);
}

void CDecorationPanel::OnAddMenu()
{
    CMenu menu;
    if (!menu.LoadMenu(kAddMenuId)) return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup) return;
    CRect button;
    if (m_buttons.GetSafeHwnd() && m_buttons.GetItemCount() > 0)
        m_buttons.Button(0).GetWindowRect(&button);
    // The choice comes back as WM_COMMAND with a zero lParam, and OnCommand finds its kind in
    // kKindCommands.
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, button.right + 5, button.top, this);
}

// Puts the new decoration at the selected row and moves the selected one down: with row 1
// selected, the new one becomes 1 and the old one 2. Without a selection it goes to the end.
void CDecorationPanel::AddDecoration(int kind)
{
    if (!m_list.GetSafeHwnd()) return;
    int index = m_list.GetCurSel();
    if (index >= 0) {
        m_list.InsertString(index, KindName(kind));
    } else {
        m_list.AddString(KindName(kind));
        // Counted after the string was added: three old rows make a count of 4 and the index 3,
        // which is also the end of the set for InsertAt.
        index = m_list.GetCount() - 1;
    }
    m_list.SetCurSel(index);
    m_list.Invalidate();
    if (m_target) {
        RecordBefore();
        m_target->InsertAt(index, CreateDecoration(kind));
        RecordAfter();
        NotifyChanged();
    }
    // Comes after the insertion, because the pages are built from what the set now holds at this
    // row.
    OnSelectDecoration();
}

void CDecorationPanel::OnDelete()
{
    if (!m_list.GetSafeHwnd()) return;
    // The last decoration cannot be deleted, so there is a row left to select below.
    if (m_list.GetCount() <= 1) {
        AfxMessageBox("There is at least one decoration!", MB_OK);
        return;
    }
    const int index = m_list.GetCurSel();
    if (index < 0 || !m_target) return;
    RecordBefore();
    m_list.DeleteString(static_cast<UINT>(index));
    // The page points to the decoration about to be removed, so it has to go first.
    m_kindPage.reset();
    m_target->RemoveAt(index);
    // The selection stays at the same row, or moves to the new last one. Of three rows, deleting
    // row 2 leaves two and selects min(2, 1) = 1; deleting row 0 selects the next decoration, now
    // at 0.
    m_list.SetCurSel(std::min(index, m_list.GetCount() - 1));
    OnSelectDecoration();
    RecordAfter();
    NotifyChanged();
}

void CDecorationPanel::OnMoveFront()
{
    const int index = m_list.GetSafeHwnd() ? m_list.GetCurSel() : -1;
    // Covers both no selection (-1) and the first row, which has nowhere to go.
    if (index <= 0 || !m_target) return;
    RecordBefore();
    m_target->MoveUp(index);
    RecordAfter();
    // The rows are built again from the set, which drops the selection. It is then set one row up
    // so that it follows the moved decoration.
    FillList();
    m_list.SetCurSel(index - 1);
    NotifyChanged();
    OnSelectDecoration();
}

void CDecorationPanel::OnMoveBack()
{
    const int index = m_list.GetSafeHwnd() ? m_list.GetCurSel() : -1;
    // In a set of three, row 2 is the last and stays where it is.
    if (index < 0 || !m_target || index >= m_target->GetCount() - 1) return;
    RecordBefore();
    m_target->MoveDown(index);
    RecordAfter();
    FillList();
    m_list.SetCurSel(index + 1);
    NotifyChanged();
    OnSelectDecoration();
}

void CDecorationPanel::PlaceOver(CWnd* page, UINT areaId)
{
    CWnd* area = GetDlgItem(static_cast<int>(areaId));
    if (!page || !page->GetSafeHwnd() || !area) return;
    CRect rect;
    area->GetWindowRect(&rect);
    // GetWindowRect gives screen coordinates, while a child window is placed in its parent's
    // client coordinates.
    ScreenToClient(&rect);
    PlacePage(this, rect, page);
}

// Builds each page for the visitor and frees it straight after the call, so a visitor must not
// keep the pointer. The panel's own kind and border pages stay as they are.
void CDecorationPanel::VisitEveryPage(const PageVisitor& visit)
{
    for (int kind = 0;; ++kind) {
        std::unique_ptr<CDecorationPage> page = CreateDecorationPage(kind, this);
        // The kinds are numbered without gaps, so the first one without a page ends the loop. The
        // border choices are counted by their combo instead, and one without a page is merely
        // skipped.
        if (!page) break;
        page->Create(this);
        PlaceOver(page.get(), kKindArea);
        visit(std::string("decoration ") + KindName(kind), page.get());
    }
    const int borders = m_borderCombo.GetSafeHwnd() ? m_borderCombo.GetCount() : 0;
    for (int choice = 0; choice < borders; ++choice) {
        std::unique_ptr<CSurfaceStylePage> page = CreateSurfaceStylePage(choice, this);
        if (!page) continue;
        page->Create(this);
        PlaceOver(page.get(), kBorderArea);
        visit("border " + std::to_string(choice), page.get());
    }
}

// Makes the selected row the set's current decoration and shows its pages. Callers have to bring
// the list and the set in step first, since a row beyond the set is ignored.
void CDecorationPanel::OnSelectDecoration()
{
    const int index = m_list.GetSafeHwnd() ? m_list.GetCurSel() : -1;
    if (index < 0 || !m_target || index >= m_target->GetCount()) return;
    m_target->current = index;
    CDecoration* decoration = m_target->GetAt(index);
    // A page of the same kind is kept and only given the other decoration.
    if (m_kindPage && m_kindPage->GetKindCode() != decoration->kind) m_kindPage.reset();
    if (!m_kindPage) {
        m_kindPage = CreateDecorationPage(decoration->kind, this);
        if (!m_kindPage) return;
        m_kindPage->Create(this);
        PlaceOver(m_kindPage.get(), kKindArea);
        m_kindPage->ShowWindow(SW_SHOW);
    }
    m_kindPage->SetDecorationSet(m_target);
    // SetDecoration loads the controls only when the page has its window, so it comes after
    // Create.
    m_kindPage->SetDecoration(decoration);
    // A decoration without a style shows as 0, "None", and so does a kind outside 0 to 4.
    const int kind = decoration->style ? decoration->style->kind : 0;
    if (m_borderCombo.GetSafeHwnd()) m_borderCombo.SetCurSel(kind >= 0 && kind <= 4 ? kind : 0);
    // Reads its choice from the combo, so the combo must already show the decoration's kind.
    RecreateBorderPage();
    if (m_borderPage && decoration->style) m_borderPage->SetStyle(*decoration->style);
}

void CDecorationPanel::RecreateBorderPage()
{
    if (!m_target) return;
    m_borderPage.reset();
    const int choice = m_borderCombo.GetSafeHwnd() ? m_borderCombo.GetCurSel() : 0;
    m_borderPage = CreateSurfaceStylePage(choice, this);
    m_borderPage->Create(this);
    PlaceOver(m_borderPage.get(), kBorderArea);
    m_borderPage->ShowWindow(SW_SHOW);
}

// Gives the selected decoration the starting style of the newly chosen border page. The old style
// is replaced, so its settings are not carried over.
void CDecorationPanel::OnBorderKindChange()
{
    // Without a set (the first run at start-up) there is nothing to change or record.
    if (!m_target) {
        m_borderPage.reset();
        return;
    }
    RecordBefore();
    RecreateBorderPage();
    if (CDecoration* decoration = SelectedDecoration()) {
        // Cloned, so that the decoration owns its style and does not depend on a page that the
        // next choice destroys.
        if (m_borderPage && m_borderPage->GetStyle())
            decoration->style = m_borderPage->GetStyle()->Clone();
        else
            decoration->style = std::make_unique<CSurfaceStyle>();
        // An empty combo selection (-1) becomes 0.
        decoration->style->kind = std::max(0, m_borderCombo.GetCurSel());
        NotifyChanged();
    }
    RecordAfter();
}

void CDecorationPanel::OnAntiAliasChange()
{
    // Makes no undo step here; SaveControls announces the change to the command manager instead.
    SaveControls();
    if (m_target) NotifyChanged();
    GetScene().UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
}

BOOL CDecorationPanel::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(static_cast<DWORD>(wParam));
    const UINT code = HIWORD(static_cast<DWORD>(wParam));
    for (const KindCommand& entry : kKindCommands)
        if (id == entry.command && lParam == 0) {
            AddDecoration(entry.kind);
            return TRUE;
        }
    switch (id) {
    case kAdd: OnAddMenu(); return TRUE;
    case kDelete: OnDelete(); return TRUE;
    case kMoveFront: OnMoveFront(); return TRUE;
    case kMoveBack: OnMoveBack(); return TRUE;
    case kList:
        if (code == LBN_SELCHANGE) {
            OnSelectDecoration();
            return TRUE;
        }
        break;
    case kBorderCombo:
        if (code == CBN_SELCHANGE) {
            OnBorderKindChange();
            return TRUE;
        }
        break;
    case kAntiAlias:
        if (code == CBN_SELCHANGE) {
            OnAntiAliasChange();
            return TRUE;
        }
        break;
    case kSkirlX:
    case kSkirlY:
    case kTrapeziaT:
    case kTrapeziaB:
        // Acts when the edit is finished, and saves before it notifies so that the receiver finds
        // the new values.
        if (code == CCN_ENDCHANGE) {
            SaveControls();
            NotifyChanged();
            return TRUE;
        }
        break;
    default:
        break;
    }
    return CScenePage::OnCommand(wParam, lParam);
}

BOOL CDecorationPanel::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header) {
        if (header->code == SLN_RELEASE || header->code == NM_FILLCHANGE) {
            // Sliders are recorded on release, so one drag makes one undo step. The record has to
            // come before SaveControls, which overwrites the old values.
            RecordBefore();
            SaveControls();
            if (m_target) NotifyChanged();
            RecordAfter();
        } else if (header->code == SSN_STYLECHANGED) {
            const auto* note = reinterpret_cast<const NMSURFACESTYLE*>(lParam);
            if (CDecoration* decoration = SelectedDecoration(); decoration && note->style) {
                // The style in the notification belongs to its sender, so the decoration takes a
                // copy.
                decoration->style = note->style->Clone();
                NotifyChanged();
            }
        }
    }
    return CScenePage::OnNotify(wParam, lParam, result);
}

void CDecorationPanel::PlaceFavorites()
{
    CWnd* divider = GetDlgItem(static_cast<int>(kDivider));
    if (!m_favorites || !m_favorites->GetSafeHwnd() || !divider) return;
    CRect client, line;
    GetClientRect(&client);
    divider->GetWindowRect(&line);
    ScreenToClient(&line);
    // Fills the space from 2 pixels below the divider to the bottom of the panel. With a client
    // height of 400 and the divider ending at 300, the page starts at 302 and is 98 high; at a
    // height of 300 the result would be -2 and becomes 0.
    m_favorites->MoveWindow(client.left, line.bottom + 2, line.right - client.left, std::max(0, static_cast<int>(client.bottom - line.bottom - 2)), TRUE);
    m_favorites->ShowWindow(SW_SHOW);
}

// WM_SIZE can arrive before OnInitDialog has made the favourites page; PlaceFavorites then does
// nothing.
void CDecorationPanel::OnSize(UINT, int, int) { PlaceFavorites(); }

void CDecorationPanel::OnDestroy()
{
    CScenePage::OnDestroy();
    // A window gets WM_DESTROY before its children are destroyed, so the list can still be emptied
    // here. Afterwards m_target is null and the panel no longer refers to the set.
    ClearPanel();
}
