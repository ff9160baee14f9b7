#include "platform/Dialog.h"

#include "platform/Button.h"
#include "platform/ComboBox.h"
#include "platform/Edit.h"
#include "platform/GdiImpl.h"
#include "platform/ListBox.h"
#include "platform/ListCtrl.h"
#include "platform/Messages.h"
#include "platform/ModalOwner.h"
#include "platform/ModalScript.h"
#include "platform/ProgressCtrl.h"
#include "platform/QtBridge.h"
#include "platform/ScrollBar.h"
#include "platform/SliderCtrl.h"
#include "platform/SpinButtonCtrl.h"
#include "platform/Static.h"
#include "platform/TabCtrl.h"
#include "platform/TreeCtrl.h"
#include "platform/WinApp.h"
#include "platform/WndImpl.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <vector>

#include "platform/MessageBox.h"

namespace {

int MulDiv(int a, int b, int c) { return static_cast<int>(std::lround(static_cast<double>(a) * b / c)); }

bool Is(const std::string& a, const char* b) { return ToQ(a).compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// The object for a control of a template: the class's own, or the standard control's.
CWnd* NewControlObject(const std::string& className)
{
    WNDCLASS wc;
    if (GetClassInfo(nullptr, className.c_str(), &wc) && wc.pfnCreateObject) return wc.pfnCreateObject();
    if (Is(className, WC_BUTTON)) return new CButton;
    if (Is(className, WC_EDIT)) return new CEdit;
    if (Is(className, WC_STATIC)) return new CStatic;
    if (Is(className, WC_COMBOBOX)) return new CComboBox;
    if (Is(className, WC_LISTBOX)) return new CListBox;
    if (Is(className, WC_SCROLLBAR)) return new CScrollBar;
    if (Is(className, TRACKBAR_CLASS)) return new CSliderCtrl;
    if (Is(className, UPDOWN_CLASS)) return new CSpinButtonCtrl;
    if (Is(className, PROGRESS_CLASS)) return new CProgressCtrl;
    if (Is(className, WC_TABCONTROL)) return new CTabCtrl;
    if (Is(className, WC_TREEVIEW)) return new CTreeCtrl;
    if (Is(className, WC_LISTVIEW)) return new CListCtrl;
    return new CWnd;
}

// The faces Windows draws its dialogs with. Their dialog units are 6 x 13 pixels at 8 points,
// which the templates were laid out in: a page of 151 units fits the 231 pixels of a page of
// 132 units in Verdana only with those units.
bool IsWindowsDialogFace(const std::string& face)
{
    return face.empty() || Is(face, "MS Shell Dlg") || Is(face, "MS Shell Dlg 2") || Is(face, "MS Sans Serif") ||
           Is(face, "Microsoft Sans Serif") || Is(face, "Tahoma") || Is(face, "System");
}

QFont TemplateFont(int pointSize, const std::string& face)
{
    QFont f = DefaultGuiFont();
    // The desktop's face is as wide as Verdana, and the program's own dialogs in Verdana take it;
    // the Windows dialog faces take Arial's widths (their own are Arial's, give or take a pixel),
    // which fontconfig gives to its metric twin. Text and dialog units then come from one font.
    if (IsWindowsDialogFace(face)) f.setFamily(QStringLiteral("Arial"));
    else f.setFamily(ToQ(face));
    f.setPixelSize(std::max(1, MulDiv(pointSize, 96, 72)));
    return f;
}

} // namespace

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_MESSAGE(WM_INITDIALOG, OnInitDialogMessage)
    ON_COMMAND(IDOK, OnOkCommand)
    ON_COMMAND(IDCANCEL, OnCancelCommand)
    { WM_CLOSE, 0, 0, 0, nullptr, AFX_THUNK { AFX_THIS(t)->OnCloseWindow(); return 0; } },
END_MESSAGE_MAP()

CDialog::CDialog() { m_widgetKind = WidgetKind::Dialog; }

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDTemplate(templateId), m_pParentWnd(parent)
{
    m_widgetKind = WidgetKind::Dialog;
}

CDialog::~CDialog()
{
    if (m_hWnd) DestroyWindow();
}

CSize CDialog::BaseUnitsFor(int pointSize, const std::string& face)
{
    EnsureQtApplication();
    const QFontMetrics fm(TemplateFont(pointSize, face));
    const int width = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return CSize((width / 26 + 1) / 2, fm.height());
}

void CDialog::MapDialogRect(RECT* rect) const
{
    if (!rect) return;
    rect->left = MulDiv(rect->left, m_baseUnits.cx, 4);
    rect->right = MulDiv(rect->right, m_baseUnits.cx, 4);
    rect->top = MulDiv(rect->top, m_baseUnits.cy, 8);
    rect->bottom = MulDiv(rect->bottom, m_baseUnits.cy, 8);
}

BOOL CDialog::Create(UINT templateId, CWnd* parent)
{
    m_nIDTemplate = templateId;
    if (parent) m_pParentWnd = parent;
    const DialogTemplate* t = CResourceScript::FindDialog(templateId);
    return t ? CreateIndirect(*t, parent) : FALSE;
}

BOOL CDialog::CreateIndirect(const DialogTemplate& t, CWnd* parent)
{
    m_baseUnits = BaseUnitsFor(t.fontSize, t.fontFace);
    if (!m_nIDTemplate) m_nIDTemplate = t.id;
    const QFont font = TemplateFont(t.fontSize, t.fontFace);
    m_font.CreateFont(-font.pixelSize(), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                      font.family().toUtf8().constData());
    m_defaultId = IDOK;
    const bool child = (t.style & WS_CHILD) != 0;
    if (child) m_widgetKind = WidgetKind::Plain;
    CRect rc(t.x, t.y, t.x + t.cx, t.y + t.cy);
    MapDialogRect(&rc);
    m_templateSize = CSize(rc.Width(), rc.Height());
    if (!parent) parent = m_pParentWnd;
    if (!child && !parent) parent = AfxGetMainWnd();
    if (!CreateEx(t.exStyle, "#32770", t.caption.c_str(), t.style & ~WS_VISIBLE, rc.left, rc.top, rc.Width(), rc.Height(),
                  parent ? parent->m_hWnd : nullptr, 0))
        return FALSE;
    // The template gives the size of the dialog's client area; the frame (or a child's title
    // bar) comes around it.
    if (!child || (t.style & WS_CAPTION) == WS_CAPTION) AfxSetClientSize(this, rc.Width(), rc.Height());
    SetFont(&m_font, FALSE);
    for (const DialogControlTemplate& c : t.controls) {
        CWnd* control = NewControlObject(c.className);
        control->SetAutoDelete(true);
        CRect r(c.x, c.y, c.x + c.cx, c.y + c.cy);
        MapDialogRect(&r);
        if (!control->CreateEx(c.exStyle, c.className.c_str(), c.text.c_str(), c.style | WS_CHILD, r, this,
                               static_cast<UINT>(c.id))) {
            delete control;
            continue;
        }
        control->SetFont(&m_font, FALSE);
        // A control the template leaves without WS_VISIBLE stays hidden when the dialog shows.
        if (!(c.style & WS_VISIBLE)) control->ShowWindow(SW_HIDE);
        if (Is(c.className, WC_BUTTON) && (c.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) m_defaultId = c.id;
        // A combo box's template height is its dropped-down height; the box keeps its own.
        if (Is(c.className, WC_COMBOBOX) && control->Impl() && control->Impl()->outer)
            control->Impl()->outer->resize(r.Width(), std::min<int>(r.Height(), control->Impl()->outer->sizeHint().height()));
    }
    if (!child && (t.style & DS_CENTER || true)) CenterWindow(parent);
    HWND first = nullptr;
    for (CWnd* c : GetChildren())
        if (c->GetStyle() & WS_TABSTOP) { first = c->m_hWnd; break; }
    if (SendMessage(WM_INITDIALOG, reinterpret_cast<WPARAM>(first), 0) && first && IsWindow(first)) ::SetFocus(first);
    if (m_hWnd && (t.style & WS_VISIBLE)) ShowWindow(SW_SHOW);
    return m_hWnd != nullptr;
}

namespace {

// The dialogs whose own modal loop runs now, innermost last.
std::vector<const CDialog*>& LoopingDialogs()
{
    static std::vector<const CDialog*> dialogs;
    return dialogs;
}

}  // namespace

int CDialog::ModalLoopsRunning() { return static_cast<int>(LoopingDialogs().size()); }

namespace {

// The dialogs whose modal run leaves the owner usable; UI thread only.
std::vector<const CDialog*>& OwnerUsableDialogs()
{
    static std::vector<const CDialog*> dialogs;
    return dialogs;
}

}  // namespace

CModalOwnerUsable::CModalOwnerUsable(const CDialog& dialog) : m_dialog(&dialog) { OwnerUsableDialogs().push_back(m_dialog); }

CModalOwnerUsable::~CModalOwnerUsable()
{
    auto& dialogs = OwnerUsableDialogs();
    if (auto it = std::find(dialogs.begin(), dialogs.end(), m_dialog); it != dialogs.end()) dialogs.erase(it);
}

bool CModalOwnerUsable::IsUsable(const CDialog* dialog)
{
    const auto& dialogs = OwnerUsableDialogs();
    return std::find(dialogs.begin(), dialogs.end(), dialog) != dialogs.end();
}

namespace {
// How many dialogs now run modal over an owner they keep from the user.
int g_modalRunsHoldingInput = 0;
}  // namespace

bool AfxModalDialogRunning() { return g_modalRunsHoldingInput > 0; }

namespace {
ModalRunWatch& RunWatch()
{
    static ModalRunWatch watch;
    return watch;
}

// The watch hears a run's end however DoModal returns.
class WatchedRun {
public:
    explicit WatchedRun(const int& result) : m_result(result)
    {
        if (RunWatch().begun) RunWatch().begun();
    }
    ~WatchedRun()
    {
        if (RunWatch().ended) RunWatch().ended(m_result);
    }
    WatchedRun(const WatchedRun&) = delete;
    WatchedRun& operator=(const WatchedRun&) = delete;

private:
    const int& m_result;
};
}  // namespace

void SetModalRunWatch(ModalRunWatch watch) { RunWatch() = std::move(watch); }

INT_PTR CDialog::DoModal()
{
    const DialogTemplate* t = CResourceScript::FindDialog(m_nIDTemplate);
    if (!t) return -1;
    DialogTemplate popup = *t;
    popup.style = (popup.style & ~(WS_CHILD | WS_VISIBLE)) | WS_POPUP;
    m_modal = true;
    m_ended = false;
    m_nModalResult = -1;
    const WatchedRun watched(m_nModalResult);
    ModalAnswer answer;
    const bool scripted = !EndsItself() && CModalScript::Take(ModalKind::Dialog, &answer);
    ModalRecord record{ModalKind::Dialog, popup.caption, "", m_nIDTemplate, 0};
    if (!scripted) {
        CModalScript::Record(record);
        if (!EndsItself()) CModalScript::FailIfHeadless(ModalKind::Dialog, popup.caption + " (template " + std::to_string(m_nIDTemplate) + ")");
    }
    CWnd* owner = m_pParentWnd ? m_pParentWnd->GetTopLevelParent() : AfxGetMainWnd();
    if (!CreateIndirect(popup, m_pParentWnd)) {
        m_modal = false;
        return -1;
    }
    // Counted for the whole run, answered by a script or by the user alike.
    struct HoldsInput {
        bool holds;
        explicit HoldsInput(bool h) : holds(h) { g_modalRunsHoldingInput += holds; }
        ~HoldsInput() { g_modalRunsHoldingInput -= holds; }
    } holdsInput(!CModalOwnerUsable::IsUsable(this));
    if (scripted) {
        // The script acts as the user: sets controls, then presses the button.
        if (answer.act) answer.act(this);
        if (!m_ended && m_hWnd) SendMessage(WM_COMMAND, MAKEWPARAM(answer.result, BN_CLICKED), 0);
        if (!m_ended) m_nModalResult = IDCANCEL; // the dialog refused to end: as if cancelled
        record.result = m_nModalResult;
        CModalScript::Record(record);
    } else {
        const bool keepOwner = CModalOwnerUsable::IsUsable(this);
        const bool ownerWasEnabled = !keepOwner && owner && owner->m_hWnd && owner->IsWindowEnabled();
        if (ownerWasEnabled) owner->EnableWindow(FALSE);
        if (Impl() && Impl()->outer) {
            // The dialog's window is a Qt child of its parent, and disabling the owner disables
            // every window below it: the dialog itself must stay enabled (its controls keep what
            // they were set to).
            Impl()->outer->setEnabled(true);
            Impl()->outer->setWindowModality(keepOwner ? Qt::NonModal : Qt::ApplicationModal);
        }
        ShowWindow(SW_SHOW);
        LoopingDialogs().push_back(this);
        MSG msg;
        while (!m_ended && m_hWnd) {
            if (!NextLoopMessage(msg)) {
                // The quit is put back: the loops around end too.
                if (!m_ended) m_nModalResult = IDCANCEL;
                break;
            }
            // A command of the owner's menu bar or keys that waits in the queue was chosen before
            // this dialog came up (two menu choices in quick succession): run here, it would act
            // under the dialog on what the dialog was opened for, and may take it away (the
            // object an effect is being set up for, deleted). While the dialog runs, no command of
            // the owner does; the user chooses it again afterwards.
            if (!keepOwner && owner && owner->m_hWnd && msg.hwnd == owner->m_hWnd && msg.message == WM_COMMAND &&
                msg.lParam == 0 && !owner->IsWindowEnabled())
                continue;
            if (!AfxPreTranslateInDialog(&msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessage(&msg);
            }
        }
        std::erase(LoopingDialogs(), this);
        if (ownerWasEnabled && owner->m_hWnd) owner->EnableWindow(TRUE);
    }
    if (m_hWnd) DestroyWindow();
    m_modal = false;
    return m_nModalResult;
}

void CDialog::EndDialog(int result)
{
    m_nModalResult = result;
    m_ended = true;
    if (!m_hWnd) return;
    // Ended is gone from the screen at once, also when modal: a handler that ends its dialog and
    // then runs the next one (a wizard's next page) must not leave the old one showing behind it
    // until the new one's loop returns.
    ShowWindow(SW_HIDE);
    // The modal loop waits in GetMessage: without a message of its own it would notice the end
    // only at the user's next input.
    if (m_modal && std::find(LoopingDialogs().begin(), LoopingDialogs().end(), this) != LoopingDialogs().end())
        PostMessage(WM_NULL, 0, 0);
}

LRESULT CDialog::OnInitDialogMessage(WPARAM, LPARAM) { return OnInitDialog(); }

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL saveAndValidate)
{
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return !dx.m_bFailed;
}

BOOL AfxPreTranslateInDialog(MSG* msg)
{
    for (CWnd* w = msg ? CWnd::FromHandle(msg->hwnd) : nullptr; w; w = (w->GetStyle() & WS_CHILD) ? w->GetParent() : nullptr)
        if (w->PreTranslateMessage(msg)) return TRUE;
    return FALSE;
}

BOOL CDialog::PreTranslateMessage(MSG* msg)
{
    // Enter presses the default button and Escape cancels, for top-level dialogs; pages
    // leave both to the window they sit in.
    if (!msg || msg->message != WM_KEYDOWN || (GetStyle() & WS_CHILD)) return FALSE;
    CWnd* target = CWnd::FromHandle(msg->hwnd);
    if (target != this && !IsChild(target)) return FALSE;
    if (msg->wParam == VK_RETURN) {
        const int id = GetDefID();
        CWnd* button = GetDlgItem(id);
        if (button && !button->IsWindowEnabled()) return TRUE;
        SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button ? button->m_hWnd : nullptr));
        return TRUE;
    }
    if (msg->wParam == VK_ESCAPE) {
        CWnd* cancel = GetDlgItem(IDCANCEL);
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel ? cancel->m_hWnd : nullptr));
        return TRUE;
    }
    return FALSE;
}

BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    return CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

int CDialog::GetDefID() const { return m_defaultId; }

void CDialog::NextDlgCtrl()
{
    const auto children = GetChildren();
    CWnd* focus = GetFocus();
    auto it = std::find(children.begin(), children.end(), focus);
    for (size_t n = 0; n < children.size(); ++n) {
        it = (it == children.end() || it + 1 == children.end()) ? children.begin() : it + 1;
        if (((*it)->GetStyle() & WS_TABSTOP) && (*it)->IsWindowEnabled()) {
            (*it)->SetFocus();
            return;
        }
    }
}

void CDialog::PrevDlgCtrl()
{
    const auto children = GetChildren();
    CWnd* focus = GetFocus();
    auto it = std::find(children.begin(), children.end(), focus);
    for (size_t n = 0; n < children.size(); ++n) {
        it = (it == children.begin() || it == children.end()) ? children.end() - 1 : it - 1;
        if (((*it)->GetStyle() & WS_TABSTOP) && (*it)->IsWindowEnabled()) {
            (*it)->SetFocus();
            return;
        }
    }
}

void CDialog::GotoDlgCtrl(CWnd* control)
{
    if (control) control->SetFocus();
}

// ---- data exchange ---------------------------------------------------------------------------

namespace {

CWnd* Item(CDataExchange* dx, int id) { return dx && dx->m_pDlgWnd ? dx->m_pDlgWnd->GetDlgItem(id) : nullptr; }

template <class T> void TextNumber(CDataExchange* dx, int id, T& value, const char* message)
{
    CWnd* item = Item(dx, id);
    if (!item || dx->m_bFailed) return;
    if (!dx->m_bSaveAndValidate) {
        std::ostringstream out;
        out << value;
        item->SetWindowText(out.str());
        return;
    }
    std::istringstream in(item->GetWindowText());
    T parsed{};
    in >> parsed;
    if (in.fail() || !(in >> std::ws).eof()) {
        AfxMessageBox(message, MB_ICONEXCLAMATION);
        item->SetFocus();
        dx->Fail();
        return;
    }
    value = parsed;
}

} // namespace

