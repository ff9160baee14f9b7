#pragma once

// The form-effect page ("Set Former FX Attribute") and the image-effect page ("Set Image FX
// Attribute") of the attribute panel: a list of every registered effect in ascending type id,
// the chosen effect's own settings page below it and a Reset button. Choosing an effect gives
// the current object a new instance with a key-frame pattern, as one undo step.

#include "model/KeySet.h"
#include "panels/EffectSettingsPage.h"
#include "panels/PageVisitor.h"
#include "panels/ScenePage.h"
#include "platform/ComboBox.h"
#include "platform/MessageMap.h"

#include <cstdint>
#include <functional>
#include <memory>

// Whether an effect chosen now reaches an object: one is selected, and no drag holds the mouse
// (the effect it works on is not replaced under it). The page's list and the Effect menu's
// items are enabled by it alike.
bool EffectCanBeChosenNow();

class CEffectPage : public CScenePage {
public:
    static constexpr UINT kTemplateId = 1338;
    static constexpr UINT kEffectCombo = 582;
    static constexpr UINT kSettingsArea = 586;
    static constexpr UINT kResetButton = 959;
    static constexpr UINT kStayOnlyTemplate = 1459;
    static constexpr UINT kInStayOutTemplate = 1367;

    explicit CEffectPage(CWnd* parent = nullptr);
    ~CEffectPage() override;

    BOOL OnInitDialog() override;
    void OnObjectChanged(CGraphObj* object) override;

    // The effect at a list index is chosen as the user would choose it.
    void SelectEffect(int index);
    void OnEffectChange();
    void OnReset();
    // Shows a settings page (owned from now on when it is new) and selects the type's item.
    void ShowSettingsPage(std::unique_ptr<CEffectSettingsPage> page, std::int32_t type);
    void ShowSettingsPage(std::int32_t type);

    int GetSelectedIndex() const { return m_selectedIndex; }
    CEffectSettingsPage* GetSettingsPage() const { return m_settings.get(); }
    CComboBox& GetCombo() { return m_combo; }
    // The type id of a list item, or -1 outside the list.
    std::int32_t TypeAt(int index) const;
    // The settings page of every effect in the list, each with an effect of its own that no
    // object holds; the page shown now stays as it is.
    void VisitEveryPage(const PageVisitor& visit);

    int m_formFlag = 1;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    void FillCombo();
    // The list and Reset are enabled exactly when choosing an effect, or resetting the one
    // named, would act on the selected object.
    void EnableChoice();
    // Places the settings window over the settings area, cut at the page's bottom.
    void PlaceSettingsWindow(CDialog* window);
    int IndexOfType(std::int32_t type) const;
    std::int32_t EffectTypeOf(CGraphObj* object) const;
    void* EffectOf(CGraphObj* object) const;
    // A new effect of the type and its settings page; false when the type is not registered.
    struct NewEffect {
        std::unique_ptr<CFormEffect> form;
        std::unique_ptr<CImageEffect> image;
        bool stayOnly = true;
    };
    bool CreateEffect(std::int32_t type, NewEffect& out) const;
    std::unique_ptr<CEffectSettingsPage> CreateSettingsPage(CGraphObj* object);
    std::unique_ptr<CEffectSettingsPage> CreateSettingsPage(NewEffect& effect);
    int Attach(CGraphObj* object, NewEffect& effect, const InOutPattern* pattern);
    void PassToSettings(CGraphObj* object);
    void ResetKeys(CGraphObj* object);
    void ParametersChanged(CGraphObj* object, CSceneObserver* sender, int capture);

    CComboBox m_combo;
    int m_selectedIndex = -1;
    std::unique_ptr<CEffectSettingsPage> m_settings;
};
