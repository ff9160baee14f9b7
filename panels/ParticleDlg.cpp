/*
 * Edits a particle effect through a tree of presets, emitters, attributes and colour items. Each
 * item's data holds a kind flag in the high bits and an index or preset id below it. A selection
 * change runs from OnNotify to OnSelectItem, which swaps the preset or notes the chosen track and
 * shows its editor. Edits come back through OnNotify and OnCommand, while DoDataExchange moves
 * values between controls and effect in both directions. The effect can be replaced under the
 * page, so the chosen item is kept as indexes and checked again at each lookup.
 */
#include "panels/ParticleDlg.h"

#include "fx3d/ParticleClipboard.h"
#include "fx3d/ParticleEffect.h"
#include "fx3d/ParticlePresetRegistry.h"
#include "model/ObjectUndo.h"
#include "model/Scene.h"
#include "model/StepFreeEdit.h"
#include "panels/ColorIconCtrl.h"
#include "panels/ColorNotify.h"
#include "panels/CurverCtrl.h"
#include "panels/EditCtrl.h"
#include "panels/GraphTableCtrl.h"
#include "platform/ComboBox.h"
#include "platform/Menu.h"
#include "geometry/ValueControl.h"
#include "platform/Messages.h"

#include <algorithm>

namespace {

std::unique_ptr<CEffectSettingsDlg> MakeParticleDlg()
{
    return std::make_unique<CParticleDlg>();
}

// The effect sits below this folder: it makes its page through the maker installed here.
const struct ParticleDlgInstaller {
    // This runs during static initialisation, whose order across source files is not fixed, so
    // SetDialogFactory must not depend on another file's dynamically initialised objects.
    ParticleDlgInstaller() { CParticleEffect::SetDialogFactory(&MakeParticleDlg); }
} g_installer;

// The emitters of a preset under its root item, each with its attributes and colour item.
void FillPresetItems(CTreeCtrl& tree, CParticlePreset& preset, HTREEITEM parent)
{
    for (size_t i = 0; i < preset.emitters.size(); ++i) {
        CParticleEmitter& e = *preset.emitters[i];
        HTREEITEM item = tree.InsertItem(e.name, 3, 4, parent, TVI_LAST);
        // The index shares one word with the kind flag, so it has to stay below 0x10000000.
        // Emitter 1 is stored as 0x40000001, and OnSelectItem masks off the top four bits to get 1
        // back.
        tree.SetItemData(item, i | kParticleEmitterItem);
        const auto& list = e.Attributes();
        for (size_t j = 0; j < list.size(); ++j) {
            HTREEITEM a = tree.InsertItem(list[j]->GetName(), list[j]->kind, list[j]->kind, item, TVI_LAST);
            // An attribute's data gives only its place in the emitter's list. The emitter itself
            // is found through the parent item, so attributes must stay direct children of their
            // emitter.
            tree.SetItemData(a, j | kParticleAttributeItem);
        }
        HTREEITEM c = tree.InsertItem("Color Change ", e.colorTrack.kind, e.colorTrack.kind, item, TVI_LAST);
        // Unlike an attribute, the colour item stores the emitter's index, so its selection needs
        // no look at the parent.
        tree.SetItemData(c, i | kParticleColorItem);
    }
}

} // namespace

// Null when the parent is not a CParticleDlg, when the page has no particle effect or when the
// effect has no preset.
CParticlePreset* CParticleAttrTree::Preset() const
{
    const auto* page = dynamic_cast<const CParticleDlg*>(GetParent());
    const CParticleEffect* effect = page ? page->Effect() : nullptr;
    return effect ? effect->GetPreset() : nullptr;
}

