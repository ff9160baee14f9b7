/*
 * Holds the project being edited: the objects in z-order, the settings, the current frame and the
 * timeline rows that mirror the objects. The constructor loads the stored settings and the
 * destructor writes them back; Initialize, called once the canvas window exists, adds the renderer
 * and the frame list, so code that may run earlier tests these for null. Objects enter through
 * InsertObject and leave one at a time through DetachObjectAt, which keep list and rows in the
 * same order and mark the object's frames for redrawing. Edits then reach the panels through
 * UpdateAllViews, while a change of frame goes to the objects, the frame listeners and the frame
 * callback.
 */
#include "model/Scene.h"
#include "model/ObjectReadScope.h"
#include "model/StagedRead.h"

#include "formfx/FormEffect.h"
#include "geometry/GLRenderer.h"
#include "geometry/RendererSettings.h"
#include "model/Comandmanger.h"
#include "model/DeleteObjectsComand.h"
#include "geometry/FileVersion.h"
#include "model/FrameList.h"
#include "model/GraphObj.h"
#include "model/ModifyObjectComand.h"
#include "model/ObjectEntry.h"
#include "model/SceneObserver.h"
#include "model/FigureText.h"
#include "model/TextObject.h"
#include "paint/Painter.h"
#include "paint/SelectionArea.h"
#include "panels/ObjectVisitor.h"
#include "panels/TCItem.h"
#include "platform/Archive.h"
#include "platform/DataFile.h"
#include "platform/DocTemplate.h"
#include "platform/Document.h"
#include "platform/Exceptions.h"
#include "platform/MemFile.h"
#include "platform/WinApp.h"
#include "platform/Tablet.h"
#include "platform/Wnd.h"
#include "geometry/ViewTransform.h"
#include "geometry/CanvasWindow.h"
#include "tools/ToolManager.h"

#include <algorithm>
#include <functional>
#include <cstdio>

// Live copies of two colours of the system settings: the constructor fills them from the stored
// record, and the destructor copies them back before saving.
std::uint32_t PathLineColor = 0xff0000ff;
std::uint32_t SelectedPointColor = 0xffff0000;

namespace {

// What form effects call to show the canvas: the renderer's buffer swap.
void PresentRendererFrame()
{
    if (CGLRenderer* renderer = GetGLRenderer()) renderer->SwapBuffers();
}

// Created by the first GetScene call and empty again after DestroyScene; FindScene looks at it
// without creating one.
std::unique_ptr<CScene> g_scene;

template <class Record>
void LoadRecord(const char* name, Record& record)
{
    std::vector<BYTE> data;
    try {
        // Clamp runs only on a record FromBytes accepted; a missing or refused one leaves the
        // values the caller put in.
        if (LoadDataFile(name, data) && record.FromBytes(data.data(), data.size())) record.Clamp();
    } catch (const CException&) {
        // A damaged record leaves the defaults.
    }
}

}  // namespace

CScene& GetScene()
{
    if (!g_scene) g_scene = std::make_unique<CScene>();
    return *g_scene;
}

CScene* FindScene()
{
    return g_scene.get();
}

void DestroyScene()
{
    g_scene.reset();
}

const std::int32_t* GetDisplayGridFlag()
{
    // FindScene and not GetScene, so that asking for a flag cannot create a scene. The pointer
    // leads into the live settings and must not be kept beyond the scene's life.
    CScene* s = FindScene();
    return s ? &s->GetSystemSet().displayGrid : nullptr;
}

const std::int32_t* GetIndependentRenderDeviceFlag()
{
    CScene* s = FindScene();
    return s ? &s->GetSystemSet().independentRenderDevice : nullptr;
}

namespace {

// The renderer reads the scene's settings through these sources; before a scene exists it
// takes the settings record's defaults.
const bool g_rendererSettingsInstalled = [] {
    SetIndependentRenderDevice(CSystemSet{}.independentRenderDevice);
    SetDisplayGridPattern(CSystemSet{}.displayGrid);
    // This runs during static initialization, so only the functions' addresses are handed over;
    // the scene is looked up when they are called.
    SetRendererSettingSources(&GetIndependentRenderDeviceFlag, &GetDisplayGridFlag);
    return true;
}();

}  // namespace