void DDX_Text(CDataExchange* dx, int id, std::string& value)
{
    CWnd* item = Item(dx, id);
    if (!item || dx->m_bFailed) return;
    if (dx->m_bSaveAndValidate) value = item->GetWindowText();
    else item->SetWindowText(value);
}

void DDX_Text(CDataExchange* dx, int id, int& value) { TextNumber(dx, id, value, "Please enter an integer."); }
void DDX_Text(CDataExchange* dx, int id, UINT& value) { TextNumber(dx, id, value, "Please enter a positive integer."); }
void DDX_Text(CDataExchange* dx, int id, float& value) { TextNumber(dx, id, value, "Please enter a number."); }
void DDX_Text(CDataExchange* dx, int id, double& value) { TextNumber(dx, id, value, "Please enter a number."); }

void DDX_Check(CDataExchange* dx, int id, int& value)
{
    CWnd* item = Item(dx, id);
    if (!item || dx->m_bFailed) return;
    if (dx->m_bSaveAndValidate) value = static_cast<int>(item->SendMessage(BM_GETCHECK));
    else item->SendMessage(BM_SETCHECK, static_cast<WPARAM>(value));
}

void DDX_Radio(CDataExchange* dx, int id, int& value)
{
    CWnd* first = Item(dx, id);
    if (!first || dx->m_bFailed) return;
    // The group runs from the first button to the next one that starts a group.
    std::vector<CWnd*> group;
    bool inGroup = false;
    for (CWnd* c : dx->m_pDlgWnd->GetChildren()) {
        if (c == first) inGroup = true;
        else if (inGroup && (c->GetStyle() & WS_GROUP)) break;
        if (inGroup && c->GetClassName() == WC_BUTTON) group.push_back(c);
    }
    if (dx->m_bSaveAndValidate) {
        value = -1;
        for (size_t i = 0; i < group.size(); ++i)
            if (group[i]->SendMessage(BM_GETCHECK)) value = static_cast<int>(i);
    } else {
        for (size_t i = 0; i < group.size(); ++i) group[i]->SendMessage(BM_SETCHECK, static_cast<int>(i) == value ? 1 : 0);
    }
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index)
{
    CWnd* item = Item(dx, id);
    if (!item || dx->m_bFailed) return;
    if (dx->m_bSaveAndValidate) index = static_cast<int>(item->SendMessage(CB_GETCURSEL));
    else item->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index));
}

