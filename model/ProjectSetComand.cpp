#include "model/ProjectSetComand.h"

#include "geometry/CanvasWindow.h"
#include "gif/ModemPreviewDlg.h"
#include "model/Comandmanger.h"
#include "model/FrameList.h"
#include "model/Scene.h"
#include "platform/Archive.h"

CProjectSetComand::CProjectSetComand() : CComand(ComandType::ProjectSet, 0)
{
    CScene::InitProjectSet(m_set);
    m_set = GetScene().GetProjectSet();
}

CProjectSetComand::CProjectSetComand(int keepRedo) : CProjectSetComand()
{
    GetComandManager().Push(this, keepRedo);
}

void CProjectSetComand::Serialize(CArchive& ar)
{
    SerializeHeader(ar);
    CScene::SerializeProjectSet(ar, m_set);
}

void CProjectSetComand::Apply()
{
    CScene& scene = GetScene();
    scene.GetProjectSet() = m_set;
    // The canvas size and output size decide every frame's image.
    if (CFrameList* frames = scene.GetFrameList()) frames->InvalidateRange(0, frames->GetCount());
    scene.UpdateAllViews(nullptr, ChangeKind::All);
    scene.UpdateAllViews(nullptr, ChangeKind::FrameInfo);
    // A restored canvas size needs the canvas's scroll ranges to follow.
    UpdateCanvasScrollBars(0);
    // An open download preview encodes again with the restored settings.
    RebuildOpenPreview();
}
