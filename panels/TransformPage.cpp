#include "panels/TransformPage.h"

#include "geometry/CanvasWindow.h"
#include "geometry/EditablePath.h"
#include "geometry/StatusText.h"
#include "model/StepFreeEdit.h"
#include "model/FrameList.h"
#include "model/GraphObj.h"
#include "model/ModifyObjectComand.h"
#include "model/MotionKeyTrack.h"
#include "panels/AttributeNotify.h"
#include "panels/CustomControls.h"
#include "panels/EditCtrl.h"
#include "panels/PageDialogs.h"
#include "panels/SliderCtrlEdit.h"
#include "tools/GraphHandles.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

namespace {

void SetUpField(CWnd* page, UINT id, int width, int decimals, double step)
{
    auto* edit = dynamic_cast<CEditCtrl*>(page->GetDlgItem(static_cast<int>(id)));
    if (!edit) return;
    if (width > 0) edit->SetFormat(width, decimals);
    if (step > 0.0) edit->SetStep(step);
}

void SetFieldRange(CWnd* page, UINT id, double minimum, double maximum)
{
    if (auto* edit = dynamic_cast<CEditCtrl*>(page->GetDlgItem(static_cast<int>(id)))) edit->SetRange(minimum, maximum);
}

// Where an object can stand, how far it can be scaled or turned: far past the largest canvas
// (an object dragged or sized to a canvas of 16384 pixels goes beyond the field's default of
// 1000), and still at its 0.1 or 0.01 steps in a float.
constexpr double kTransformFieldLimit = 1000000.0;

// A scale closer to 0 than 0.001 would flatten the object for good: it keeps its sign.
float KeepScale(float value)
{
    if (std::fabs(value) >= 0.001f) return value;
    return std::signbit(value) ? -0.001f : 0.001f;
}

// The transparency field and its slider say "%": they show the byte the page keeps (0 to 255,
// 255 opaque) as a percent, rounded, and a percent typed or dragged becomes the nearest byte.
// Each of the 101 percents comes back from its byte unchanged.
int PercentOfByte(int value) { return (std::clamp(value, 0, 255) * 100 + 127) / 255; }
BYTE ByteOfPercent(int percent) { return static_cast<BYTE>((std::clamp(percent, 0, 100) * 255 + 50) / 100); }

CEditablePath* MotionPathOf(CGraphObj* object)
{
    CGraphHandles* handles = object ? object->GetHandles() : nullptr;
    return handles ? &handles->GetMotionPath() : nullptr;
}

}  // namespace

void CTransformPage::FrameListener::OnFrameChanged() { m_page->OnObjectChanged(GetScene().GetCurrentObject()); }

CTransformPage::CTransformPage(CWnd* parent) : CScenePage(kTemplateId, parent)
{
    RegisterCustomControls(nullptr);
    m_pathItems[0] = {"pen_Modify", static_cast<int>(kModifyPoints), "Modify Points Tool", CToolButtonInfo::kRadio, &m_pathEditMode, 0};
    m_pathItems[1] = {"pen_Add", static_cast<int>(kModifyContinuity), "Modify Continuity Tool", CToolButtonInfo::kRadio, &m_pathEditMode, 0};
    m_pathTool.SetItems(m_pathItems.data(), 2, 34, 6);
    m_pathTool.SetRadioBase(1);
}

// The scene would otherwise keep calling a page that is gone.
CTransformPage::~CTransformPage()
{
    if (m_listening) GetScene().RemoveFrameListener(&m_frameListener);
}

BOOL CTransformPage::OnInitDialog()
{
    CScenePage::OnInitDialog();
    SetUpField(this, kPositionX, 5, 1, 0.1);
    SetUpField(this, kPositionY, 5, 1, 0.1);
    SetUpField(this, kScaleX, 4, 2, 0.01);
    SetUpField(this, kScaleY, 4, 2, 0.01);
    SetUpField(this, kOffsetX, 5, 1, 0.1);
    SetUpField(this, kOffsetY, 5, 1, 0.1);
    SetUpField(this, kRotate, 5, 1, 0.0);
    for (UINT id : {kPositionX, kPositionY, kScaleX, kScaleY, kOffsetX, kOffsetY, kRotate})
        SetFieldRange(this, id, -kTransformFieldLimit, kTransformFieldLimit);
    if (auto* slider = dynamic_cast<CSliderCtrlEdit*>(GetDlgItem(static_cast<int>(kTransparency)))) slider->SetRange(0, 100);
    SetFieldRange(this, kStart, 0, 10240);
    SetFieldRange(this, kEnd, 0, 10240);
    // Until the predefined key-frame effects are there, the button has nothing to open.
    if (CWnd* predefined = GetDlgItem(static_cast<int>(kPredefined))) predefined->EnableWindow(HasPredefinedEffectsDialog());
    UpdateData(FALSE);
    GetScene().AddFrameListener(&m_frameListener);
    m_listening = true;
    if (m_pathTool.GetSafeHwnd()) m_pathTool.UpdateButtons();
    OnObjectChanged(GetScene().GetCurrentObject());
    return TRUE;
}

