#include "panels/EffectPage.h"

#include "formfx/FormEffectRegistry.h"
#include "imagefx/ImageEffectRegistry.h"
#include "model/StepFreeEdit.h"
#include "model/FrameList.h"
#include "model/GraphObj.h"
#include "model/ModifyObjectComand.h"
#include "model/Scene.h"
#include "panels/BmpBtn.h"
#include "panels/KeyframeSetupDlg.h"
#include "platform/Messages.h"
#include "platform/PagePlacement.h"
#include "platform/WinUser.h"

#include <algorithm>

namespace {

UINT_PTR ItemDataOf(std::int32_t type) { return static_cast<UINT_PTR>(static_cast<std::uint32_t>(type)); }
std::int32_t TypeOfItemData(UINT_PTR data) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(data)); }

template <class Registry>
void FillFrom(const Registry& registry, CComboBox& combo)
{
    for (const auto& entry : registry.List()) {
        // Before the first item of a greater id: the list runs by ascending id whatever the
        // order the effects registered in.
        int at = -1;
        for (int i = 0; i < combo.GetCount(); ++i)
            if (TypeOfItemData(combo.GetItemData(i)) > entry.id) {
                at = i;
                break;
            }
        const int index = combo.InsertString(at, entry.info->name);
        combo.SetItemData(index, ItemDataOf(entry.id));
    }
}

}  // namespace

bool EffectCanBeChosenNow() { return GetScene().GetCurrentObject() != nullptr && ::GetCapture() == nullptr; }

BEGIN_MESSAGE_MAP(CEffectPage, CScenePage)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CEffectPage::CEffectPage(CWnd* parent) : CScenePage(kTemplateId, parent) {}

CEffectPage::~CEffectPage() { m_settings.reset(); }

BOOL CEffectPage::OnInitDialog()
{
    CScenePage::OnInitDialog();
    if (CWnd* combo = GetDlgItem(static_cast<int>(kEffectCombo))) m_combo.SubclassWindow(combo->m_hWnd);
    FillCombo();
    if (auto* reset = dynamic_cast<CBmpBtn*>(GetDlgItem(static_cast<int>(kResetButton)))) {
        reset->SetButtonInfo({GetDataImagePath("Reset"), 0, "Reset"});
        reset->SetCheckStyle(0);
        reset->SetCheck(0);
    }
    EnableChoice();
    return TRUE;
}

void CEffectPage::FillCombo()
{
    if (!m_combo.GetSafeHwnd()) return;
    m_combo.ResetContent();
    if (m_formFlag)
        FillFrom(CFormEffectRegistry::Instance(), m_combo);
    else
        FillFrom(CImageEffectRegistry::Instance(), m_combo);
}

void CEffectPage::DoDataExchange(CDataExchange* dx)
{
    CScenePage::DoDataExchange(dx);
    if (!m_combo.GetSafeHwnd()) return;
    if (dx->m_bSaveAndValidate)
        m_selectedIndex = m_combo.GetCurSel();
    else
        m_combo.SetCurSel(m_selectedIndex);
}

std::int32_t CEffectPage::TypeAt(int index) const
{
    if (!m_combo.GetSafeHwnd() || index < 0 || index >= m_combo.GetCount()) return -1;
    return TypeOfItemData(m_combo.GetItemData(index));
}

void CEffectPage::VisitEveryPage(const PageVisitor& visit)
{
    for (int i = 0; m_combo.GetSafeHwnd() && i < m_combo.GetCount(); ++i) {
        NewEffect effect;
        if (!CreateEffect(TypeAt(i), effect)) continue;
        std::unique_ptr<CEffectSettingsPage> page = CreateSettingsPage(effect);
        CDialog* window = page ? page->GetWindow() : nullptr;
        if (!window || !window->GetSafeHwnd()) continue;
        window->ShowWindow(SW_HIDE);
        PlaceSettingsWindow(window);
        visit(std::string(m_formFlag ? "form effect \"" : "image effect \"") + m_combo.GetLBText(i) + "\"", window);
    }
}

