#pragma once

// "No Form FX" (id -1), the form effect of every object that has none chosen: the object's
// texture on a plain rectangle under the object's transform.

#include "formfx/FormEffect.h"
#include "formfx/PassThroughParams.h"

class CNoFormEffect : public CFormEffect {
public:
    // The empty settings page.
    static constexpr int kTemplateId = 1347;

    CNoFormEffect() = default;

    int32_t GetType() const override { return m_type; }
    std::string GetName() const override { return "No Form FX"; }
    int GetCategory() const override { return 1; }
    int HasStayOnly() const override { return 1; }
    // Texture filters follow FORMFX_LINEAR_FILTER.
    void Draw(int alpha) override { DrawStandard2D(alpha, true); }
    void Serialize(CArchive& ar) override { m_params.Serialize(ar); }
    CEffectParams& GetParams() override { return m_params; }
    std::unique_ptr<CEffectSettingsDlg> CreateSettingsDialog(CWnd* parent) override;
    // The rectangle mesh over the texture rectangle and range.
    std::unique_ptr<CMesh> CreateMesh() override;

private:
    int32_t m_type = -1;
    CPassThroughParams m_params;
};
