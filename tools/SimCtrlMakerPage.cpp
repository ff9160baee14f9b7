/*
 * Edits one prototype control and pushes the edits into the selected object. A changed field, type
 * page or font reaches Apply, which reads the fields into the prototype, gives the object a clone
 * and captures it again. The broadcast that follows returns through OnSceneUpdate, which in select
 * mode clones the object's control back into the prototype. m_showing marks the page's own writes,
 * so that filling the text box does not start another Apply. In create mode a type button chooses
 * the prototype and scene updates leave it alone.
 */
#include "tools/SimCtrlMakerPage.h"

#include "geometry/CanvasWindow.h"
#include "geometry/ValueControl.h"
#include "model/AddObjectComand.h"
#include "model/FrameList.h"
#include "model/GraphObj.h"
#include "model/ObjectFactory.h"
#include "model/Scene.h"
#include "model/StepFreeEdit.h"
#include "panels/AddFramesDlg.h"
#include "panels/CustomControls.h"
#include "panels/EditCtrl.h"
#include "platform/Archive.h"
#include "platform/CommonDialogs.h"
#include "platform/Font.h"
#include "platform/MemFile.h"
#include "platform/WinUser.h"
#include "tools/SimCtrlObject.h"
#include "tools/SimCtrlPage.h"
#include "tools/SimCtrlRegistry.h"
#include "tools/SimCtrlTypes.h"
#include "tools/ToolWindows.h"

#include <algorithm>
#include <cstring>

namespace {

const char kSelectTip[] = "Click to Select,drag handles to move and scale simulate control object";

// The scene after an object's picture changed: the object rebuilt, the canvas and the other
// views told, the object evaluated at the current frame.
void ObjectCaptured(CGraphObj& object, bool broadcast = true)
{
    object.Invalidate(1);
    RedrawCanvasCallback();
    if (broadcast) BroadcastFromCanvas(ChangeKind::ObjectAttributes);
    object.SetFrame(GetScene().GetCurFrame(), 1);
}

}  // namespace

void RepaintCanvasNow()
{
    if (CWnd* canvas = GetCanvasWnd()) {
        canvas->UpdateWindow();
        canvas->RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
    }
}

// The array index is the tool bar index: 0 is select mode and 1 the dialog type, which
// OnInitDialog checks first. OnCommand and OnToolTipText search the same array to tell the bar's
// ids from others.
const UINT CSimCtrlMakerPage::kButtons[18] = {kSelectId,     kSimDialog,     kSimButton,     kSimProgress, kSimCheckBox,
                                              kSimRadioBox,  kSimEdit,       kSimStatic,     kSimComboBox, kSimListBox,
                                              kSimGroupBox,  kSimHorzScroll, kSimVertScroll, kSimSpin,     kSimSlider,
                                              kSimTab,       kSimDateTime,   kSimMonthCal};

CSimCtrlMakerPage::CSimCtrlMakerPage() : CScenePage(kTemplateId), m_prototype(CSimCtrlRegistry::Instance().Create(kSimDialog))
{
    RegisterCustomControls(nullptr);
}

CSimCtrlMakerPage::~CSimCtrlMakerPage()
{
    // The window is destroyed while its page object still exists. Members are then freed in
    // reverse order of declaration, so the type page goes before the prototype it is bound to.
    if (m_typePage && m_typePage->GetSafeHwnd()) m_typePage->DestroyWindow();
}

BOOL CSimCtrlMakerPage::OnInitDialog()
{
    // The dialog's own first exchange shows the constructor's prototype: no user's edit.
    m_showing = true;
    CScenePage::OnInitDialog();
    m_showing = false;
    m_toolBar.CreateEx(this, TBSTYLE_FLAT, 0x50000B64, RECT{}, kToolBarId);
    m_toolBar.SetOwner(this);
    FitToolBar();
    m_toolBar.LoadButtonBitmaps(kButtons, 18);
    m_toolBar.SetButtons(kButtons, 18);
    for (int i = 0; i < 18; ++i) {
        m_toolBar.SetButtonStyle(i, TBBS_CHECKGROUP | (i == 1 ? TBBS_CHECKED : 0u));
        m_toolBar.SetButtonToolTip(i, OnToolTipText(kButtons[i]));
    }
    // A size is at least 1, while a position may be negative, so a control can start left of or
    // above the origin.
    for (UINT id : {kWidthId, kHeightId})
        if (auto* edit = dynamic_cast<CEditCtrl*>(GetDlgItem(static_cast<int>(id)))) edit->SetRange(1, 1000);
    for (UINT id : {kLeftId, kTopId})
        if (auto* edit = dynamic_cast<CEditCtrl*>(GetDlgItem(static_cast<int>(id)))) edit->SetRange(-1000, 1000);
    m_observer.hints = {ChangeKind::All, ChangeKind::ObjectAttributes};
    m_observer.Attach(&GetScene());
    // Needs the tool bar made above, since it checks a button there. With no Simulate Control
    // selected it drops the constructor's prototype, and the ShowTypePage call after it returns at
    // its first test.
    OnSelectMode();
    ShowTypePage();
    return TRUE;
}

