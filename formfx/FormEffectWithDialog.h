#pragma once

// The thin layer between an effect's base class and the effect: the registered type id, and the
// settings dialog of the effect's own class made as a page of the effect page and bound to the
// effect. The link between the two is kept by the base and the dialog family (either side going
// first clears the other's).

#include "formfx/EffectSettingsDlg.h"
#include "formfx/FormEffect.h"

#include <memory>
#include <utility>

template <class Base, class Dialog>
class CFormEffectWithDialog : public Base {
public:
    int32_t GetType() const override { return m_typeId; }

    std::unique_ptr<CEffectSettingsDlg> CreateSettingsDialog(CWnd* parent) override
    {
        auto dialog = std::make_unique<Dialog>();
        if (!dialog->CreatePage(parent)) return nullptr;
        dialog->AttachEffect(this);
        return dialog;
    }

protected:
    template <class... BaseArgs>
    explicit CFormEffectWithDialog(int32_t typeId, BaseArgs&&... baseArgs)
        : Base(std::forward<BaseArgs>(baseArgs)...), m_typeId(typeId)
    {
    }

    int32_t m_typeId;
};