void CParticleAttrTree::RunCommand(UINT command)
{
    if (CParticlePreset* preset = Preset()) {
        // Pasted and default attributes take no undo step of their own; the history still takes
        // them back.
        if (command == kReadDefaults || command == kPaste) ChangingWithoutStep(GetScene().GetCurrentObject());
        if (command == kReadDefaults) preset->ReadDefaults();
        else if (command == kCopy) CopyParticleAttributes(preset->GetCurrentEmitter());
        else if (command == kPaste) PasteParticleAttributes(preset->GetCurrentEmitter());
    }
    // Copy leaves the effect as it was, so only the other two commands reload the page. The
    // controls are loaded before the message goes out and already show the new values when it is
    // handled.
    if (command == kReadDefaults || command == kPaste)
        if (CWnd* page = GetParent()) {
            page->UpdateData(FALSE);
            // The attributes changed the effect as any setting does: the page passes that on, so
            // that the project is marked and the canvas and thumbnails draw the new particles.
            NMHDR header{};
            header.hwndFrom = GetSafeHwnd();
            header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
            header.code = static_cast<UINT>(EFFECTNOTIFY_CHANGED);
            // SendMessage returns only after the page has handled the message, so the header can
            // live on the stack. CParticleDlg::OnNotify answers this code with NotifyPage.
            page->SendMessage(WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
        }
}

void CParticleAttrTree::ShowMenu(POINT screen)
{
    CMenu menu;
    if (!menu.LoadMenu(kMenuId)) return;
    if (CMenu* popup = menu.GetSubMenu(0)) {
        // With TPM_RETURNCMD the choice comes back as the return value instead of as a WM_COMMAND
        // message; 0 means that the menu closed without a choice.
        const UINT chosen = popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, screen.x, screen.y, this);
        if (chosen) RunCommand(chosen);
    }
}

LRESULT CParticleAttrTree::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_RBUTTONDOWN) {
        // The two halves are signed: 0xFFFF must become -1, not 65535, for a point left of or
        // above the client area.
        POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        // The menu's commands act on the current emitter: the item under the mouse becomes the
        // selected one first, as in a file manager's tree, so that Copy takes the emitter the
        // user pointed at and not the one chosen before. Below the last row the selection stays.
        if (HTREEITEM hit = HitTest(point); hit && hit != GetSelectedItem()) SelectItem(hit);
        // HitTest works in client coordinates and the popup menu in screen coordinates, so the
        // conversion has to come after the hit test.
        ClientToScreen(&point);
        ShowMenu(point);
    } else if (message == WM_CONTEXTMENU && GET_X_LPARAM(lParam) == -1 && GET_Y_LPARAM(lParam) == -1) {
        // The menu key or Shift+F10: the menu opens below the selected item, else at the tree's
        // corner. The mouse's menu came with the button's press already.
        RECT item{};
        HTREEITEM selected = GetSelectedItem();
        POINT point{0, 0};
        // TRUE asks for the rectangle of the item's text instead of the whole row, so the menu
        // opens under the name.
        if (selected && GetItemRect(selected, &item, TRUE)) point = POINT{item.left, item.bottom};
        ClientToScreen(&point);
        ShowMenu(point);
        return 0;
    } else if (message == WM_COMMAND) {
        const UINT id = LOWORD(wParam);
        if (id == kReadDefaults || id == kCopy || id == kPaste) {
            RunCommand(id);
            return 0;
        }
    }
    return CTreeCtrl::WindowProc(message, wParam, lParam);
}

CParticleEffect* CParticleDlg::Effect() const
{
    return dynamic_cast<CParticleEffect*>(GetEffect());
}

BOOL CParticleDlg::OnInitDialog()
{
    // The base call comes first because m_tree gets its window through DDX_Control in
    // DoDataExchange; without a window FillTree returns at once.
    CEffectSettingsDlg::OnInitDialog();
    if (auto* field = dynamic_cast<CEditCtrl*>(GetDlgItem(kProgress))) field->SetRange(2.0, 10000.0);
    // The order of the names matters: DDX_CBIndex exchanges the list position with System().shape,
    // so "Line" stands for 2 as long as the combo does not sort.
    if (auto* shapes = dynamic_cast<CComboBox*>(GetDlgItem(kShape)))
        for (const char* name : {"Point", "Firgure", "Line", "Rectangle", "Elipse"}) shapes->AddString(name);
    if (m_images.Create(5, 5, ILC_COLOR | ILC_MASK, 5, 0)) {
        // The order of the bitmaps sets the image numbers that the tree items use: the fourth is
        // image 3, for presets and emitters, and the fifth is image 4, for a selected emitter.
        // Black pixels are masked out.
        for (UINT id : {1187u, 1188u, 1189u, 1223u, 1224u}) {
            CBitmap bitmap;
            if (bitmap.LoadBitmap(id)) m_images.Add(&bitmap, RGB(0, 0, 0));
        }
        m_tree.SetImageList(&m_images, TVSIL_NORMAL);
    }
    FillTree();
    ShowEditors(false, false);
    return TRUE;
}