// The type bar wraps into two rows of nine in the page's top 52 pixels. It is 236 pixels wide,
// or as wide as a narrower page (the Tool bar's width), whose buttons then narrow so that all
// eighteen stay on it.
void CSimCtrlMakerPage::FitToolBar()
{
    if (!m_toolBar.GetSafeHwnd()) return;
    constexpr int kBarWidth = 236, kBarHeight = 52, kButtonSide = 26, kPerRow = 9;
    CRect client;
    GetClientRect(&client);
    // A client width of 0 counts as not yet known and gives the full width. In a page 200 wide the
    // buttons become 200 / 9 = 22 wide, and a row of nine takes 198.
    const int width = client.Width() > 0 ? std::min(kBarWidth, client.Width()) : kBarWidth;
    m_toolBar.SetSizes(SIZE{std::min(kButtonSide, width / kPerRow), kButtonSide}, SIZE{18, 18});
    m_toolBar.MoveWindow(CRect(0, 0, width, kBarHeight), TRUE);
}

LRESULT CSimCtrlMakerPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = CScenePage::WindowProc(message, wParam, lParam);
    // This can arrive before OnInitDialog has made the tool bar; FitToolBar then returns at its
    // first test.
    if (message == WM_SIZE) FitToolBar();
    return result;
}

void CSimCtrlMakerPage::DoDataExchange(CDataExchange* dx)
{
    CScenePage::DoDataExchange(dx);
    // In select mode with nothing selected there is no prototype, and the fields keep what they
    // show.
    if (!m_prototype) return;
    CSimCtrl& c = *m_prototype;
    DDX_Check(dx, kClientEdgeId, c.clientEdge);
    DDX_Check(dx, kDisabledId, c.disabled);
    DDX_Check(dx, kFocusedId, c.focused);
    DDX_Check(dx, kModalFrameId, c.modalFrame);
    DDX_Check(dx, kStaticEdgeId, c.staticEdge);
    // The text box is written only when its text differs: rewriting it would put the caret
    // back at the start while the user types (every keystroke comes back here through the
    // scene's broadcast).
    if (dx->m_bSaveAndValidate) DDX_Text(dx, kTextId, c.caption);
    else if (GetDlgItemText(static_cast<int>(kTextId)) != c.caption) SetDlgItemText(static_cast<int>(kTextId), c.caption);
    // The rectangle is edited as position and size. When saving, the exchange changes these locals
    // and the far sides are worked out again: left 10 and width 80 give right 90. A new left
    // therefore moves the control and keeps its width. When showing, the same sums give back the
    // old rectangle.
    int left = static_cast<int>(c.rect.left), top = static_cast<int>(c.rect.top);
    int width = static_cast<int>(c.rect.right - c.rect.left), height = static_cast<int>(c.rect.bottom - c.rect.top);
    DDX_EditCtrlInt(dx, kLeftId, left);
    DDX_EditCtrlInt(dx, kTopId, top);
    DDX_EditCtrlInt(dx, kWidthId, width);
    DDX_EditCtrlInt(dx, kHeightId, height);
    c.rect = RECT{left, top, left + width, top + height};
}

CSimCtrlObject* CSimCtrlMakerPage::QualifyingObject()
{
    CScene& scene = GetScene();
    CGraphObj* object = scene.GetCurrentObject();
    if (!object || object->GetTypeName() != "Simulate Control" || !scene.IsObjectInFrame(object)) return nullptr;
    return dynamic_cast<CSimCtrlObject*>(object);
}