// Installed by CreateTimeLineRoot as the frame callback, so SetCurrentFrame with update renames
// the row. Frames count from 0 inside and from 1 in the caption: frame 0 reads "Project [1]".
int UpdateProjectRowCaption(void*, int)
{
    CScene* s = FindScene();
    if (!s || !s->GetTimeLineRoot()) return 0;
    char caption[32];
    std::snprintf(caption, sizeof caption, "Project [%d]", s->GetCurFrame() + 1);
    s->GetTimeLineRoot()->SetCaption(caption);
    return 0;
}

CScene::CScene()
    : m_selectionArea(std::make_unique<CSelectionArea>()), m_toolManager(std::make_unique<CToolManager>())
{
    InitSystemSet(m_systemSet);
    InitProjectSet(m_projectSet);
    ResetFileVersion();
    PathLineColor = 0xff0000ff;
    SelectedPointColor = 0xffff0000;
    // The record is loaded over a copy that already holds the two colours, so without a record
    // they keep the values just set. The globals are then read back from the result in either
    // case.
    CSystemSet system = m_systemSet;
    system.pathLineColor = PathLineColor;
    system.selectedPointColor = SelectedPointColor;
    LoadRecord("System_Set", system);
    m_systemSet = system;
    PathLineColor = m_systemSet.pathLineColor;
    SelectedPointColor = m_systemSet.selectedPointColor;
    LoadRecord("Project_Set", m_projectSet);
}

CTool* CScene::GetCurrentTool() const { return m_toolManager ? m_toolManager->GetCurrentTool() : nullptr; }

CScene::~CScene()
{
    // The tools' pages and handles still reach the scene while they go.
    m_toolManager.reset();
    DeleteComandManager();
    DeleteAllObjects();
    m_frameList.reset();
    m_projectObject.reset();
    if (m_renderer) {
        // Cleared only while the global renderer is still this scene's, and before the reset, so
        // that later callers do not get a freed renderer.
        if (GetGLRenderer() == m_renderer.get()) SetGLRenderer(nullptr);
        m_renderer.reset();
    }
    // Initialize made the canvas the process-wide one; the window may go before long after the
    // scene, and a later caller must find no canvas rather than a freed one.
    if (m_canvas && ::GetCanvasWnd() == m_canvas) ::SetCanvasWnd(nullptr);
    m_systemSet.pathLineColor = PathLineColor;
    m_systemSet.selectedPointColor = SelectedPointColor;
    const auto system = m_systemSet.ToBytes();
    SaveDataFile("System_Set", system.data(), static_cast<int>(system.size()));
    // Must come before the project record is built, or a fill colour that an import brought in
    // would be stored as the setting for the next scene.
    DropImportedFill();
    const auto project = m_projectSet.ToBytes();
    SaveDataFile("Project_Set", project.data(), static_cast<int>(project.size()));
}

// Resets the set to its defaults except for the two colours, displayGrid and
// independentRenderDevice, which keep the values passed in.
void CScene::InitSystemSet(CSystemSet& set)
{
    const CSystemSet defaults;
    const std::uint32_t line = set.pathLineColor, point = set.selectedPointColor;
    const std::int32_t grid = set.displayGrid, device = set.independentRenderDevice;
    set = defaults;
    set.pathLineColor = line;
    set.selectedPointColor = point;
    set.displayGrid = grid;
    set.independentRenderDevice = device;
}

void CScene::DropImportedFill()
{
    // The earlier fill returns only if the imported one is still in use. With white before and red
    // imported, a red fill goes back to white, while one since changed to blue stays blue.
    if (m_importedFill && m_projectSet.fillColor == m_importedFill->imported) m_projectSet.fillColor = m_importedFill->before;
    m_importedFill.reset();
}

// The output size survives the reset and the canvas size does not: a canvas of 800 by 600 with
// output 400 by 300 becomes a canvas of 256 by 256 with output still 400 by 300.
void CScene::InitProjectSet(CProjectSet& set)
{
    const CProjectSet defaults;
    const std::int32_t ow = set.outputWidth, oh = set.outputHeight;
    set = defaults;
    set.outputWidth = ow;
    set.outputHeight = oh;
}