void CParticleDlg::FillTree()
{
    if (!m_tree.GetSafeHwnd()) return;
    // Emptying the tree first lets the fill be repeated without listing a preset twice.
    m_tree.DeleteAllItems();
    for (const CParticlePresetRegistry::Entry* entry : CParticlePresetRegistry::Instance().List()) {
        HTREEITEM root = m_tree.InsertItem(entry->name, 3, 3, TVI_ROOT, TVI_LAST);
        // The cast through unsigned keeps a 64-bit UINT_PTR free of sign extension. Preset 5 is
        // stored as 0x80000005. An entry without a factory still gets its root item, only without
        // children.
        m_tree.SetItemData(root, static_cast<UINT_PTR>(static_cast<unsigned>(entry->key)) | kParticlePresetItem);
        // A preset made only to list its emitters is never attached: it writes no file.
        if (std::unique_ptr<CParticlePreset> temporary = entry->factory ? entry->factory() : nullptr)
            FillPresetItems(m_tree, *temporary, root);
    }
}

HTREEITEM CParticleDlg::FindPresetItem(int id) const
{
    if (!m_tree.GetSafeHwnd()) return nullptr;
    // Only root items are walked, since only they carry preset ids; the flag is removed before the
    // comparison, so 0x80000005 matches id 5.
    for (HTREEITEM item = m_tree.GetRootItem(); item; item = m_tree.GetNextSiblingItem(item))
        if ((m_tree.GetItemData(item) & ~kParticlePresetItem) == static_cast<UINT_PTR>(static_cast<unsigned>(id)))
            return item;
    return nullptr;
}

void CParticleDlg::ShowEditors(bool curve, bool gradient)
{
    if (CWnd* editor = GetDlgItem(kCurveEditor)) editor->ShowWindow(curve ? SW_SHOW : SW_HIDE);
    if (CWnd* swatch = GetDlgItem(kGradient)) swatch->ShowWindow(gradient ? SW_SHOW : SW_HIDE);
}

CParticleEmitter* CParticleDlg::ChosenEmitter() const
{
    const CParticleEffect* effect = m_chosen == Chosen::kNone ? nullptr : Effect();
    CParticlePreset* preset = effect ? effect->GetPreset() : nullptr;
    // The index was taken when the item was chosen and the preset may be a different one by now,
    // so it is checked at every call: index 2 in a preset with two emitters gives null.
    if (!preset || m_chosenEmitter >= preset->emitters.size()) return nullptr;
    return preset->emitters[m_chosenEmitter].get();
}

CParticleTrack* CParticleDlg::SelectedAttribute() const
{
    // A chosen colour item gives null here, just as a chosen attribute does in SelectedColor, so
    // at most one of the two returns a track.
    CParticleEmitter* emitter = m_chosen == Chosen::kAttribute ? ChosenEmitter() : nullptr;
    if (!emitter || m_chosenAttribute >= emitter->Attributes().size()) return nullptr;
    return emitter->Attributes()[m_chosenAttribute];
}

CColorOverLifeTrack* CParticleDlg::SelectedColor() const
{
    CParticleEmitter* emitter = m_chosen == Chosen::kColor ? ChosenEmitter() : nullptr;
    return emitter ? &emitter->colorTrack : nullptr;
}

