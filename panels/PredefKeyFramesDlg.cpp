/*
 * Gives an object an entrance and an exit effect with a stay between them, extending the object
 * and the scene when the frames do not suffice. The dialog fills two combos from the effect map,
 * keeps the chosen ids and reads three lengths in frames. RunPredefKeyFramesOnCurrentObject shows
 * it and, after OK, calls Apply, which sets both effects between a pair of undo commands. The
 * chosen ids are kept in the profile from one dialog to the next.
 */
#include "panels/PredefKeyFramesDlg.h"

#include "model/FrameList.h"
#include "model/GraphObj.h"
#include "model/InOutEffect.h"
#include "model/ModifyObjectComand.h"
#include "model/Scene.h"
#include "panels/EditCtrl.h"
#include "platform/ComboBox.h"
#include "platform/Profile.h"

namespace {

constexpr const char* kSection = "Predefine key frames";

}  // namespace

void FillInOutEffectCombo(CWnd* dialog, int comboId, int kind, int selectedId)
{
    auto* combo = dynamic_cast<CComboBox*>(dialog->GetDlgItem(comboId));
    if (!combo) return;
    combo->ResetContent();
    CInOutEffectMap& map = GetInOutEffects();
    map.FillComboBox(*combo, kind);
    CInOutEffect* selected = map.Find(selectedId);
    // An unknown id, or one of the other kind, clears the selection instead of choosing a wrong
    // entry. comboIndex is read only after the combo has been filled.
    combo->SetCurSel(selected && selected->kind == kind ? selected->comboIndex : -1);
}

int SelectedInOutEffect(CWnd* dialog, int comboId)
{
    auto* combo = dynamic_cast<CComboBox*>(dialog->GetDlgItem(comboId));
    if (!combo) return -1;
    const int item = combo->GetCurSel();
    // The item data is the effect's id, which the profile stores and Apply looks up; -1 stands for
    // no selection or no combo.
    return item < 0 ? -1 : static_cast<int>(combo->GetItemData(item));
}

BEGIN_MESSAGE_MAP(CPredefKeyFramesDlg, CDialog)
    ON_CBN_SELCHANGE(CPredefKeyFramesDlg::kInEffect, OnInEffectChange)
    ON_CBN_SELCHANGE(CPredefKeyFramesDlg::kOutEffect, OnOutEffectChange)
END_MESSAGE_MAP()

CPredefKeyFramesDlg::CPredefKeyFramesDlg(CWnd* parent) : CDialog(IDD, parent)
{
    // 2 and 3 are used until a choice has been stored.
    m_inEffect = GetAppProfile().GetProfileInt(kSection, "In", 2);
    m_outEffect = GetAppProfile().GetProfileInt(kSection, "Out", 3);
}

CPredefKeyFramesDlg::~CPredefKeyFramesDlg()
{
    // The destructor stores the ids however the dialog was closed.
    GetAppProfile().WriteProfileInt(kSection, "In", m_inEffect);
    GetAppProfile().WriteProfileInt(kSection, "Out", m_outEffect);
}

BOOL CPredefKeyFramesDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    FillInOutEffectCombo(this, kInEffect, CInOutEffect::kIn, m_inEffect);
    FillInOutEffectCombo(this, kOutEffect, CInOutEffect::kOut, m_outEffect);
    for (int id : {kInTime, kStayTime, kOutTime})
        if (auto* field = dynamic_cast<CEditCtrl*>(GetDlgItem(id))) field->SetRange(0, 1000);
    UpdateData(FALSE);
    return TRUE;
}

void CPredefKeyFramesDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    // Only the three lengths are exchanged here; the combo choices reach their members through the
    // change handlers.
    DDX_EditCtrlInt(dx, kInTime, m_inTime);
    DDX_EditCtrlInt(dx, kStayTime, m_stayTime);
    DDX_EditCtrlInt(dx, kOutTime, m_outTime);
}

void CPredefKeyFramesDlg::OnInEffectChange() { m_inEffect = SelectedInOutEffect(this, kInEffect); }
void CPredefKeyFramesDlg::OnOutEffectChange() { m_outEffect = SelectedInOutEffect(this, kOutEffect); }

void CPredefKeyFramesDlg::Apply(CGraphObj* object, int start)
{
    CScene& scene = GetScene();
    CFrameList* frames = scene.GetFrameList();
    if (!object || !frames) return;
    // With start 10 and lengths 20, 30 and 15, the entrance covers 10 to 30, the exit 60 to 75,
    // and 76 frames are needed.
    const int stayEnd = start + m_inTime + m_stayTime;
    const int needed = stayEnd + m_outTime + 1;
    // Worked out before the scene grows, because both undo commands need the same number: 50
    // frames with 76 needed gives 26, but after SetFrameCount it would give 0.
    const int added = frames->GetCount() < needed ? needed - frames->GetCount() : 0;
    { CModifyObjectComand before(object, 0, added); }
    CInOutEffectMap& map = GetInOutEffects();
    map.Apply(m_inEffect, object, start, start + m_inTime);
    map.Apply(m_outEffect, object, stayEnd, stayEnd + m_outTime);
    // The object's range is only ever lengthened; one that already ends later keeps its end.
    if (object->GetEndFrame() < needed) object->SetFrameRange(object->GetStartFrame(), needed);
    if (frames->GetCount() < needed) frames->SetFrameCount(needed, 0, 0);
    frames->InvalidateObjectFrames(object);
    object->SetFrame(scene.GetCurFrame(), 0);
    { CModifyObjectComand after(object, 1, added); }
    scene.UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
}

void InstallPredefKeyFramesDialog()
{
    // Unlike the makers of the two settings pages, this one is installed only when the function is
    // called, so the call must come before the dialog is first asked for.
    SetPredefinedEffectsDialogFactory([](CWnd* parent) { return std::make_unique<CPredefKeyFramesDlg>(parent); });
}

void RunPredefKeyFramesOnCurrentObject(CWnd* parent)
{
    CPredefKeyFramesDlg dialog(parent);
    CGraphObj* object = GetScene().GetCurrentObject();
    // Without a selected object the dialog is not shown at all.
    if (!object || dialog.DoModal() != IDOK) return;
    // The dialog may have run anything; take the object selected now.
    if ((object = GetScene().GetCurrentObject())) dialog.Apply(object, object->GetStartFrame());
}