void CScene::Initialize(CWnd* canvas)
{
    // A second call does nothing, so renderer, frame list and canvas are set up once per scene.
    if (m_canvas || !canvas) return;
    m_canvas = canvas;
    m_renderer = std::make_unique<CGLRenderer>();
    m_renderer->Init(canvas, m_projectSet.fillColor);
    SetGLRenderer(m_renderer.get());
    ::SetCanvasWnd(canvas);
    const int w = m_projectSet.canvasWidth;
    const int h = m_projectSet.canvasHeight;
    CViewTransform& view = GetViewTransform();
    const RECT canvasRect = view.SceneToViewRect(RECT{0, 0, w, h});
    // The view is centred on the canvas: the default 256 by 256 gives the origin (128, 128).
    view.SetOrigin(CFPoint(w * 0.5f, h * 0.5f));
    m_projectObject = std::make_unique<CGraphObj>();
    m_renderer->SetCanvasRect(canvasRect);
    SetFormEffectPresentCallback(&PresentRendererFrame);
    m_frameList = std::make_unique<CFrameList>(*this);
    m_brushOutlineDrawn = 0;
    // A system context: the pen moves the cursor as ever and only adds pressure, end and buttons.
    CTablet* tablet = GetTabletInstance();
    // Null when there is no tablet or it does not open; the scene works on without one.
    m_tablet = tablet && tablet->Open(canvas, 0) ? tablet : nullptr;
}

void CScene::GetCanvasSize(int& width, int& height) const
{
    width = m_projectSet.canvasWidth;
    height = m_projectSet.canvasHeight;
}

// The output size follows the canvas, so GetOutputScale returns to 1. A request for 20000 by 0
// becomes 16384 by 1, and the lower limit also keeps the output scale from dividing by zero.
void CScene::SetCanvasSize(int width, int height)
{
    // Every road to a new canvas size (an object's bounds, a pasted picture) keeps to the sizes a
    // project file may hold; beyond them the first stroke's painter cannot be allocated.
    width = std::clamp(width, 1, CProjectSet::kMaxCanvasSide);
    height = std::clamp(height, 1, CProjectSet::kMaxCanvasSide);
    m_projectSet.canvasWidth = width;
    m_projectSet.canvasHeight = height;
    m_projectSet.outputWidth = width;
    m_projectSet.outputHeight = height;
    if (m_frameList) m_frameList->InvalidateRange(0, m_frameList->GetCount());
}

float CScene::GetOutputScale() const
{
    return static_cast<float>(m_projectSet.outputWidth) / static_cast<float>(m_projectSet.canvasWidth);
}

void CScene::GetOutputSize(int& width, int& height) const
{
    // One factor, taken from the widths, serves both sides, so the result keeps the canvas's
    // proportions whatever outputHeight holds: a canvas of 400 by 300 with output width 200 gives
    // 200 by 150. The casts drop fractions.
    const double q = static_cast<double>(m_projectSet.outputWidth) / m_projectSet.canvasWidth;
    width = static_cast<int>(q * m_projectSet.canvasWidth);
    height = static_cast<int>(q * m_projectSet.canvasHeight);
}

void CScene::GetFrameRange(int& first, int& count) const
{
    first = m_firstFrame;
    count = m_frameCount;
}

void CScene::SetFrameRange(int first, int count)
{
    // The current frame is not adjusted here; the next SetCurrentFrame brings it into the new
    // range.
    m_firstFrame = first;
    m_frameCount = count;
    if (m_timelineRoot && m_projectObject) m_projectObject->SetUndrawnFrameRange(first, count);
}

// Clamps the frame to m_firstFrame and m_frameCount - 1: with 0 and 10, frame 12 becomes 9. With
// update 0 only the index changes and nobody is told. Otherwise the objects move first, so that
// the listeners and the callback find them at the new frame; the callback's result is returned, or
// 0 without one.
int CScene::SetCurrentFrame(int frame, int update)
{
    if (frame < m_firstFrame)
        m_currentFrame = m_firstFrame;
    else if (frame >= m_frameCount)
        m_currentFrame = m_frameCount - 1;
    else
        m_currentFrame = frame;
    if (!update) return 0;
    UpdateObjectsAtFrame();
    for (std::size_t i = 0; i < m_frameListeners.size(); ++i) m_frameListeners[i]->OnFrameChanged();
    if (m_timelineRoot && m_frameCallback) return m_frameCallback(m_callbackArgument, m_currentFrame);
    return 0;
}

void CScene::UpdateObjectsAtFrame()
{
    for (std::size_t i = 0; i < m_objects.size(); ++i) m_objects[i]->SetFrame(m_currentFrame, 0);
}

void CScene::UpdateObjectsAtFrameWithHandles()
{
    for (std::size_t i = 0; i < m_objects.size(); ++i) m_objects[i]->SetFrame(m_currentFrame, 1);
}