void CParticleDlg::UpdateFromEffect()
{
    if (!GetSafeHwnd()) return;
    CParticleEffect* effect = Effect();
    // Another effect under the page: the chosen item goes on in it, its emitter the current one,
    // or is dropped when that effect has no such emitter.
    if (m_chosen != Chosen::kNone) {
        if (!ChosenEmitter()) {
            m_chosen = Chosen::kNone;
            ShowEditors(false, false);
        } else {
            // ChosenEmitter returned an emitter, which proves that the effect and its preset
            // exist; no further null check is needed.
            effect->GetPreset()->currentEmitter = static_cast<int>(m_chosenEmitter);
        }
    }
    // The controls must be loaded before the root item is selected. That selection can come back
    // through OnSelectItem, whose UpdateData(TRUE) would otherwise write the previous effect's
    // values into this one.
    UpdateData(FALSE);
    if (m_chosen == Chosen::kNone && effect && effect->GetPreset())
        if (HTREEITEM item = FindPresetItem(effect->GetPreset()->GetId())) m_tree.SelectItem(item);
}

void CParticleDlg::DoDataExchange(CDataExchange* dx)
{
    CEffectSettingsDlg::DoDataExchange(dx);
    DDX_Control(dx, kTree, m_tree);
    CParticleEffect* effect = Effect();
    if (!effect) return;
    CParticlePreset* preset = effect->GetPreset();
    DDX_Check(dx, kOnFront, effect->onFront);
    DDX_Check(dx, kHideObject, effect->hideObject);
    // This box belongs to the current emitter, so currentEmitter has to be set before the controls
    // are loaded. The check for an empty list keeps GetCurrentEmitter from being asked for an
    // emitter that is not there.
    if (preset && !preset->emitters.empty()) DDX_Check(dx, kSingle, preset->GetCurrentEmitter().single);
    DDX_EditCtrlInt(dx, kProgress, effect->cycleLength);
    // Clamped only after a save, so a typed value outside the limits does not stay in the effect.
    if (dx->m_bSaveAndValidate)
        effect->cycleLength = std::clamp(effect->cycleLength, CParticleEffect::kCycleMin, CParticleEffect::kCycleMax);
    if (preset) DDX_Radio(dx, kAdd, preset->mixMode);
    DWORD tint = effect->System().tint;
    DDX_ColorIconColor(dx, kTint, tint);
    effect->System().tint = tint;
    // The curve is only loaded here, never saved: the editor's points go back to the track in
    // OnNotify, on CVN_CHANGED.
    if (CParticleTrack* attribute = dx->m_bSaveAndValidate ? nullptr : SelectedAttribute())
        if (auto* editor = dynamic_cast<CGraphTableCtrl*>(GetDlgItem(kCurveEditor))) editor->SetTable(attribute->table);
    if (CColorOverLifeTrack* color = SelectedColor()) {
        // Direction and kind are reset on every exchange, so the swatch is given a gradient with
        // both at 0 whatever the track held.
        color->gradient.direction = 0.0f;
        color->gradient.kind = 0;
        DDX_ColorIconGradient(dx, kGradient, color->gradient);
    }
    DDX_CBIndex(dx, kShape, effect->System().shape);
}