int CEffectPage::IndexOfType(std::int32_t type) const
{
    if (!m_combo.GetSafeHwnd()) return -1;
    for (int i = 0; i < m_combo.GetCount(); ++i)
        if (TypeOfItemData(m_combo.GetItemData(i)) == type) return i;
    return -1;
}

std::int32_t CEffectPage::EffectTypeOf(CGraphObj* object) const
{
    if (m_formFlag) return object->GetFormEffect() ? object->GetFormEffect()->GetType() : -1;
    return object->GetImageEffect() ? object->GetImageEffect()->GetType() : -1;
}

void* CEffectPage::EffectOf(CGraphObj* object) const
{
    if (m_formFlag) return object->GetFormEffect();
    return object->GetImageEffect();
}

void CEffectPage::SelectEffect(int index)
{
    m_selectedIndex = index;
    if (m_combo.GetSafeHwnd()) m_combo.SetCurSel(index);
    OnEffectChange();
}

bool CEffectPage::CreateEffect(std::int32_t type, NewEffect& out) const
{
    if (m_formFlag) {
        out.form = CFormEffectRegistry::Instance().CreateEffect(type);
        if (!out.form) return false;
        out.form->SetChangeCallback(&RedrawCanvasCallback);
        out.stayOnly = out.form->HasStayOnly() != 0;
    } else {
        out.image = CImageEffectRegistry::Instance().CreateEffect(type);
        if (!out.image) return false;
        out.stayOnly = out.image->IsStatic() != 0;
    }
    return true;
}

std::unique_ptr<CEffectSettingsPage> CEffectPage::CreateSettingsPage(NewEffect& effect)
{
    if (effect.form) {
        if (auto dialog = effect.form->CreateSettingsDialog(this)) return std::make_unique<CFormEffectSettingsPage>(std::move(dialog));
    } else if (effect.image) {
        if (auto dialog = effect.image->CreateSettingsDialog(this)) return std::make_unique<CImageEffectSettingsPage>(std::move(dialog));
    }
    return nullptr;
}

std::unique_ptr<CEffectSettingsPage> CEffectPage::CreateSettingsPage(CGraphObj* object)
{
    if (m_formFlag) {
        if (CFormEffect* effect = object->GetFormEffect())
            if (auto dialog = effect->CreateSettingsDialog(this)) return std::make_unique<CFormEffectSettingsPage>(std::move(dialog));
    } else if (CImageEffect* effect = object->GetImageEffect()) {
        if (auto dialog = effect->CreateSettingsDialog(this)) return std::make_unique<CImageEffectSettingsPage>(std::move(dialog));
    }
    return nullptr;
}

int CEffectPage::Attach(CGraphObj* object, NewEffect& effect, const InOutPattern* pattern)
{
    if (effect.form) return object->SetFormEffect(std::move(effect.form), pattern);
    return object->SetImageEffect(std::move(effect.image), pattern);
}

void CEffectPage::PassToSettings(CGraphObj* object)
{
    if (!m_settings) return;
    if (m_formFlag)
        m_settings->SetEffect(object->GetFormEffect());
    else
        m_settings->SetEffect(object->GetImageEffect());
}