void CScene::AddFrameListener(CFrameListener* listener)
{
    // The pointer is borrowed and duplicates are not filtered out, so a listener must be removed
    // before it is destroyed; removal erases all its entries.
    m_frameListeners.push_back(listener);
}

void CScene::RemoveFrameListener(CFrameListener* listener)
{
    std::erase(m_frameListeners, listener);
}

void CScene::SetFrameCallback(FrameChangedCallback callback, void* argument)
{
    m_frameCallback = callback;
    m_callbackArgument = argument;
}

void CScene::SetModifiedFlag(int flag)
{
    // Objects being read into staging mark themselves as they are built; the project is not
    // theirs yet, and a read that fails must leave its flag as it was.
    if (IsReadingStagedProject()) return;
    m_modified = flag;
    // The document of the application carries the flag that Close and Exit ask about.
    CWinApp* app = AfxGetApp();
    CDocTemplate* docTemplate = app ? app->GetFirstDocTemplate() : nullptr;
    if (CDocument* doc = docTemplate ? docTemplate->GetDocument() : nullptr) doc->SetModifiedFlag(flag != 0);
}

// Objects and z-order.

int CScene::IndexOfObject(const CGraphObj* object) const
{
    // Compares addresses without reading the object, so null or a pointer from elsewhere gives -1.
    for (std::size_t i = 0; i < m_objects.size(); ++i)
        if (m_objects[i].get() == object) return static_cast<int>(i);
    return -1;
}

void CScene::InvalidateObject(const CGraphObj* object)
{
    if (m_frameList) m_frameList->InvalidateObjectFrames(object);
}

// The methods that change the z-order call this, since a new order can change what covers what in
// frames well beyond those of the moved object.
void CScene::InvalidateAllObjectFrames()
{
    for (const auto& o : m_objects) InvalidateObject(o.get());
}

// Made by the first InsertObject that finds no root, and freed with its rows by DeleteAllObjects,
// after which the next insertion makes a new one. The root borrows the project object and does not
// own it.
void CScene::CreateTimeLineRoot()
{
    if (m_projectObject) m_projectObject->SetUndrawnFrameRange(m_firstFrame, m_frameCount);
    char caption[32];
    std::snprintf(caption, sizeof caption, "Project [%d]", m_currentFrame + 1);
    m_timelineRoot = new CTCItem(caption, 0, nullptr, CTCItem::kRootRow);
    m_timelineRoot->object = m_projectObject.get();
    m_timelineRoot->x = 9;
    m_timelineRoot->y = 9;
    SetFrameCallback(UpdateProjectRowCaption, this);
}

void CScene::AddObject(std::unique_ptr<CGraphObj> object)
{
    InsertObject(std::move(object), -1);
}

// A negative index, or one at or past the end, appends. List and timeline take the same branch,
// which keeps a row's position equal to its object's index. A null object is ignored.
void CScene::InsertObject(std::unique_ptr<CGraphObj> object, int index)
{
    if (!object) return;
    CGraphObj* obj = object.get();
    const bool append = index < 0 || index >= GetObjectCount();
    if (append)
        m_objects.push_back(std::move(object));
    else
        m_objects.insert(m_objects.begin() + index, std::move(object));
    SetModifiedFlag(TRUE);
    InvalidateObject(obj);
    if (!m_timelineRoot) CreateTimeLineRoot();
    if (append)
        m_timelineRoot->AppendChild(obj->GetTimeLineItem());
    else
        m_timelineRoot->InsertChild(obj->GetTimeLineItem(), index);
}

// Hands ownership to the caller. The key selection and the timeline let go of the object first, or
// they would keep pointers to something the caller may destroy. The index must be valid, as it is
// not checked, and the modified flag is left to the caller.
std::unique_ptr<CGraphObj> CScene::DetachObjectAt(int index)
{
    CGraphObj* obj = GetObjectAt(index);
    InvalidateObject(obj);
    m_keySelection.RemoveObject(obj);
    if (m_timelineRoot) m_timelineRoot->RemoveChildItem(obj->GetTimeLineItem(), 0);
    std::unique_ptr<CGraphObj> out = std::move(m_objects[static_cast<std::size_t>(index)]);
    m_objects.erase(m_objects.begin() + index);
    return out;
}

void CScene::DeleteObjectAt(int index)
{
    DetachObjectAt(index).reset();
}