bool CSimCtrlMakerPage::LoadFromSelection()
{
    CSimCtrlObject* object = QualifyingObject();
    if (!object || !object->GetControl()) return false;
    // A clone, so that edits on the page stay out of the object until Apply hands them over.
    m_prototype = object->GetControl()->Clone();
    // The type page is made anew just when the type differs; otherwise its window survives the
    // broadcasts that the user's own edits cause.
    if (!m_typePage || m_typePage->GetTypeId() != m_prototype->GetTypeId()) ShowTypePage();
    Show();
    if (m_typePage) {
        // The assignment above freed the prototype the page was bound to, so it must get the new
        // pointer before it is told to refresh.
        m_typePage->SetSimCtrl(m_prototype.get());
        struct {
            NMHDR header;
            CSimCtrl* control;
        } refresh{{m_hWnd, 0, kSimCtrlPageRefresh}, object->GetControl()};
        // NMHDR comes first because WM_NOTIFY receivers read lParam as one. The structure can live
        // on the stack, as SendMessage returns after the page has handled it. The control passed
        // along is the object's own, not the prototype.
        m_typePage->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&refresh));
    }
    return true;
}

void CSimCtrlMakerPage::ShowTypePage()
{
    // CreatePropertyPage needs this window as parent, so nothing is made before the page has one.
    if (!m_prototype || !m_hWnd) return;
    std::unique_ptr<CSimCtrlPage> page(m_prototype->CreatePropertyPage(this));
    if (page) {
        CRect area;
        if (CWnd* special = GetDlgItem(static_cast<int>(kSpecialId))) {
            special->GetWindowRect(&area);
            ScreenToClient(&area);
        }
        // Two pixels come off at every side and ten more at the top. A 100 by 80 area at the
        // origin becomes 96 by 66, starting at (2, 12).
        area.InflateRect(-2, -2);
        area.top += 10;
        page->MoveWindow(area, TRUE);
        page->ShowWindow(SW_SHOW);
    }
    // The old page's window goes after the new one is placed. When no page could be made,
    // m_typePage ends up null, which is why its users test it.
    if (m_typePage && m_typePage->GetSafeHwnd()) m_typePage->DestroyWindow();
    m_typePage = std::move(page);
}

void CSimCtrlMakerPage::CheckButton(UINT id)
{
    const int index = m_toolBar.CommandToIndex(id);
    // The index is negative for an id that is not on the bar, and then no button changes.
    if (index >= 0) m_toolBar.SetButtonStyle(index, TBBS_CHECKGROUP | TBBS_CHECKED);
}