void CTransformPage::DoDataExchange(CDataExchange* dx)
{
    CScenePage::DoDataExchange(dx);
    DDX_Control(dx, static_cast<int>(kPathTool), m_pathTool);
    DDX_EditCtrlFloat(dx, kPositionX, m_transform.position.x);
    DDX_EditCtrlFloat(dx, kPositionY, m_transform.position.y);
    DDX_EditCtrlFloat(dx, kScaleX, m_transform.scale.x);
    DDX_EditCtrlFloat(dx, kScaleY, m_transform.scale.y);
    DDX_EditCtrlFloat(dx, kOffsetX, m_transform.anchor.x);
    DDX_EditCtrlFloat(dx, kOffsetY, m_transform.anchor.y);
    DDX_EditCtrlFloat(dx, kRotate, m_transform.angle);
    // A percent still as shown keeps the byte it was shown from: reading the other fields back
    // must not round the object's opacity.
    int percent = PercentOfByte(m_transparency);
    DDX_SliderEditInt(dx, kTransparency, percent);
    if (dx->m_bSaveAndValidate && percent != PercentOfByte(m_transparency)) m_transparency = ByteOfPercent(percent);
    DDX_EditCtrlInt(dx, kStart, m_firstFrame);
    DDX_EditCtrlInt(dx, kEnd, m_endFrame);
    if (CEditablePath* path = MotionPathOf(GetScene().GetCurrentObject())) {
        if (dx->m_bSaveAndValidate)
            path->SetEditMode(static_cast<PathEditMode>(m_pathEditMode));
        else
            m_pathEditMode = static_cast<int>(path->GetEditMode());
    }
}

void CTransformPage::OnObjectChanged(CGraphObj* object)
{
    // The predefined effects are keyed onto the selected object: without one there is nothing
    // for them to act on.
    // Without an object the numbers would be the last object's, open to edits that reach nothing.
    static constexpr UINT kFields[] = {kPositionX, kPositionY, kScaleX, kScaleY, kOffsetX,
                                       kOffsetY,   kRotate,    kTransparency, kStart, kEnd};
    ShowObjectControls(object != nullptr, kFields, static_cast<int>(std::size(kFields)));
    if (CWnd* predefined = m_hWnd ? GetDlgItem(static_cast<int>(kPredefined)) : nullptr)
        predefined->EnableWindow(object && HasPredefinedEffectsDialog());
    if (!object) return;
    if (const CObjectTransform* transform = object->GetTransform()) m_transform = *transform;
    m_transparency = static_cast<BYTE>(static_cast<int>(object->GetAlpha() * 255.0f));
    m_firstFrame = object->GetStartFrame();
    m_endFrame = object->GetEndFrame();
    if (m_hWnd) UpdateData(FALSE);
    if (CEditablePath* path = MotionPathOf(object); path && static_cast<int>(path->GetEditMode()) != m_pathEditMode) {
        m_pathEditMode = static_cast<int>(path->GetEditMode());
        if (m_pathTool.GetSafeHwnd()) m_pathTool.UpdateButtons();
    }
}

BOOL CTransformPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(static_cast<DWORD>(wParam));
    const UINT code = HIWORD(static_cast<DWORD>(wParam));
    switch (id) {
    case kPositionX:
    case kPositionY:
    case kScaleX:
    case kScaleY:
    case kOffsetX:
    case kOffsetY:
    case kRotate:
        if (code == CCN_ENDCHANGE) {
            OnTransformChanged();
            return TRUE;
        }
        break;
    case kStart:
    case kEnd:
        if (code == CCN_ENDCHANGE) {
            OnDurationChanged();
            return TRUE;
        }
        break;
    case kTransparency:
        if (code == CCN_BEGINCHANGE) OnTransparencyBegin();
        else if (code == CCN_CHANGE) OnTransparencyChange();
        else if (code == CCN_ENDCHANGE) OnTransparencyEnd();
        else break;
        return TRUE;
    case kModifyPoints:
    case kModifyContinuity:
        if (code == 0 || code == BN_CLICKED) {
            OnPathTool();
            return TRUE;
        }
        break;
    case kPredefined:
        if (code == BN_CLICKED) {
            OnPredefinedEffects();
            return TRUE;
        }
        break;
    default:
        break;
    }
    return CScenePage::OnCommand(wParam, lParam);
}