CGraphObj* CScene::ReplaceObjectAsOneStep(CGraphObj* object, const std::function<std::unique_ptr<CGraphObj>()>& make)
{
    const int index = IndexOfObject(object);
    if (index < 0) return nullptr;
    // One undo step: the object before, its replacement after.
    CModifyObjectComand before(object, 0, 0);
    // Built while the old object is still in the scene, since make reads from it. It must not
    // return null: raw is used right after the insertion.
    std::unique_ptr<CGraphObj> made = make();
    CGraphObj* raw = made.get();
    std::unique_ptr<CGraphObj> old = DetachObjectAt(index);
    InsertObject(std::move(made), index);
    SelectNone();
    raw->SetSelected(1);
    raw->Invalidate(1);
    SetModifiedFlag(1);
    UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
    if (m_canvas) m_canvas->Invalidate(FALSE);
    CModifyObjectComand after(raw, 1, 0);
    // The old object is destroyed last, so pointers to it stay valid through the view update and
    // both records.
    old.reset();
    return raw;
}

CPainter* CScene::ConvertToPainter(CGraphObj* object)
{
    // The cast holds because the function passed in makes nothing but a CPainter; an object
    // outside the scene gives null.
    return static_cast<CPainter*>(ReplaceObjectAsOneStep(object, [object]() -> std::unique_ptr<CGraphObj> {
        auto painter = std::make_unique<CPainter>();
        painter->InitFrom(*object);
        return painter;
    }));
}

CGraphObj* CScene::ConvertToFigureText(CGraphObj* object)
{
    if (!object) return nullptr;
    // Already converted: the same object comes back and no undo step is made. Below, the type name
    // is compared as well as the class, so a class derived from CTextObject with another type name
    // is refused.
    if (object->GetTypeName() == "Figure Text") return object;
    auto* text = dynamic_cast<CTextObject*>(object);
    if (!text || object->GetTypeName() != "Text") return nullptr;
    return ReplaceObjectAsOneStep(object, [text]() -> std::unique_ptr<CGraphObj> { return text->ConvertToFigureText(); });
}

// Empties the scene without an undo record, a modified flag or a word to the observers; the
// current frame also returns to 0 silently. Callers that need any of these must see to it.
void CScene::DeleteAllObjects()
{
    m_objects.clear();
    if (m_timelineRoot) {
        CTCItem::DeleteTree(m_timelineRoot);
        m_timelineRoot = nullptr;
    }
    m_keySelection.Clear();
    m_currentFrame = 0;
}

void CScene::MoveObjectTo(CGraphObj* object, int index)
{
    const int from = IndexOfObject(object);
    if (from < 0) return;
    std::unique_ptr<CGraphObj> owned = std::move(m_objects[static_cast<std::size_t>(from)]);
    m_objects.erase(m_objects.begin() + from);
    // Tested after the object has left the list, so index is the position it ends up at. In A B C
    // D, moving B to 2 gives A C B D, and moving it to 3 appends it.
    const bool append = index < 0 || index >= GetObjectCount();
    if (append)
        m_objects.push_back(std::move(owned));
    else
        m_objects.insert(m_objects.begin() + index, std::move(owned));
    if (m_timelineRoot) {
        CTCItem* row = object->GetTimeLineItem();
        CTCItem::Unlink(row, 0);
        m_timelineRoot->InsertChild(row, append ? -1 : index);
    }
    InvalidateAllObjectFrames();
    SetModifiedFlag(TRUE);
}

void CScene::SendBackward(CGraphObj* object)
{
    const int i = IndexOfObject(object);
    if (!object || i <= 0) return;
    // A lower index lies further back and the rows run in the same order, so one step back is one
    // row up in the timeline.
    std::swap(m_objects[static_cast<std::size_t>(i)], m_objects[static_cast<std::size_t>(i - 1)]);
    if (m_timelineRoot) m_timelineRoot->MoveChildUp(object->GetTimeLineItem());
    InvalidateAllObjectFrames();
    SetModifiedFlag(TRUE);
}

void CScene::BringForward(CGraphObj* object)
{
    const int i = IndexOfObject(object);
    if (!object || i < 0 || i >= GetObjectCount() - 1) return;
    std::swap(m_objects[static_cast<std::size_t>(i)], m_objects[static_cast<std::size_t>(i + 1)]);
    if (m_timelineRoot) m_timelineRoot->MoveChildDown(object->GetTimeLineItem());
    InvalidateAllObjectFrames();
    SetModifiedFlag(TRUE);
}