void DDX_CBString(CDataExchange* dx, int id, std::string& value)
{
    CWnd* item = Item(dx, id);
    if (!item || dx->m_bFailed) return;
    if (dx->m_bSaveAndValidate) value = item->GetWindowText();
    else if (item->SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.c_str())) < 0)
        item->SetWindowText(value);
}

void DDX_LBIndex(CDataExchange* dx, int id, int& index)
{
    CWnd* item = Item(dx, id);
    if (!item || dx->m_bFailed) return;
    if (dx->m_bSaveAndValidate) index = static_cast<int>(item->SendMessage(LB_GETCURSEL));
    else item->SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index));
}

void DDX_Slider(CDataExchange* dx, int id, int& value)
{
    CWnd* item = Item(dx, id);
    if (!item || dx->m_bFailed) return;
    if (dx->m_bSaveAndValidate) value = static_cast<int>(item->SendMessage(TBM_GETPOS));
    else item->SendMessage(TBM_SETPOS, TRUE, value);
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control)
{
    if (control.m_hWnd || !dx || !dx->m_pDlgWnd) return;
    control.SubclassDlgItem(static_cast<UINT>(id), dx->m_pDlgWnd);
}

void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue)
{
    if (!dx || !dx->m_bSaveAndValidate || dx->m_bFailed) return;
    if (value < minValue || value > maxValue) {
        AfxMessageBox("Please enter an integer between " + std::to_string(minValue) + " and " + std::to_string(maxValue) + ".",
                      MB_ICONEXCLAMATION);
        dx->Fail();
    }
}

void DDV_MinMaxFloat(CDataExchange* dx, float value, float minValue, float maxValue)
{
    if (!dx || !dx->m_bSaveAndValidate || dx->m_bFailed) return;
    if (value < minValue || value > maxValue) {
        std::ostringstream text;
        text << "Please enter a number between " << minValue << " and " << maxValue << ".";
        AfxMessageBox(text.str(), MB_ICONEXCLAMATION);
        dx->Fail();
    }
}