void CTransformPage::Notify(UINT controlId, UINT code, NMHDR* header)
{
    header->hwndFrom = m_hWnd;
    header->idFrom = controlId;
    header->code = code;
    if (CWnd* target = GetNotifyTarget(this)) target->SendMessage(WM_NOTIFY, controlId, reinterpret_cast<LPARAM>(header));
}

void CTransformPage::OnTransformChanged()
{
    UpdateData(TRUE);
    const CFPoint scale = m_transform.scale;
    m_transform.scale.x = KeepScale(m_transform.scale.x);
    m_transform.scale.y = KeepScale(m_transform.scale.y);
    if (scale.x != m_transform.scale.x || scale.y != m_transform.scale.y) UpdateData(FALSE);
    NMATTRTRANSFORM note;
    note.transform = m_transform;
    Notify(kPositionX, ATTRN_TRANSFORM, &note.hdr);
}

void CTransformPage::OnDurationChanged()
{
    NMATTRFRAMES note;
    note.oldFirst = m_firstFrame;
    note.oldEnd = m_endFrame;
    int first = 0, count = 0;
    GetScene().GetFrameRange(first, count);
    UpdateData(TRUE);
    // A range past the project's last frame is cut to it; the user is told why the value typed
    // did not stay, and how to make the project longer.
    if (m_firstFrame >= count || m_endFrame > count)
        SetStatusText("The project has " + std::to_string(count) + " frames: an object can end at frame " + std::to_string(count) +
                      " at most. Add frames first (Frame > Add Multiple Blank Frames).");
    if (m_firstFrame >= count) m_firstFrame = count - 1;
    if (m_endFrame > count) m_endFrame = count;
    if (m_firstFrame >= m_endFrame) m_endFrame = m_firstFrame + 1;
    if (m_firstFrame >= m_endFrame) m_firstFrame = m_endFrame - 1;
    UpdateData(FALSE);
    note.newFirst = m_firstFrame;
    note.newEnd = m_endFrame;
    Notify(kStart, ATTRN_FRAMERANGE, &note.hdr);
}

void CTransformPage::OnTransparencyBegin()
{
    if (CGraphObj* object = GetScene().GetCurrentObject()) CModifyObjectComand before(object, 0, 0);
}

void CTransformPage::OnTransparencyChange()
{
    UpdateData(TRUE);
    CGraphObj* object = GetScene().GetCurrentObject();
    if (!object) return;
    object->SetAlpha(static_cast<float>(m_transparency) * 0.003921569f);
    object->SetDirty(1);
    // The step is recorded when the slider stops; until then each move is a change of its own,
    // which the thumbnails and the other views follow as well.
    auto* panel = dynamic_cast<CScenePage*>(GetParent());
    ChangedWithoutStep(GetScene(), StepFreeEdit::Transparency, object, panel ? &panel->m_observer : &m_observer);
    // The canvas redraws at once, while the slider still moves.
    if (CWnd* canvas = GetCanvasWnd(); canvas && canvas->GetSafeHwnd()) {
        canvas->Invalidate(FALSE);
        canvas->UpdateWindow();
    }
}

void CTransformPage::OnTransparencyEnd()
{
    CGraphObj* object = GetScene().GetCurrentObject();
    if (!object) return;
    NMATTRBYTE note;
    note.value = m_transparency;
    Notify(kTransparency, ATTRN_TRANSPARENCY, &note.hdr);
    CModifyObjectComand after(object, 1, 0);
}

void CTransformPage::OnPathTool()
{
    CGraphObj* object = GetScene().GetCurrentObject();
    if (!object) return;
    { CModifyObjectComand before(object, 0, 0); }
    UpdateData(TRUE);
    if (CGraphHandles* handles = object->GetHandles()) handles->ApplyMotionPath();
    { CModifyObjectComand after(object, 1, 0); }
    // The nodes written back place the object where they stand, which need not be where its keys
    // had it: the frames that show it are drawn again, and every view, this page among them,
    // shows the object where it is now.
    if (CFrameList* frames = GetScene().GetFrameList()) frames->InvalidateObjectFrames(object);
    GetScene().UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
}

void CTransformPage::OnPredefinedEffects()
{
    std::unique_ptr<CPredefinedEffectsDialog> dialog = MakePredefinedEffectsDialog(this);
    CGraphObj* object = GetScene().GetCurrentObject();
    if (!dialog || !object) return;
    if (dialog->DoModal() != IDOK) return;
    // The dialog may have run anything; take the object selected now.
    if ((object = GetScene().GetCurrentObject())) dialog->Apply(object, object->GetStartFrame());
}