void CScene::SendToBack(CGraphObj* object)
{
    const int i = IndexOfObject(object);
    if (!object || i <= 0) return;
    // Brings element i to the start and moves those before it up by one, keeping their order: A B
    // C D with i = 2 becomes C A B D.
    std::rotate(m_objects.begin(), m_objects.begin() + i, m_objects.begin() + i + 1);
    if (m_timelineRoot) m_timelineRoot->MoveChildToFirst(object->GetTimeLineItem());
    SetModifiedFlag(TRUE);
    InvalidateAllObjectFrames();
}

void CScene::BringToFront(CGraphObj* object)
{
    const int i = IndexOfObject(object);
    if (!object || i < 0 || i >= GetObjectCount() - 1) return;
    // The reverse case: A B C D with i = 1 becomes A C D B.
    std::rotate(m_objects.begin() + i, m_objects.begin() + i + 1, m_objects.end());
    if (m_timelineRoot) m_timelineRoot->MoveChildToLast(object->GetTimeLineItem());
    InvalidateAllObjectFrames();
    SetModifiedFlag(TRUE);
}

// Selection.

bool CScene::IsObjectInFrame(const CGraphObj* object) const
{
    // The end frame is exclusive: an object from 2 to 5 is in frames 2, 3 and 4.
    return object->GetStartFrame() <= m_currentFrame && m_currentFrame < object->GetEndFrame();
}

// The lowest selected object in the current frame comes first; failing that, the lowest selected
// one in any frame. The result may therefore lie outside the current frame, and is null when
// nothing is selected.
CGraphObj* CScene::GetCurrentObject() const
{
    for (const auto& o : m_objects)
        if (o->IsSelected() && IsObjectInFrame(o.get())) return o.get();
    for (const auto& o : m_objects)
        if (o->IsSelected()) return o.get();
    return nullptr;
}

CGraphObj* CScene::HitTestSelection(const POINT& point, CSceneHitRecord& hit) const
{
    // Hidden and locked objects, and those outside the current frame, let the point through to
    // what lies below them.
    auto hittable = [this](CGraphObj* o) { return o->IsVisible() && !o->IsLocked() && IsObjectInFrame(o); };
    // The handles of a selected object win over any body above it.
    for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it) {
        CGraphObj* o = it->get();
        if (!hittable(o) || !o->IsSelected()) continue;
        o->HitTestHandles(point, hit.code, hit.index);
        if (hit.code != 10) return o;
    }
    for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it) {
        CGraphObj* o = it->get();
        if (!hittable(o)) continue;
        if (o->IsSelected()) {
            o->HitTestHandles(point, hit.code, hit.index);
            if (hit.code != 10) return o;
        } else if (o->HitTest(point)) {
            o->HitTestHandles(point, hit.code, hit.index);
            return o;
        }
    }
    // The record may still hold what the last handle test wrote, so the returned pointer decides
    // whether anything was hit.
    return nullptr;
}

int CScene::CountSelectedInFrame() const
{
    int n = 0;
    for (const auto& o : m_objects)
        if (o->IsSelected() && IsObjectInFrame(o.get())) ++n;
    return n;
}

// Appends without clearing the vector, from the bottom up, which is the ascending z-order
// CReplaceObjectsComand asks for. Painters outside the current frame count too.
void CScene::GetSelectedPainters(std::vector<CGraphObj*>& painters) const
{
    for (const auto& o : m_objects)
        if (o->IsSelected() && o->GetTypeName() == "Painter") painters.push_back(o.get());
}

void CScene::SelectNone()
{
    for (const auto& o : m_objects) o->SetSelected(0);
}

void CScene::SelectOnly(const std::vector<int>& indices)
{
    SelectNone();
    for (int i : indices)
        if (i >= 0 && i < GetObjectCount()) GetObjectAt(i)->SetSelected(1);
}

void CScene::SelectAll()
{
    for (const auto& o : m_objects) o->SetSelected(1);
}

// Extends the selection to the object, which must be in the scene. The anchor is the lowest
// selected object if that is not below the clicked one, else the highest. With 1 and 3 selected,
// clicking 6 anchors at 3 and adds 4, 5 and 6, leaving 2 alone; clicking 0 anchors at 1.
void CScene::SelectRangeTo(CGraphObj* object)
{
    const int i = IndexOfObject(object);
    int anchor = -1;
    int first = -1;
    for (int k = 0; k < GetObjectCount(); ++k)
        if (GetObjectAt(k)->IsSelected()) { first = k; break; }
    if (first >= 0) {
        if (first >= i) {
            anchor = first;
        } else {
            for (int k = GetObjectCount() - 1; k >= 0; --k)
                if (GetObjectAt(k)->IsSelected()) { anchor = k; break; }
        }
    }
    object->SetSelected(1);
    // The loop stops short of the upper end, which is either the object just selected or the
    // anchor.
    if (anchor >= 0)
        for (int k = std::min(i, anchor); k < std::max(i, anchor); ++k) GetObjectAt(k)->SetSelected(1);
}

