/*
 * Passes the choices made on the extract page to the extract-object tool, which does the work and
 * holds the outlines. The tool is looked up through the scene whenever it is needed, so the page
 * keeps no pointer to it and copes with its absence. Stored controls go to the tool, and loading
 * them back also refreshes the mode buttons and the state of the delete button.
 */
#include "tools/ExtractObjectDlg.h"

#include "model/Scene.h"
#include "panels/CustomControls.h"
#include "platform/Bitmap.h"
#include "platform/Static.h"
#include "platform/WinUser.h"
#include "model/GraphObj.h"
#include "platform/Wnd.h"
#include "tools/ExtractObjectTool.h"
#include "tools/PenModeItems.h"
#include "tools/ToolManager.h"

namespace {

CExtractObjectTool* Tool()
{
    CScene* scene = FindScene();
    return scene ? dynamic_cast<CExtractObjectTool*>(scene->GetToolManager().FindTool(CExtractObjectTool::kId))
                 : nullptr;
}

}  // namespace

CExtractObjectDlg::CExtractObjectDlg() : CScenePage(kTemplateId)
{
    RegisterCustomControls(nullptr);
    // The items point at m_penMode and the list is given the address of the vector's data, so
    // m_items stays a member and is not resized after this.
    m_items = PenModeItems(&m_penMode, "Create New Object Tool");
    m_list.SetItems(m_items.data(), static_cast<int>(m_items.size()), 34, 6);
    m_list.SetRadioBase(0);
}

// Defined here because the header only declares CBitmap, and the unique_ptr needs the full type to
// destroy it.
CExtractObjectDlg::~CExtractObjectDlg() = default;

BOOL CExtractObjectDlg::OnInitDialog()
{
    CScenePage::OnInitDialog();
    // A newly shown page starts on the inner outline; the tool reads this field after mounting to
    // match it.
    m_outline = 0;
    if (CWnd* picture = GetDlgItem(static_cast<int>(kPictureId))) {
        // The static control uses the bitmap handle it is sent, so the bitmap is held by the page
        // and not by a local.
        m_picture = std::make_unique<CBitmap>();
        if (m_picture->LoadBitmap(kPictureBitmap))
            picture->SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(static_cast<HBITMAP>(*m_picture)));
    }
    Load();
    return TRUE;
}

void CExtractObjectDlg::OnOK()
{
    // Enter keeps the page: it only takes what was typed.
    Store();
}

void CExtractObjectDlg::DoDataExchange(CDataExchange* dx)
{
    CScenePage::DoDataExchange(dx);
    DDX_Control(dx, static_cast<int>(kListId), m_list);
    DDX_Radio(dx, static_cast<int>(kInnerId), m_outline);
    // Runs in both directions of the exchange, so each store or load also refreshes the delete
    // button; with no tool it is disabled.
    CExtractObjectTool* tool = Tool();
    if (m_list.GetSafeHwnd())
        if (CWnd* button = m_list.GetDlgItem(static_cast<int>(kDeleteId)))
            button->EnableWindow(tool && tool->CanDeletePoint());
}

void CExtractObjectDlg::Store()
{
    if (m_hWnd) UpdateData(TRUE);
}

void CExtractObjectDlg::Load()
{
    if (!m_hWnd) return;
    UpdateData(FALSE);
    if (m_list.GetSafeHwnd()) m_list.UpdateButtons();
}

void CExtractObjectDlg::SetOutline(int outline)
{
    m_outline = outline ? 1 : 0;
    Load();
}

void CExtractObjectDlg::SetPenMode(int mode)
{
    m_penMode = mode;
    Load();
}

int CExtractObjectDlg::GetPenMode()
{
    Store();
    return m_penMode;
}

BOOL CExtractObjectDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(static_cast<DWORD>(wParam));
    // The notification code is not looked at for these ids.
    switch (id) {
    case kInnerId:
    case kOuterId:
    case kCreateId:
    case kModifyId:
    case kInsertId:
    case kTotalId:
        OnOutlineOrPen();
        return TRUE;
    case kExtractId:
        BeginExtract();
        return TRUE;
    case kDeleteId:
        DeletePoint();
        return TRUE;
    default:
        break;
    }
    return CScenePage::OnCommand(wParam, lParam);
}

void CExtractObjectDlg::OnOutlineOrPen()
{
    Store();
    // The tool takes the choice even with no object selected (the update below skips it then).
    if (CExtractObjectTool* tool = Tool()) {
        SetExtractOutline(m_outline);
        tool->SetPenMode(m_penMode);
    }
    GetScene().GetToolManager().UpdateCurrentTool();
    Load();
}

void CExtractObjectDlg::BeginExtract()
{
    HCURSOR old = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    if (CExtractObjectTool* tool = Tool()) tool->Extract();
    ::SetCursor(old);
}

void CExtractObjectDlg::DeletePoint()
{
    // The tool's DeletePoint redraws by itself, so the redraw here serves only the case without a
    // tool.
    if (CExtractObjectTool* tool = Tool()) tool->DeletePoint();
    else RedrawCanvasCallback();
}
