/*
 * Puts a form effect chosen from the menu onto the selected object and shows that effect's
 * settings page in a popup window. The command id picks a registry entry, a setup dialog supplies
 * the timing, and the object takes over the new effect between two undo calls. One file-level
 * pointer owns the window, so a new effect first closes the previous page. Later edits in the page
 * come back as notifications, which key the object at the current frame and redraw the views.
 */
#include "shell/FormEffectMenu.h"

#include "formfx/EffectSettingsDlg.h"
#include "formfx/FormEffect.h"
#include "formfx/FormEffectRegistry.h"
#include "model/FrameList.h"
#include "model/GraphObj.h"
#include "model/KeySet.h"
#include "model/ObjectUndo.h"
#include "model/Scene.h"
#include "panels/KeyframeSetupDlg.h"
#include "platform/Wnd.h"

#include <memory>

namespace {

// The window around the settings page: it does for the page's change notification what the
// effect page does, a key of the new values at the current frame.
class CEffectSettingsWindow : public CWnd {
public:
    std::unique_ptr<CEffectSettingsDlg> page;

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && header->code == static_cast<UINT>(EFFECTNOTIFY_CHANGED)) {
            CScene& scene = GetScene();
            if (CGraphObj* object = scene.GetCurrentObject()) {
                object->SetFrame(scene.GetCurFrame(), 1);
                if (CFrameList* frames = scene.GetFrameList()) frames->InvalidateObjectFrames(object);
            }
            scene.UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
            return TRUE;
        }
        return CWnd::OnNotify(wParam, lParam, result);
    }
    // Stays empty because g_window owns the object; deleting it here as well would free it twice.
    void PostNcDestroy() override {}
};

std::unique_ptr<CEffectSettingsWindow> g_window;

} // namespace

void CloseFormEffectSettingsWindow()
{
    if (!g_window) return;
    // The page goes first, while its parent window still exists; the window object is released
    // last.
    g_window->page.reset();
    if (g_window->GetSafeHwnd()) g_window->DestroyWindow();
    g_window.reset();
}

void ApplyFormEffectFromMenu(CWnd* owner, unsigned commandId)
{
    CScene& scene = GetScene();
    CGraphObj* object = scene.GetCurrentObject();
    if (!object) return;
    const CFormEffectRegistry& registry = CFormEffectRegistry::Instance();
    // The signed cast lets an id below the first command give a negative index, which the range
    // check rejects. With a first id of 31000, 31002 gives index 2.
    const int index = static_cast<int>(commandId) - registry.GetFirstCommandId();
    const auto list = registry.List();
    if (index < 0 || index >= static_cast<int>(list.size())) return;
    std::unique_ptr<CFormEffect> effect = registry.CreateEffect(list[static_cast<size_t>(index)].id);
    if (!effect) return;

    CKeyframeSetupDlg setup(effect->HasStayOnly() ? 1459 : 1367, owner);
    setup.m_stayOnly = effect->HasStayOnly() ? 1 : 0;
    // Cancel does not abandon the command: the effect is still applied, but with a null pattern
    // and no lengthening.
    const bool ok = setup.DoModal() == IDOK;
    InOutPattern pattern;
    pattern.in = setup.m_inTime;
    pattern.hold = setup.m_stayTime;
    pattern.out = setup.m_outTime;

    CloseFormEffectSettingsWindow();
    SaveUndoOfSelectedObject();
    if (ok && object->GetExtraFramesFor(pattern) > 0) {
        // Start 10 with in 5, hold 20 and out 5 needs 41. The object and the frame list are only
        // ever lengthened to that, never cut.
        const int needed = object->GetStartFrame() + pattern.in + pattern.hold + pattern.out + 1;
        if (object->GetEndFrame() < needed) object->SetFrameRange(object->GetStartFrame(), needed);
        if (CFrameList* frames = scene.GetFrameList(); frames && frames->GetCount() < needed)
            frames->SetFrameCount(needed, 0, 0);
    }
    // Taken before the move empties effect; the name and the settings page below are still needed
    // from it.
    CFormEffect* applied = effect.get();
    object->SetFormEffect(std::move(effect), ok ? &pattern : nullptr);
    object->SetFrame(scene.GetCurFrame(), 1);
    scene.SetModifiedFlag(1);
    scene.UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
    RecordCurrentObjectUndo();

    auto window = std::make_unique<CEffectSettingsWindow>();
    if (!window->CreateEx(0, "AfxWnd", applied->GetName().c_str(), WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
                          40, 120, 320, 520, owner ? owner->GetSafeHwnd() : nullptr, 0))
        return;
    window->page = applied->CreateSettingsDialog(window.get());
    if (window->page) window->page->ShowWindow(SW_SHOW);
    g_window = std::move(window);
}