void CEffectPage::OnEffectChange()
{
    UpdateData(TRUE);
    const std::int32_t type = TypeAt(m_selectedIndex);
    CScene& scene = GetScene();
    CGraphObj* object = scene.GetCurrentObject();
    // A drag under way (a tool's or an effect editor's loop that dispatches other messages while
    // the button is held) works on the effect a new one would delete under it: the choice waits,
    // and the list goes back to the effect the object has.
    if (::GetCapture() != nullptr) {
        ShowSettingsPage(object ? EffectTypeOf(object) : -1);
        return;
    }
    if (!object) {
        // A choice with nothing selected applies nothing, so the page goes on naming none.
        ShowSettingsPage(-1);
        return;
    }
    NewEffect effect;
    if (!CreateEffect(type, effect)) return;

    // The combo box names the new effect from now on: the old effect's controls would sit
    // under its name, greyed, while the key frames are asked for.
    if (m_settings)
        if (CDialog* window = m_settings->GetWindow(); window && window->GetSafeHwnd()) window->ShowWindow(SW_HIDE);
    CKeyframeSetupDlg keys(effect.stayOnly ? kStayOnlyTemplate : kInStayOutTemplate, this);
    keys.m_stayOnly = effect.stayOnly ? 1 : 0;
    const INT_PTR answer = keys.DoModal();
    std::unique_ptr<CEffectSettingsPage> settings = CreateSettingsPage(effect);

    if (answer == IDOK) {
        const InOutPattern pattern{keys.m_inTime, keys.m_stayTime, keys.m_outTime};
        const int added = object->GetExtraFramesFor(pattern);
        // The before record is made while the object still has its old range, so that Undo
        // gives back both the range and the frames the project grew by.
        { CModifyObjectComand before(object, 0, added); }
        const int needed = object->GetStartFrame() + pattern.in + pattern.hold + pattern.out + 1;
        if (object->GetEndFrame() < needed) object->SetFrameRange(object->GetStartFrame(), needed);
        if (CFrameList* frames = scene.GetFrameList(); frames && frames->GetCount() < needed) frames->SetFrameCount(needed, 0, 0);
        Attach(object, effect, &pattern);
        object->SetFrame(scene.GetCurFrame(), 0);
        { CModifyObjectComand after(object, 1, added); }
    } else {
        { CModifyObjectComand before(object, 0, 0); }
        Attach(object, effect, nullptr);
        { CModifyObjectComand after(object, 1, 0); }
    }
    object->SetFrame(scene.GetCurFrame(), 0);
    ShowSettingsPage(std::move(settings), type);
    PassToSettings(object);
    scene.UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
}

void CEffectPage::OnReset()
{
    CScene& scene = GetScene();
    CGraphObj* object = scene.GetCurrentObject();
    if (!object) return;
    const std::int32_t type = TypeAt(m_selectedIndex);
    NewEffect effect;
    if (!CreateEffect(type, effect)) return;
    { CModifyObjectComand before(object, 0, 0); }
    Attach(object, effect, nullptr);
    { CModifyObjectComand after(object, 1, 0); }
    object->SetFrame(scene.GetCurFrame(), 0);
    ShowSettingsPage(type);
    PassToSettings(object);
    scene.UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
}

void CEffectPage::ShowSettingsPage(std::int32_t type)
{
    m_selectedIndex = IndexOfType(type);
    if (m_combo.GetSafeHwnd()) m_combo.SetCurSel(m_selectedIndex);
    EnableChoice();
}

void CEffectPage::EnableChoice()
{
    if (!GetSafeHwnd()) return;
    // Without a selected object a choice applies nothing and goes back to naming none; Reset
    // has nothing to reset, and neither has it with no effect named.
    const bool object = GetScene().GetCurrentObject() != nullptr;
    if (m_combo.GetSafeHwnd()) m_combo.EnableWindow(object);
    if (CWnd* reset = GetDlgItem(static_cast<int>(kResetButton))) reset->EnableWindow(object && TypeAt(m_selectedIndex) >= 0);
}

void CEffectPage::ShowSettingsPage(std::unique_ptr<CEffectSettingsPage> page, std::int32_t type)
{
    if (page && page.get() != m_settings.get()) {
        if (CDialog* window = page->GetWindow(); window && window->GetSafeHwnd()) {
            PlaceSettingsWindow(window);
            window->ShowWindow(SW_SHOW);
        }
        m_settings = std::move(page);
    } else if (!page) {
        // An effect without settings shows none; the old effect's page must not stay to
        // be handed the new effect.
        m_settings.reset();
    }
    ShowSettingsPage(type);
}