void CSimCtrlMakerPage::PressButton(UINT id)
{
    CheckButton(id);
    // Sent rather than posted, so OnCommand has run the button's command when this returns.
    SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

void CSimCtrlMakerPage::OnSelectMode()
{
    m_selectMode = 1;
    CheckButton(kSelectId);
    if (LoadFromSelection()) return;
    // Nothing qualifies, so there is nothing to edit: prototype and type page go, and
    // UpdateButtons disables Font and Animation.
    m_prototype.reset();
    if (m_typePage && m_typePage->GetSafeHwnd()) m_typePage->DestroyWindow();
    m_typePage.reset();
    UpdateButtons();
}

void CSimCtrlMakerPage::OnSceneUpdate()
{
    // When the selection stops qualifying, LoadFromSelection returns false and the last prototype
    // stays. UpdateButtons then disables Animation but leaves Font enabled.
    if (m_selectMode) LoadFromSelection();
    UpdateButtons();
}

void CSimCtrlMakerPage::OnTypeButton()
{
    UINT type = 0;
    // The loop stops at the first checked button, since type is then no longer 0.
    for (int i = 0; i < m_toolBar.GetCount() && !type; ++i)
        if (m_toolBar.GetButtonStyle(i) & TBBS_CHECKED) type = m_toolBar.GetItemID(i);
    if (!type || type == kSelectId) return;
    m_selectMode = 0;
    // Pressing the button of the type already held keeps the prototype with its edits, including
    // one cloned from a selected object. Another type starts from the registry's fresh control.
    if (!m_prototype || m_prototype->GetTypeId() != static_cast<int>(type)) {
        m_prototype = CSimCtrlRegistry::Instance().Create(type);
        ShowTypePage();
    }
    Show();
}

void CSimCtrlMakerPage::Show()
{
    if (!m_hWnd) return;
    // Setting the text box sends EN_CHANGE before UpdateData returns. OnCommand sees the flag and
    // ignores it; otherwise showing the prototype would call Apply, whose broadcast leads back
    // here.
    m_showing = true;
    UpdateData(FALSE);
    m_showing = false;
    UpdateButtons();
}

// Font edits the prototype and Animation the selected control object from it: without them
// (select mode, nothing selected) each would do nothing.
void CSimCtrlMakerPage::UpdateButtons()
{
    if (!m_hWnd) return;
    if (CWnd* font = GetDlgItem(static_cast<int>(kFontId))) font->EnableWindow(m_prototype != nullptr);
    if (CWnd* animation = GetDlgItem(static_cast<int>(kAnimationId)))
        animation->EnableWindow(m_prototype != nullptr && QualifyingObject() != nullptr);
}

std::unique_ptr<CFont> CSimCtrlMakerPage::CreateControlFont() const
{
    return m_prototype ? CreateSimCtrlFont(*m_prototype) : nullptr;
}

void CSimCtrlMakerPage::Recapture(CSimCtrlObject& object)
{
    // The order matters: the canvas is painted first, then the control window is made over it and
    // captured. The false argument keeps the object's anchor, which is set for new objects.
    RepaintCanvasNow();
    std::unique_ptr<CFont> font = CreateControlFont();
    CaptureSimCtrl(object, object.GetControlRect(), font.get(), false);
    ObjectCaptured(object);
}

void CSimCtrlMakerPage::Apply()
{
    // The fields are read even when no object qualifies, so in create mode they still shape the
    // prototype for the next object.
    if (m_hWnd) UpdateData(TRUE);
    CSimCtrlObject* object = QualifyingObject();
    if (!object || !m_prototype) return;
    // The page's changes take no undo step of their own; the history still takes them back.
    ChangingWithoutStep(object);
    // The object gets its own clone and the page keeps the prototype, so neither frees or changes
    // the other's control.
    object->SetControl(m_prototype->Clone());
    if (m_typePage) m_typePage->SetSimCtrl(m_prototype.get());
    // The broadcast in here can replace m_prototype through LoadFromSelection. A pointer or
    // reference to the old prototype must not be used after this call.
    Recapture(*object);
    // The page keeps the keyboard: the capture never takes it, this is for the canvas's clicks.
    if (!IsChild(CWnd::GetFocus())) SetFocus();
}

void CSimCtrlMakerPage::OnCaptionChange()
{
    Apply();
    // Apply may have moved the focus to the page itself; the text box takes it back so that typing
    // can go on.
    if (CWnd* text = GetDlgItem(static_cast<int>(kTextId))) text->SetFocus();
}

void CSimCtrlMakerPage::OnFont()
{
    if (!m_prototype) return;
    LOGFONT lf{};
    if (std::unique_ptr<CFont> font = CreateControlFont()) font->GetLogFont(&lf);
    // One byte less than the array is copied, and lf began zeroed, so a long face name is cut but
    // still ends in a null.
    std::strncpy(lf.lfFaceName, m_prototype->face.c_str(), sizeof(lf.lfFaceName) - 1);
    CFontDialog dialog(&lf, CF_SCREENFONTS | CF_EFFECTS, nullptr, this);
    if (dialog.DoModal() != IDOK) return;
    LOGFONT chosen{};
    dialog.GetCurrentFont(&chosen);
    m_prototype->face = chosen.lfFaceName;
    m_prototype->height = static_cast<int>(chosen.lfHeight);
    m_prototype->italic = chosen.lfItalic ? 1 : 0;
    // Only the dialog's bold (700) counts as bold; a bold control is then made at 900.
    m_prototype->bold = chosen.lfWeight == FW_BOLD ? 1 : 0;
    // The font is not among the exchanged fields, so the UpdateData in Apply leaves the values set
    // above alone.
    Apply();
}

void CSimCtrlMakerPage::OnAnimation()
{
    CScene& scene = GetScene();
    CGraphObj* current = scene.GetCurrentObject();
    auto* object = current && current->GetTypeName() == "Simulate Control" ? dynamic_cast<CSimCtrlObject*>(current) : nullptr;
    // Without a prototype there is nothing to animate (the selection stopped qualifying at this
    // frame): the object keeps its control.
    if (!object || !m_prototype) return;
    CAddFramesDlg dialog(this, TRUE);
    dialog.m_count = 5;
    if (dialog.DoModal() != IDOK) return;
    // At least two steps, which also keeps the divisor n - 1 of the percentage below above 0.
    const int n = std::max(dialog.m_count, 2);

    // Step 0 on the object itself.
    ChangingWithoutStep(object);
    // Step 0 goes onto the selected object before the loop, because the copies are made from that
    // object's record.
    m_prototype->Animate(0);
    Show();
    object->SetControl(m_prototype->Clone());
    if (m_typePage) m_typePage->SetSimCtrl(m_prototype.get());
    Recapture(*object);

    const int frame = scene.GetCurFrame();
    for (int b = 1; b < n; ++b) {
        // A copy through the object's own record, as the clipboard makes one.
        CMemFile file;
        {
            // The inner scope ends the storing archive, and Close has flushed its buffer, before
            // the file is read from the start.
            CArchive ar(&file, CArchive::store, 4096);
            ar << object->GetTypeName();
            object->Serialize(ar);
            ar.Close();
        }
        file.SeekToBegin();
        std::unique_ptr<CGraphObj> made;
        {
            CArchive ar(&file, CArchive::load, 4096);
            made = CreateObjectByTypeName(ar.ReadString());
            if (!made) return;
            made->Serialize(ar);
        }
        made->OnAfterLoad();
        auto* copy = dynamic_cast<CSimCtrlObject*>(made.get());
        if (!copy || !copy->GetControl()) return;
        // Each copy lives for one frame: with the current frame 10, copy 2 covers 12 up to 13. The
        // frame list is lengthened when it has fewer than 13 frames.
        copy->SetFrameRange(frame + b, frame + b + 1);
        if (CFrameList* frames = scene.GetFrameList(); frames && frames->GetCount() < frame + b + 1)
            frames->SetFrameCount(frame + b + 1, 0, 0);
        CSimCtrl* control = copy->GetControl();
        // The step is absolute, since each copy starts from the object at step 0. With n = 5, a
        // control that animates by steps gets 1 to 4 and the others get 25, 50, 75 and 100
        // percent.
        control->Animate(control->AnimatesBySteps() ? b : b * 100 / (n - 1));
        scene.AddObject(std::move(made));
        { CAddObjectComand added(copy); }
        std::unique_ptr<CFont> font = CreateSimCtrlFont(*control);
        CaptureSimCtrl(*copy, copy->GetControlRect(), font.get(), false);
        copy->Invalidate(1);
        copy->SetFrame(frame, 1);
    }
    // The views are told once after the run, not once for each copy.
    RedrawCanvasCallback();
    BroadcastFromCanvas(ChangeKind::ObjectAttributes);
    SetFocus();
}

const std::string& CSimCtrlMakerPage::OnToolTipText(UINT id)
{
    // The returned reference is to this member, so the next call overwrites the text; a caller
    // that needs it longer must copy it.
    m_toolTip.clear();
    if (id == kSelectId) m_toolTip = kSelectTip;
    else if (std::find(std::begin(kButtons), std::end(kButtons), id) != std::end(kButtons))
        if (const CSimCtrlRegistry::Entry* entry = CSimCtrlRegistry::Instance().Find(id)) m_toolTip = entry->name;
    return m_toolTip;
}

BOOL CSimCtrlMakerPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(static_cast<DWORD>(wParam));
    const UINT code = HIWORD(static_cast<DWORD>(wParam));
    // The GetDlgItem test keeps out ids that belong to a child control of the page; those go to
    // the switch below.
    if (std::find(std::begin(kButtons), std::end(kButtons), id) != std::end(kButtons) && code == BN_CLICKED &&
        !GetDlgItem(static_cast<int>(id))) {
        // A tool bar click: its check group keeps this button down.
        CheckButton(id);
        if (id == kSelectId) OnSelectMode();
        else OnTypeButton();
        return TRUE;
    }
    switch (id) {
    case kFontId:
        if (code == BN_CLICKED) OnFont();
        return TRUE;
    case kAnimationId:
        if (code == BN_CLICKED) OnAnimation();
        return TRUE;
    case kTextId:
        if (code == EN_CHANGE && !m_showing) OnCaptionChange();
        return TRUE;
    case kStaticEdgeId:
    case kClientEdgeId:
    case kModalFrameId:
    case kDisabledId:
    case kFocusedId:
        if (code == BN_CLICKED) Apply();
        return TRUE;
    case kLeftId:
    case kTopId:
    case kWidthId:
    case kHeightId:
        // The number fields wait for the end of an edit, while the text box applies at each
        // EN_CHANGE.
        if (code == CCN_ENDCHANGE) Apply();
        return TRUE;
    default: break;
    }
    return CScenePage::OnCommand(wParam, lParam);
}

BOOL CSimCtrlMakerPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // An edit on the type's own page arrives as this notification and takes the same path as the
    // common fields. The base class still gets the message.
    if (header && header->code == kSimCtrlPageChanged) Apply();
    return CScenePage::OnNotify(wParam, lParam, result);
}