void CScene::DeleteSelectedInFrame()
{
    std::vector<int> doomed;
    for (int i = 0; i < GetObjectCount(); ++i)
        if (GetObjectAt(i)->IsSelected() && IsObjectInFrame(GetObjectAt(i))) doomed.push_back(i);
    if (!doomed.empty()) {
        // Recorded before the first deletion, while the objects still exist and the indices still
        // match them.
        CDeleteObjectsComand record;
        record.Record(doomed);
    }
    // After a deletion i stays put, because the next object has slid into its place.
    for (int i = 0; i < GetObjectCount();) {
        CGraphObj* o = GetObjectAt(i);
        if (o->IsSelected() && IsObjectInFrame(o)) {
            DeleteObjectAt(i);
            SetModifiedFlag(TRUE);
        } else {
            ++i;
        }
    }
}

// Unlike DeleteSelectedInFrame, this takes selected objects from all frames and tells the views
// itself.
void CScene::DeleteSelectedObjects()
{
    std::vector<int> doomed;
    for (int i = 0; i < GetObjectCount(); ++i)
        if (GetObjectAt(i)->IsSelected()) doomed.push_back(i);
    if (!doomed.empty()) {
        CDeleteObjectsComand record;
        record.Record(doomed);
    }
    for (int i = 0; i < GetObjectCount();) {
        if (GetObjectAt(i)->IsSelected()) {
            DeleteObjectAt(i);
            SetModifiedFlag(TRUE);
        } else {
            ++i;
        }
    }
    UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
}

void DeleteSelection(int objectsOnly)
{
    CScene& scene = GetScene();
    CGraphObj* current = scene.GetCurrentObject();
    CSelectionArea& area = scene.GetSelectionArea();
    auto* painter = current && current->GetTypeName() == "Painter" ? dynamic_cast<CPainter*>(current) : nullptr;
    // Pixels are erased only from a current object that is a Painter, with an area selected and
    // objectsOnly 0; in other cases the selected objects of the current frame are deleted.
    if (painter && !area.IsEmpty() && !objectsOnly) {
        // The selected pixels go; the area stays.
        ErasePainterSelection(painter, 0);
    } else {
        scene.DeleteSelectedInFrame();
    }
    scene.UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
}

void ErasePainterSelection(CPainter* painter, int clearArea)
{
    CSelectionArea& area = GetScene().GetSelectionArea();
    CModifyObjectComand before(painter, 0, 0);
    // Erasing needs the mask, so the area is cleared after it. The second record comes last, to
    // catch the painter without its pixels.
    painter->EraseSelection(area.GetMask());
    if (clearArea) area.Clear();
    CModifyObjectComand after(painter, 1, 0);
}

// Timeline.

int CScene::ClearTimeLineSelection()
{
    return m_timelineRoot ? m_timelineRoot->ClearSelection() : 0;
}

CTCItem* CScene::FindSelectedTimeLineRow() const
{
    return m_timelineRoot ? m_timelineRoot->FindSelected() : nullptr;
}

void CScene::RunVisitor(CObjectVisitor* visitor)
{
    if (visitor) visitor->Run();
}

void CScene::SetTimeLineViewport(int x, int y)
{
    if (!m_timelineRoot) return;
    m_timelineRoot->x = x;
    int running = y;
    m_timelineRoot->Layout(running);
}

// Observers.

void CScene::AddObserver(CSceneObserver* observer)
{
    m_observers.push_back(observer);
}

void CScene::RemoveObserver(CSceneObserver* observer)
{
    std::erase(m_observers, observer);
}

int CScene::UpdateAllViews(CSceneObserver* sender, ChangeKind kind)
{
    // An observer may register others while it is told; the walk re-reads the length.
    for (std::size_t i = 0; i < m_observers.size(); ++i)
        if (m_observers[i] != sender) m_observers[i]->Notify(kind);
    // The count includes the sender, although it was not notified.
    return static_cast<int>(m_observers.size());
}