void CEffectPage::PlaceSettingsWindow(CDialog* window)
{
    CWnd* placeholder = GetDlgItem(static_cast<int>(kSettingsArea));
    if (!placeholder) return;
    CRect area, client;
    placeholder->GetWindowRect(&area);
    ScreenToClient(&area);
    GetClientRect(&client);
    // The attribute panel is often shorter than the page's template: a settings window that
    // knows its own height can then bring its lower controls up into sight.
    const int height = std::max(0, std::min(area.Height(), static_cast<int>(client.bottom) - static_cast<int>(area.top)));
    // The area reaches the page's right edge, however wide the panel was made.
    PlacePage(this, CRect(area.left, area.top, client.right, area.top + height), window);
    // The height stays the page's: a settings window fits its lower controls into what it is
    // given (the Morpher's panel shrinks its views), which a taller window would push out of sight.
    CRect placed;
    window->GetWindowRect(&placed);
    ScreenToClient(&placed);
    if (placed.Height() != height) window->MoveWindow(placed.left, placed.top, placed.Width(), height, TRUE);
}

void CEffectPage::OnSize(UINT type, int cx, int cy)
{
    CScenePage::OnSize(type, cx, cy);
    if (CDialog* window = m_settings ? m_settings->GetWindow() : nullptr; window && window->GetSafeHwnd())
        PlaceSettingsWindow(window);
}

void CEffectPage::OnObjectChanged(CGraphObj* object)
{
    if (!object) {
        // Nothing selected has an effect: the page names none ("No Form FX", "No Image FX")
        // rather than the last object's, and shows no settings to edit.
        m_settings.reset();
        ShowSettingsPage(-1);
        return;
    }
    const std::int32_t type = EffectTypeOf(object);
    const void* effect = EffectOf(object);
    if (m_settings && m_settings->GetEffectType() == type && m_settings->GetEffect() == effect) {
        PassToSettings(object);
        if (CDialog* window = m_settings->GetWindow(); window && window->GetSafeHwnd()) {
            NMHDR header{m_hWnd, 0, static_cast<UINT>(EFFECTNOTIFY_RELOAD)};
            window->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
        }
        EnableChoice();
        return;
    }
    if (m_settings && m_settings->GetEffectType() == type && m_settings->GetWindow() && m_settings->GetWindow()->GetSafeHwnd()) {
        PassToSettings(object);
        ShowSettingsPage(type);
        return;
    }
    ShowSettingsPage(CreateSettingsPage(object), type);
    PassToSettings(object);
}

BOOL CEffectPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(static_cast<DWORD>(wParam));
    const UINT code = HIWORD(static_cast<DWORD>(wParam));
    if (id == kEffectCombo && code == CBN_SELCHANGE) {
        OnEffectChange();
        return TRUE;
    }
    return CScenePage::OnCommand(wParam, lParam);
}

void CEffectPage::ResetKeys(CGraphObj* object)
{
    if (m_formFlag)
        object->GetKeySet().ApplyInOutPattern(nullptr);
    else
        object->GetKeySet().ApplyImageInOutPattern(nullptr);
}

void CEffectPage::ParametersChanged(CGraphObj* object, CSceneObserver* sender, int capture)
{
    CScene& scene = GetScene();
    object->SetFrame(scene.GetCurFrame(), capture);
    // Every change an effect's settings page makes comes here, also those that take no undo step
    // of their own (a slider still moving, a particle curve, pasted attributes): each changes the
    // project.
    ChangedWithoutStep(scene, StepFreeEdit::EffectSetting, object, sender);
}

BOOL CEffectPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header) {
        if (header->idFrom == kResetButton && header->code == BBN_CLICK) {
            OnReset();
            return TRUE;
        }
        CGraphObj* object = GetScene().GetCurrentObject();
        if (object && header->code == static_cast<UINT>(EFFECTNOTIFY_CHANGED)) {
            // The attribute panel, whose page this is, already knows.
            auto* panel = dynamic_cast<CScenePage*>(GetParent());
            // Capturing stores the dialog's new values as a key at the current frame; evaluating
            // without it would put the keyed values back over what the user just set.
            ParametersChanged(object, panel ? &panel->m_observer : nullptr, 1);
        } else if (object && header->code == static_cast<UINT>(EFFECTNOTIFY_RESET_KEYS)) {
            ResetKeys(object);
            ParametersChanged(object, nullptr, 0);
        }
    }
    return CScenePage::OnNotify(wParam, lParam, result);
}
