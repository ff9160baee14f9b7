/*
 * Registers the effect through a static object and creates its settings page and its rectangle
 * mesh.
 */
#include "formfx/NoFormEffect.h"

#include "formfx/EffectSettingsDlg.h"
#include "formfx/FormEffectRegistrar.h"
#include "paint/RectMesh.h"

namespace {
const CFormEffectRegistrar<CNoFormEffect> g_registrar(1, &CPassThroughParams::CreateDefault);
}

std::unique_ptr<CEffectSettingsDlg> CNoFormEffect::CreateSettingsDialog(CWnd* parent)
{
    auto dialog = std::make_unique<CEffectSettingsDlg>(kTemplateId);
    // On failure the dialog is destroyed unattached and the caller gets null.
    if (!dialog->CreatePage(parent)) return nullptr;
    dialog->AttachEffect(this);
    return dialog;
}

std::unique_ptr<CMesh> CNoFormEffect::CreateMesh()
{
    m_mesh.reset();
    return CRectMesh::Over(m_rect, m_uMin, m_uMax, m_vMin, m_vMax);
}
