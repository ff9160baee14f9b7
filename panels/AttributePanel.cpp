/*
 * Builds the six attribute pages, shows one at a time and turns their reports into changes of the
 * scene's current object. A report arrives in OnNotify and goes by its code to the object or to an
 * Apply method, after which NotifyObjectChanged tells the scene's other observers; news from the
 * scene travels the other way, through OnSceneChanged to the pages. Where an edit is recorded for
 * undo, the change must lie between RecordBefore and RecordAfter. The pages belong to m_pages, and
 * the typed pointers beside it only borrow them.
 */
#include "panels/AttributePanel.h"

#include "model/FrameList.h"
#include "model/GraphObj.h"
#include "model/ModifyObjectComand.h"
#include "model/Scene.h"
#include "model/StepFreeEdit.h"
#include "model/TextObject.h"
#include "panels/AttributeNotify.h"
#include "panels/AudioDlg.h"
#include "panels/DecorationPanel.h"
#include "panels/EffectPage.h"
#include "panels/TransformPage.h"
#include "platform/Messages.h"
#include "platform/PagePlacement.h"
#include "tools/SelectTool.h"
#include "tools/Tool.h"
#include "tools/ToolManager.h"
#include "tools/ToolOptionsPanel.h"
#include "tools/ToolPaletteDlg.h"
#include "tools/ToolWindows.h"

#include <algorithm>

namespace {

// Tool ids, not positions: IndexOfTool turns them into the index that SelectTool takes.
constexpr int kFormEffectTool = 376;
constexpr int kImageEffectTool = 378;

// The before and after records of an edit of one object, the pair undo takes back as one step.
void RecordBefore(CGraphObj* object) { CModifyObjectComand before(object, 0, 0); }
// The local lives only for this one statement, so building and destroying it is the whole act of
// recording; the 1 marks the after record, as the 0 marks the before one.
void RecordAfter(CGraphObj* object) { CModifyObjectComand after(object, 1, 0); }

void InvalidateFrames(CGraphObj* object)
{
    // The scene may have no frame list, and then there is nothing to invalidate.
    if (CFrameList* frames = GetScene().GetFrameList()) frames->InvalidateObjectFrames(object);
}

}  // namespace

// The body runs before the members are destroyed, so the window is taken down while its page
// object is still whole.
CAttributePageEntry::~CAttributePageEntry()
{
    if (page && page->GetSafeHwnd()) page->DestroyWindow();
}

BEGIN_MESSAGE_MAP(CAttributePanel, CScenePage)
    ON_WM_SIZE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CAttributePanel::CAttributePanel() : CScenePage(kTemplateId) {}

// The pages go before the observer, which leaves the scene's list with the page base.
CAttributePanel::~CAttributePanel() { m_pages.clear(); }

// The palette owns the way to the panel, so callers must be ready for null.
CAttributePanel* GetAttributePanel()
{
    CToolPaletteDlg* palette = GetToolPaletteWnd();
    return palette ? palette->GetAttributePanel() : nullptr;
}

BOOL CAttributePanel::Create(CWnd* parent)
{
    CDialog::Create(kTemplateId, parent);
    // Success is judged by the window that exists afterwards, not by what the dialog's Create
    // returns.
    return GetSafeHwnd() != nullptr;
}

// The pages must exist before they are placed and shown: PlacePages does nothing without the
// decoration page, and ShowCurrentPage hides all but the current one.
BOOL CAttributePanel::OnInitDialog()
{
    CScenePage::OnInitDialog();
    CreatePages();
    m_observer.hints = {ChangeKind::AttributePanel, ChangeKind::ObjectAttributes, ChangeKind::Selection, ChangeKind::CurrentFrame};
    PlacePages();
    ShowCurrentPage();
    return TRUE;
}

// The panel takes ownership here, and the order of the calls gives each page its index.
void CAttributePanel::AddPage(const char* caption, int kind, std::unique_ptr<CScenePage> page)
{
    auto entry = std::make_unique<CAttributePageEntry>();
    entry->caption = caption;
    entry->kind = kind;
    entry->page = std::move(page);
    m_pages.push_back(std::move(entry));
}

