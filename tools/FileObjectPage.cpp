/*
 * Keeps a file name in step with a dialog field and passes page changes on to the tool registered
 * under m_toolId. Store and Load do nothing until the window exists, so a name set earlier simply
 * stays in m_fileName.
 */
#include "tools/FileObjectPage.h"

#include "model/Scene.h"
#include "panels/BmpBtn.h"
#include "panels/CustomControls.h"
#include "tools/Tool.h"
#include "tools/ToolManager.h"

#include <filesystem>

bool IsExistingFile(const std::string& path)
{
    // The overload with an error code makes a path that cannot be queried answer false instead of
    // throwing.
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

CFileObjectPage::CFileObjectPage(UINT templateId, UINT fileId, int toolId)
    : CScenePage(templateId), m_fileId(fileId), m_toolId(toolId)
{
    RegisterCustomControls(nullptr);
}

void CFileObjectPage::DoDataExchange(CDataExchange* dx)
{
    CScenePage::DoDataExchange(dx);
    DDX_Text(dx, static_cast<int>(m_fileId), m_fileName);
}

void CFileObjectPage::Store()
{
    if (m_hWnd) UpdateData(TRUE);
}

void CFileObjectPage::Load()
{
    if (m_hWnd) UpdateData(FALSE);
}

void CFileObjectPage::TellTool()
{
    if (CTool* tool = GetScene().GetToolManager().FindTool(m_toolId)) tool->OnOptionsChanged(GetScene().GetCurrentObject());
}

void CFileObjectPage::SetFileName(const std::string& path)
{
    m_fileName = path;
    Load();
}

// Reads the field first, so the answer includes text typed since the last exchange. The reference
// follows later changes of the member.
const std::string& CFileObjectPage::GetFileName()
{
    Store();
    return m_fileName;
}

void CFileObjectPage::ShowOpenButton(UINT id, const char* tooltip)
{
    auto* open = dynamic_cast<CBmpBtn*>(GetDlgItem(static_cast<int>(id)));
    if (!open) return;
    const std::string picture = GetDataImagePath("OpenFile");
    open->SetButtonInfo({IsExistingFile(picture) ? picture : std::string(), 0, tooltip});
    open->ShowWindow(SW_SHOW);
}
