#include "panels/AttributePanel.h"

#include "tools/ToolOptionsPanel.h"

BEGIN_MESSAGE_MAP(CAttributePanel, CScenePage)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CAttributePanel::CAttributePanel() : CScenePage(kTemplateId) {}

CAttributePanel::~CAttributePanel()
{
    if (m_toolOptions && m_toolOptions->GetSafeHwnd()) m_toolOptions->DestroyWindow();
}

BOOL CAttributePanel::Create(CWnd* parent)
{
    CDialog::Create(kTemplateId, parent);
    return GetSafeHwnd() != nullptr;
}

BOOL CAttributePanel::OnInitDialog()
{
    CScenePage::OnInitDialog();
    m_toolOptions = std::make_unique<CToolOptionsPanel>(this);
    m_toolOptions->Create(this);
    PlacePages();
    if (m_toolOptions->GetSafeHwnd()) m_toolOptions->ShowWindow(m_mode == 1 ? SW_SHOW : SW_HIDE);
    return TRUE;
}

void CAttributePanel::SetPage(int mode)
{
    m_mode = mode;
    if (m_toolOptions && m_toolOptions->GetSafeHwnd()) m_toolOptions->ShowWindow(mode == 1 ? SW_SHOW : SW_HIDE);
}

void CAttributePanel::OnSize(UINT, int, int) { PlacePages(); }

void CAttributePanel::PlacePages()
{
    if (!m_toolOptions || !m_toolOptions->GetSafeHwnd()) return;
    CRect client;
    GetClientRect(&client);
    // The options page keeps its template's size; it only follows the panel's origin.
    CRect page;
    m_toolOptions->GetWindowRect(&page);
    m_toolOptions->MoveWindow(0, 0, page.Width(), page.Height(), TRUE);
}