// The pages are added in the order of the Page enum, because SetPage and GetPageAt use the
// position in m_pages as the page number. Each typed pointer is taken before the move, which
// leaves the local empty.
void CAttributePanel::CreatePages()
{
    auto decorations = std::make_unique<CDecorationPanel>(this);
    decorations->Create(this);
    decorations->ShowWindow(SW_SHOW);
    m_decorations = decorations.get();
    AddPage("Set Decorate Attribute", 0, std::move(decorations));

    auto options = std::make_unique<CToolOptionsPanel>(this);
    options->Create(this);
    m_toolOptions = options.get();
    AddPage("Tool Option", 0, std::move(options));

    auto audio = std::make_unique<CAudioDlg>(this);
    audio->Create(this);
    m_audio = audio.get();
    AddPage("Audio", 0, std::move(audio));

    auto transform = std::make_unique<CTransformPage>(this);
    transform->Create(CTransformPage::kTemplateId, this);
    m_transform = transform.get();
    AddPage("Set Transform and Alpha Attribute", 1, std::move(transform));

    auto form = std::make_unique<CEffectPage>(this);
    form->Create(CEffectPage::kTemplateId, this);
    m_formEffect = form.get();
    AddPage("Set Former FX Attribute", 2, std::move(form));

    auto image = std::make_unique<CEffectPage>(this);
    // Both effect pages share one class and template; the flag that makes this the image one is
    // set before Create, so that it holds while the dialog initialises.
    image->m_formFlag = 0;
    image->Create(CEffectPage::kTemplateId, this);
    m_imageEffect = image.get();
    AddPage("Set Image FX Attribute", 3, std::move(image));

    m_createdPageCount = static_cast<int>(m_pages.size());
}

CScenePage* CAttributePanel::GetPageAt(int index) const
{
    // Any number outside the list gives null, so callers can loop or look up without a check of
    // their own.
    if (index < 0 || index >= GetPageCount()) return nullptr;
    return m_pages[static_cast<std::size_t>(index)]->page.get();
}

namespace {

// A tool's option page as the tool shows it; a page the tool holds already is visited as it is.
void VisitOptionsPage(CTool* tool, const PageVisitor& visit)
{
    const std::string name = "tool " + std::to_string(tool->GetId());
    if (CWnd* held = tool->GetOptionsPanel()) {
        visit(name, held);
        return;
    }
    CWnd* page = tool->CreateOptionsPanel();
    if (!page) return;
    // A page made just for the visit is kept hidden, and is deleted again once the visitor
    // returns; the visitor must not keep its pointer.
    page->ShowWindow(SW_HIDE);
    visit(name, page);
    tool->DeleteOptionsPanel();
}

}  // namespace

// The order is the panel's own pages, the tools' option pages, the effects' pages and the
// decorations' pages. Own pages without a window are skipped.
void CAttributePanel::VisitEveryPage(const PageVisitor& visit)
{
    for (int i = 0; i < GetPageCount(); ++i)
        if (CScenePage* page = GetPageAt(i); page && page->GetSafeHwnd()) visit(m_pages[static_cast<std::size_t>(i)]->caption, page);
    CToolManager& tools = GetScene().GetToolManager();
    for (int i = 0; i < tools.GetToolCount(); ++i) {
        CTool* tool = tools.GetToolAt(i);
        if (!tool) continue;
        // A tool with sub-tools is not visited itself; its sub-tools are visited in its place.
        const int subTools = tool->GetSubToolCount();
        if (subTools == 0) VisitOptionsPage(tool, visit);
        for (int s = 0; s < subTools; ++s)
            if (CTool* sub = tool->GetSubTool(s)) VisitOptionsPage(sub, visit);
    }
    for (CEffectPage* effects : {m_formEffect, m_imageEffect})
        if (effects) effects->VisitEveryPage(visit);
    if (m_decorations) m_decorations->VisitEveryPage(visit);
}

int CAttributePanel::WidthFittingEveryPage()
{
    CWnd* parent = GetParent();
    if (!parent) return 0;
    int lacking = 0;
    // The largest shortfall decides, since one width has to serve every page: with a client width
    // of 300 and pages lacking 0, 24 and 10, the result is 324.
    VisitEveryPage([&](const std::string&, CWnd* page) { lacking = std::max(lacking, WidthLacking(page, parent)); });
    CRect client;
    parent->GetClientRect(&client);
    return client.Width() + lacking;
}

