#include "panels/ColorTextureDlg.h"

#include "panels/ColorIconCtrl.h"

namespace {
constexpr UINT kColorTextureTemplate = 1158;
}

CColorTextureDlg::CColorTextureDlg() : CDialog(kColorTextureTemplate) {}

void CColorTextureDlg::Bind(CColorIconCtrl* swatch)
{
    m_boundSwatch = swatch;
    RefreshFromSwatch();
}

void CColorTextureDlg::RefreshFromSwatch()
{
    if (m_boundSwatch && m_boundSwatch->GetSafeHwnd()) SetFill(m_boundSwatch->GetFill());
}

void CColorTextureDlg::SetFill(const CFillStyle& fill) { m_fill = fill; }

CColorTextureDlg& GetColorTextureDlg()
{
    static CColorTextureDlg dialog;
    return dialog;
}