void CScene::UpdateEveryView()
{
    for (std::size_t i = 0; i < m_observers.size(); ++i)
        if (!m_observers[i]->hints.empty()) m_observers[i]->OnUpdate();
}

// Object ranges that follow frame edits.

void CScene::ShiftObjectsFrom(int frame)
{
    // A frame of -1 changes nothing. For frame 3, an object from 3 to 4 moves to 4 to 5, while one
    // from 2 to 5 began earlier and keeps its range.
    if (frame == -1) return;
    for (const auto& o : m_objects) {
        if (o->GetStartFrame() < frame) continue;
        // Invalidated on both sides of the shift, because the object leaves some frames and enters
        // others.
        InvalidateObject(o.get());
        o->ShiftFrames(1);
        InvalidateObject(o.get());
    }
}

// Closes the gap a removed frame leaves. For frame 3, an object from 5 to 8 moves to 4 to 7 and
// one from 3 to 4 is deleted; a longer one that starts at or before frame 3 keeps its range.
void CScene::RemoveFrameObjects(int frame)
{
    for (int i = 0; i < GetObjectCount();) {
        CGraphObj* o = GetObjectAt(i);
        if (o->GetStartFrame() > frame) {
            o->ShiftFrames(-1);
            InvalidateObject(o);
        } else if (o->GetStartFrame() == frame && o->GetEndFrame() == frame + 1) {
            DeleteObjectAt(i);
            SetModifiedFlag(TRUE);
            continue;
        }
        ++i;
    }
}

// Objects one frame long travel with their frame. Moving frame 1 to 3 takes the object at 1 to 3,
// and those at 2 and 3 to 1 and 2. Longer objects keep their range, but are redrawn if they start
// among the frames passed over.
void CScene::MoveFrameObjects(int a, int b)
{
    for (const auto& o : m_objects) {
        const int s = o->GetStartFrame();
        const int e = o->GetEndFrame();
        if (s == a && e == a + 1) {
            o->ShiftFrames(b - a);
            InvalidateObject(o.get());
        } else if (a < s && s <= b) {
            if (e == s + 1) o->ShiftFrames(-1);
            InvalidateObject(o.get());
        } else if (b <= s && s < a) {
            if (e == s + 1) o->ShiftFrames(1);
            InvalidateObject(o.get());
        }
    }
}

void CScene::CollectVanishingObjects(std::vector<int>& indices) const
{
    if (!m_frameList) return;
    for (int i = 0; i < GetObjectCount(); ++i)
        if (m_frameList->IsObjectInSelectedFrames(GetObjectAt(i))) indices.push_back(i);
}

void CScene::CollectObjectsAfterFrame(int frame, std::vector<int>& indices) const
{
    for (int i = 0; i < GetObjectCount(); ++i) {
        const CGraphObj* o = GetObjectAt(i);
        // Leaves out what CollectVanishingObjects gathers by the same test, so with the same frame
        // selection no index lands in both lists.
        if (o->GetStartFrame() > frame && !(m_frameList && m_frameList->IsObjectInSelectedFrames(o)))
            indices.push_back(i);
    }
}

// Copies the objects that start at frame from by writing each to memory and reading it back; one
// that began earlier and merely reaches into the frame is not copied.
void CScene::DuplicateFrameObjects(int to, int from)
{
    std::vector<std::unique_ptr<CGraphObj>> clones;
    CObjectReadScope reading;
    for (const auto& o : m_objects) {
        if (o->GetStartFrame() != from) continue;
        CMemFile file;
        try {
            {
                CArchive out(&file, CArchive::store, 4096);
                WriteObjectEntry(out, *o);
                // Closing flushes the archive's buffer into the memory file; without it the reader
                // below could find an incomplete record.
                out.Close();
            }
            file.Seek(0, CFile::begin);
            CArchive in(&file, CArchive::load, 4096);
            std::unique_ptr<CGraphObj> clone = ReadObjectEntry(in);
            // Going from frame 4 to 7 shifts by 3, so a copy of an object from 4 to 6 runs from 7
            // to 9.
            clone->ShiftFrames(to - from);
            clones.push_back(std::move(clone));
        } catch (const CException&) {
            // An object that cannot be rebuilt from its record is not copied.
        }
    }
    // Added after the walk, since growing m_objects inside it would invalidate the loop's
    // iterators. The copies land on top in their old relative order.
    for (auto& c : clones) AddObject(std::move(c));
}