void CAttributePanel::SetPage(int page)
{
    // Stored even when no page has that number, in which case ShowCurrentPage finds no match and
    // hides them all.
    m_currentPage = page;
    ShowCurrentPage();
}

void CAttributePanel::ShowCurrentPage()
{
    for (int i = 0; i < GetPageCount(); ++i) {
        CScenePage* page = GetPageAt(i);
        if (!page || !page->GetSafeHwnd()) continue;
        if (i == m_currentPage) {
            page->ShowWindow(SW_SHOW);
            page->SetFocus();
        } else {
            page->ShowWindow(SW_HIDE);
        }
    }
}

void CAttributePanel::OnSceneChanged()
{
    // May be null when nothing is current; the pages are told all the same, so each must accept a
    // null object.
    CGraphObj* object = GetScene().GetCurrentObject();
    for (int i = 0; i < GetPageCount(); ++i)
        if (CScenePage* page = GetPageAt(i)) page->OnObjectChanged(object);
}

void CAttributePanel::NotifyObjectChanged(ChangeKind kind)
{
    CScene& scene = GetScene();
    CGraphObj* object = scene.GetCurrentObject();
    if (!object) return;
    object->Invalidate(1);
    // The panel's own observer is passed as the sender, so that the change is not sent back to the
    // pages that reported it.
    scene.UpdateAllViews(&m_observer, kind);
}

void CAttributePanel::SelectFormEffect(int index)
{
    // Neither the effect nor the tool changes under a drag that holds the mouse.
    if (::GetCapture() != nullptr) return;
    if (m_formEffect) m_formEffect->SelectEffect(index);
    CToolManager& tools = GetScene().GetToolManager();
    // The effect is chosen first, so it is already the selected one when its edit tool becomes
    // current.
    tools.SelectTool(tools.IndexOfTool(kFormEffectTool));
}

void CAttributePanel::SelectImageEffect(int index)
{
    // The same rule as for the form effects: a held mouse leaves both the effect and the tool as
    // they are.
    if (::GetCapture() != nullptr) return;
    if (m_imageEffect) m_imageEffect->SelectEffect(index);
    CToolManager& tools = GetScene().GetToolManager();
    tools.SelectTool(tools.IndexOfTool(kImageEffectTool));
}

int CAttributePanel::GetFormEffectIndex() const { return m_formEffect ? m_formEffect->GetSelectedIndex() : -1; }

int CAttributePanel::GetImageEffectIndex() const { return m_imageEffect ? m_imageEffect->GetSelectedIndex() : -1; }

// Each record begins with its NMHDR, so one pointer serves as header and as payload; the code
// alone decides the type it is cast to, and a sender must pair the two as AttributeNotify.h lists
// them. Without a header or a current object nothing is applied, but the base class still gets the
// message.
BOOL CAttributePanel::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    CGraphObj* object = header ? GetScene().GetCurrentObject() : nullptr;
    if (object) {
        switch (header->code) {
        case ATTRN_DECORATIONS:
            ApplyDecorationsChanged(object);
            break;
        case ATTRN_FILLMODE:
            object->SetFillMode(reinterpret_cast<const NMATTRINT*>(lParam)->value);
            break;
        case ATTRN_BRUSH:
            object->SetBrush(reinterpret_cast<const NMATTRBRUSH*>(lParam)->brush);
            object->Invalidate(1);
            NotifyObjectChanged(ChangeKind::Selection);
            break;
        case ATTRN_TEXTSTYLE:
            ApplyTextStyle(object, reinterpret_cast<const NMATTRTEXTSTYLE*>(lParam)->style);
            break;
        case ATTRN_TRANSFORM:
            ApplyTransform(object, reinterpret_cast<const NMATTRTRANSFORM*>(lParam)->transform);
            break;
        case ATTRN_TRANSPARENCY:
            ApplyTransparency(object, reinterpret_cast<const NMATTRBYTE*>(lParam)->value);
            break;
        case ATTRN_FRAMERANGE: {
            const auto* frames = reinterpret_cast<const NMATTRFRAMES*>(lParam);
            ApplyFrameRange(object, frames->oldFirst, frames->oldEnd, frames->newFirst, frames->newEnd);
            break;
        }
        case ATTRN_FILL:
            // The before record has to be taken while the object still has its old fill.
            RecordBefore(object);
            object->SetFill(reinterpret_cast<const NMATTRFILL*>(lParam)->fill);
            object->Invalidate(1);
            RecordAfter(object);
            NotifyObjectChanged(ChangeKind::Selection);
            break;
        default:
            break;
        }
    }
    return CScenePage::OnNotify(wParam, lParam, result);
}