void CParticleDlg::OnSelectItem(UINT_PTR data, HTREEITEM item)
{
    CParticleEffect* effect = Effect();
    if (!effect) return;
    CParticlePreset* preset = effect->GetPreset();
    const UINT_PTR index = data & 0x0FFFFFFFu;
    if (data & kParticlePresetItem) {
        // Cleared before the save below, so that SelectedColor returns null and the swatch is not
        // written into a colour track.
        m_chosen = Chosen::kNone;
        UpdateData(TRUE);
        const int id = static_cast<int>(index);
        if (!preset || preset->GetId() != id) {
            // A preset gone from the registry keeps the current one.
            std::unique_ptr<CParticlePreset> chosen = CParticlePresetRegistry::Instance().Create(id);
            if (chosen) {
                // The undo state is saved before the preset changes and recorded after it, so the
                // step spans the whole swap. The local preset pointer still names the earlier
                // preset and must not be used after SetPreset.
                SaveUndoOfSelectedObject();
                effect->SetPreset(std::move(chosen));
                UpdateData(FALSE);
                NotifyPage(EFFECTNOTIFY_CHANGED);
                ShowEditors(false, false);
                RecordCurrentObjectUndo();
            }
        }
        return;
    }
    if (!preset) return;
    const auto pick = [&](UINT_PTR i) {
        // An index beyond the list leaves the current emitter as it was.
        if (i < preset->emitters.size()) preset->currentEmitter = static_cast<int>(i);
    };
    if (data & kParticleEmitterItem) {
        // The editors hide: nothing stays chosen that a later load could make current again.
        m_chosen = Chosen::kNone;
        pick(index);
        UpdateData(FALSE);
        ShowEditors(false, false);
    } else if (data & kParticleAttributeItem) {
        const UINT_PTR emitterData = m_tree.GetItemData(m_tree.GetParentItem(item));
        pick(emitterData & 0x0FFFFFFFu);
        ShowEditors(true, false);
        m_chosen = Chosen::kAttribute;
        // Taken from currentEmitter and not from the item, so that it agrees with the emitter in
        // use even when pick refused the index. All three members must be set before
        // SelectedAttribute and UpdateData read them.
        m_chosenEmitter = static_cast<size_t>(preset->currentEmitter);
        m_chosenAttribute = index;
        const CParticleTrack* attribute = SelectedAttribute();
        if (CWnd* editor = GetDlgItem(kCurveEditor)) {
            editor->SetWindowText(attribute ? attribute->GetName() : std::string());
            editor->Invalidate();
        }
        UpdateData(FALSE);
    } else if (data & kParticleColorItem) {
        pick(index);
        ShowEditors(false, true);
        m_chosen = Chosen::kColor;
        m_chosenEmitter = static_cast<size_t>(preset->currentEmitter);
        UpdateData(FALSE);
    }
}

BOOL CParticleDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (!header) return CEffectSettingsDlg::OnNotify(wParam, lParam, result);
    const UINT code = header->code;
    const UINT from = static_cast<UINT>(header->idFrom);
    if (code == TVN_SELCHANGED && from == kTree) {
        const auto* tv = reinterpret_cast<const NMTREEVIEW*>(lParam);
        HTREEITEM item = m_tree.GetSelectedItem();
        UINT_PTR data = item ? m_tree.GetItemData(item) : static_cast<UINT_PTR>(tv->itemNew.lParam);
        if (item) OnSelectItem(data, item);
    } else if (code == CVN_CHANGED && from == kCurveEditor) {
        if (CParticleTrack* attribute = SelectedAttribute())
            if (auto* editor = dynamic_cast<CGraphTableCtrl*>(GetDlgItem(kCurveEditor))) {
                // The history is told before the points are copied, while the object still has its
                // old curve.
                ChangingWithoutStep(GetScene().GetCurrentObject());
                attribute->table.CopyPoints(editor->Table());
                editor->SetFocus();
            }
        NotifyPage(EFFECTNOTIFY_CHANGED);
    } else if (code == NM_FILLCHANGE && (from == kGradient || from == kTint)) {
        ApplyControlsWithUndo();
    } else if (code == static_cast<UINT>(EFFECTNOTIFY_CHANGED)) {
        // The tree's RunCommand ends up here after Paste or Read Defaults.
        NotifyPage(EFFECTNOTIFY_CHANGED);
    } else if (code == static_cast<UINT>(EFFECTNOTIFY_RELOAD)) {
        UpdateData(FALSE);
        if (CParticleEffect* effect = Effect()) effect->BuildOutlineSegments();
        return TRUE;
    }
    return CEffectSettingsDlg::OnNotify(wParam, lParam, result);
}

BOOL CParticleDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // Without a particle effect there is nothing to apply, and every command goes on to the base
    // page.
    if (Effect()) {
        if (code == BN_CLICKED &&
            (id == kSingle || id == kAdd || id == kModulate || id == kOnFront || id == kHideObject)) {
            ApplyControlsWithUndo();
            return TRUE;
        }
        if ((id == kShape && code == CBN_SELCHANGE) || (id == kProgress && code == CCN_CHANGE)) {
            ApplyControls();
            return TRUE;
        }
    }
    return CEffectSettingsDlg::OnCommand(wParam, lParam);
}