void CAttributePanel::ApplyDecorationsChanged(CGraphObj* object)
{
    // Capture 1: the object's present values become its keys at this frame, handles follow.
    object->SetFrame(GetScene().GetCurFrame(), 1);
    // Frames are invalidated after the keys are written, as the new keys are what those frames
    // must show.
    InvalidateFrames(object);
    NotifyObjectChanged(ChangeKind::Selection);
}

void CAttributePanel::ApplyTextStyle(CGraphObj* object, const CTextStyle& style)
{
    auto* text = dynamic_cast<CTextObject*>(object);
    // A text style means nothing to other objects, so a report that meets one is dropped before
    // any undo record is made.
    if (!text) return;
    RecordBefore(object);
    text->BuildModel(style);
    object->Invalidate(1);
    // Done before the after record, like the rebuild itself, so that both fall inside the undo
    // step.
    object->GetKeySet().MarkModified();
    RecordAfter(object);
    InvalidateFrames(object);
    NotifyObjectChanged(ChangeKind::Selection);
}

void CAttributePanel::ApplyTransform(CGraphObj* object, const CObjectTransform& transform)
{
    RecordBefore(object);
    object->TransformField().Assign(transform);
    object->Invalidate(1);
    // The keys take the new placement before the after record, so that Redo keeps it too.
    object->SetFrame(GetScene().GetCurFrame(), 1);
    RecordAfter(object);
    InvalidateFrames(object);
    NotifyObjectChanged(ChangeKind::Selection);
    ShowObjectRectInStatus(object);
}

void CAttributePanel::ApplyTransparency(CGraphObj* object, BYTE value)
{
    // The factor is 1/255, which maps 0 to 255 onto 0 to 1: 255 gives 1.0 and 128 gives about
    // 0.502. ApplyDecorationsChanged then stores the value in the keys at the current frame.
    object->SetAlpha(static_cast<float>(value) * 0.003921569f);
    object->Invalidate(1);
    ApplyDecorationsChanged(object);
}

void CAttributePanel::ApplyFrameRange(CGraphObj* object, int oldFirst, int oldEnd, int newFirst, int newEnd)
{
    // A range keeps at least one frame: first 10 with end 10 becomes 10 to 11.
    if (newEnd <= newFirst) newEnd = newFirst + 1;
    ChangingWithoutStep(object);
    object->SetFrameRange(newFirst, newEnd);
    if (CFrameList* frames = GetScene().GetFrameList()) {
        // The span covers both ranges, since frames the object has left change as well as those it
        // enters: old 5 to 12 and new 8 to 20 invalidate 5 to 20.
        frames->InvalidateRange(std::min(newFirst, oldFirst), std::max(newEnd, oldEnd));
        frames->InvalidateObjectFrames(object);
    }
    NotifyObjectChanged(ChangeKind::Selection);
}

void CAttributePanel::OnSize(UINT, int, int) { PlacePages(); }

void CAttributePanel::PlacePages()
{
    // A size message can come while the dialog is being created, before CreatePages has run.
    if (!m_decorations || !m_decorations->GetSafeHwnd()) return;
    CRect client;
    GetClientRect(&client);
    for (int i = 0; i < GetPageCount(); ++i)
        if (CScenePage* page = GetPageAt(i); page && page->GetSafeHwnd())
            PlacePage(this, client, page);
}

void CAttributePanel::OnDestroy()
{
    // The rectangle is saved first, while the window is still there to be measured.
    m_observer.SavePlacementRect(this);
    CScenePage::OnDestroy();
}
