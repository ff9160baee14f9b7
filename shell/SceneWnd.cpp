/*
 * Runs the canvas window: it passes mouse and pen input to the current tool, redraws when the
 * scene changes, and carries out the object commands of its context menu. Scene changes arrive
 * through m_observer, which calls Redraw; that works once AttachScene has found a scene and is put
 * off while a redraw hold is active. Commands that edit the scene build one undo record before the
 * change and one after it, or a single record after it, so the order of those steps matters.
 * Commands not handled here are passed on to the main window.
 */
#include "shell/SceneWnd.h"

#include "geometry/AffineMatrix.h"
#include "geometry/CanvasWindow.h"
#include "geometry/GLRenderer.h"
#include "geometry/IdleRender.h"
#include "geometry/ObjectTransform.h"
#include "geometry/RenderFlags.h"
#include "geometry/ViewTransform.h"
#include "media/ImageFile.h"
#include "media/PictureDecodeAhead.h"
#include "model/FrameList.h"
#include "model/GraphObj.h"
#include "model/ModifyObjectComand.h"
#include "model/Scene.h"
#include "model/SelectionAreaComand.h"
#include "model/TransformsComand.h"
#include "model/TweenMarks.h"
#include "model/ZOrderComand.h"
#include "paint/Painter.h"
#include "paint/PainterFilterList.h"
#include "paint/SelectionArea.h"
#include "panels/CanvasHooks.h"
#include "panels/TweenDlg.h"
#include "platform/CmdUI.h"
#include "platform/DC.h"
#include "platform/Menu.h"
#include "platform/Tablet.h"
#include "platform/SystemMemory.h"
#include "platform/WinApp.h"
#include "shell/CanvasHostWnd.h"
#include "shell/CanvasToolPort.h"
#include "shell/RulerSplitter.h"
#include "shell/VexaloomApp.h"
#include "shell/ProjectReplacement.h"
#include "tools/CurveTool.h"
#include "tools/MenuItemList.h"
#include "tools/SelectTool.h"
#include "tools/ToolWindows.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

BEGIN_MESSAGE_MAP(CSceneWnd, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_SETCURSOR()
    ON_WM_RBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_KEYDOWN()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_TIMER()
    ON_WM_DROPFILES()
    ON_MESSAGE(WM_FILTER_PREVIEW_READY, OnFilterPreviewReady)
    ON_COMMAND(1312, OnBringForward)
    ON_COMMAND(1313, OnSendBackward)
    ON_COMMAND(1314, OnBringToFront)
    ON_COMMAND(1315, OnSendToBack)
    ON_COMMAND(32830, OnDeleteSelection)
    ON_COMMAND(32852, OnTweenStart)
    ON_COMMAND(32853, OnTweenEnd)
    ON_COMMAND(32842, OnCreateTween)
    ON_COMMAND(1544, OnAddDecorationToFavorites)
    ON_COMMAND(32841, OnConvertToFigureText)
    ON_UPDATE_COMMAND_UI(32841, OnUpdateConvertToFigureText)
    ON_COMMAND(1732, OnEditDecoration)
    ON_COMMAND(1744, OnCreateSelectionArea)
    ON_COMMAND(33010, OnEditAttributes)
    ON_COMMAND_RANGE(kToolMenuFirstId, kToolMenuLastDispatched, OnToolMenuCommand)
END_MESSAGE_MAP()

namespace {

// Tool ids the canvas knows by number.
constexpr int kSelectTool = 298;
constexpr int kPanTool = 300;
constexpr int kZoomGroup = 302;
constexpr int kDecorationTool = 330;
constexpr int kCurveTool = 294;
constexpr int kMaskGroup = 408;
constexpr int kExtractObjectTool = 323;
constexpr int kFormEffectTool = 376;
constexpr int kPainterEraser = 1163;
constexpr int kTabletTimeoutMs = 100;
constexpr int kMinCanvasSize = 100;

CCanvasTool* CurrentTool() { return GetCanvasToolPort()->GetCurrentTool(); }

// A tool group acts through its current sub-tool; a tool without one, or null, is returned
// unchanged.
CCanvasTool* ResolvedTool(CCanvasTool* tool)
{
    if (tool && tool->GetSubToolCount() > 0)
        if (CCanvasTool* sub = tool->GetCurrentSubTool()) return sub;
    return tool;
}

int ToolId(CCanvasTool* tool) { return tool ? tool->GetId() : 0; }

// Objects of these kinds cannot be turned into a selection area, edited as a decoration or added
// to the favourites: GrayObjectMenu greys those three entries for them.
bool IsRestrictedKind(const std::string& kind)
{
    return kind == "Movie" || kind == "Image" || kind == "Painter" || kind == "Compound" || kind == "Simulate Control";
}

CPoint ToPoint(const CFPoint& p) { return CPoint(static_cast<int>(p.x), static_cast<int>(p.y)); }

// The tools broadcast their changes from the canvas's own observer: every other window hears them.
const bool g_canvasObserverFound = [] {
    // Registered during static initialization, before any canvas exists. A window that is not a
    // CSceneWnd gives null, so the caller gets no observer for it.
    SetCanvasObserverLookup([](CWnd* canvas) -> CSceneObserver* {
        auto* scene = dynamic_cast<CSceneWnd*>(canvas);
        return scene ? &scene->GetObserver() : nullptr;
    });
    return true;
}();

} // namespace

void CCanvasObserver::OnUpdate()
{
    if (m_canvas) m_canvas->Redraw();
}

CSceneWnd::CSceneWnd() = default;

CSceneWnd::~CSceneWnd()
{
    // The observer goes first: nothing may redraw a canvas that is being taken down.
    if (CScene* scene = FindScene(); scene && m_attached) scene->RemoveObserver(&m_observer);
    // Redraw returns at once when this is false, so a paint message that arrives during
    // DestroyWindow no longer reaches the scene.
    m_attached = false;
    if (GetCanvasWnd() == this) SetCanvasWnd(nullptr);
    if (GetSafeHwnd()) DestroyWindow();
}

BOOL CSceneWnd::CreateCanvas(CWnd* parent, UINT id)
{
    if (!Create(IDD_SCENE_WND, parent)) return FALSE;
    if (id) SetDlgCtrlID(static_cast<int>(id));
    // The window is registered only after it was created, and the destructor takes the
    // registration back if it is still this canvas.
    SetCanvasWnd(this);
    AttachScene();
    return TRUE;
}

// May be called again: it does nothing once attached, and without a scene it leaves m_attached
// false so that a later call can still succeed.
void CSceneWnd::AttachScene()
{
    if (m_attached) return;
    if (CScene* scene = FindScene()) {
        m_observer.Attach(scene);
        m_attached = true;
    }
}

BOOL CSceneWnd::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText("Scene");
    return TRUE;
}

BOOL CSceneWnd::PreTranslateMessage(MSG* msg)
{
    // An arrow key aimed at the canvas nudges the selection exactly once per key-down (and once
    // per auto-repeat); it is handled here, so that neither the frame's accelerators nor the
    // ordinary delivery act on it a second time. Other keys go on as usual.
    if (msg && msg->message == WM_KEYDOWN && msg->hwnd == m_hWnd && msg->wParam >= VK_LEFT && msg->wParam <= VK_DOWN) {
        CScene* scene = FindScene();
        if (scene && scene->GetCurrentObject()) {
            // SendMessage runs OnKeyDown before it returns, and TRUE then stops the original
            // message from being dispatched. The four arrow keys have consecutive codes, so the
            // range test above covers exactly them.
            SendMessage(WM_KEYDOWN, msg->wParam, msg->lParam);
            return TRUE;
        }
    }
    return CDialog::PreTranslateMessage(msg);
}

BOOL CSceneWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    if (CDialog::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    CWnd* main = AfxGetMainWnd();
    // Only real commands are forwarded, not update requests or a mere search for a handler. The
    // comparison with this prevents endless recursion when the canvas is itself the main window.
    if (nCode != CN_COMMAND || pHandlerInfo || !main || main == this) return FALSE;
    return main->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CSceneWnd::Redraw()
{
    if (!m_attached || !GetSafeHwnd()) return;
    // During a hold the request is just remembered, however many come in; EndRedrawHold makes up
    // for all of them with one redraw.
    if (m_redrawHolds > 0) {
        m_redrawMissed = true;
        return;
    }
    CScene* scene = FindScene();
    if (!scene || !GetGLRenderer()) return;
    scene->SetCanvasWnd(this);
}

void CSceneWnd::EndRedrawHold()
{
    // Holds are counted, so they may be nested: with two open, the first call only lowers the
    // count to 1 and the second redraws, if a redraw was missed. The exchange clears the mark for
    // the next hold, and a call without an open hold does nothing.
    if (m_redrawHolds > 0 && --m_redrawHolds == 0 && std::exchange(m_redrawMissed, false)) Redraw();
}

void CSceneWnd::OnPaint()
{
    {
        // Constructing and destroying the paint DC marks the window as painted; without it Windows
        // would keep sending WM_PAINT. The block closes the DC before Redraw starts drawing.
        CPaintDC dc(this);
    }
    Redraw();
}

void CSceneWnd::OnSize(UINT, int cx, int cy)
{
    const int screenWidth = DisplayWidth > 0 ? DisplayWidth : GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = DisplayHeight > 0 ? DisplayHeight : GetSystemMetrics(SM_CYSCREEN);
    // On a screen 1920 wide, a width of 2500 becomes 1920 and one of 40 becomes 100. The inner max
    // keeps the upper bound from falling below the lower one, which std::clamp does not allow.
    const int width = std::clamp(cx, kMinCanvasSize, std::max(kMinCanvasSize, screenWidth));
    const int height = std::clamp(cy, kMinCanvasSize, std::max(kMinCanvasSize, screenHeight));
    Default();
    if (CGLRenderer* renderer = GetGLRenderer()) {
        renderer->SetCanvasClientSize(width, height);
        // The frame is restarted only if the renderer is currently drawing to this canvas, so a
        // resize here does not disturb another target.
        if (renderer->canvas == this) renderer->BeginFrame(width, height, -1, -1, 0);
    }
    UpdateCanvasScrollBars(this, 1);
}

void CSceneWnd::OnLButtonDown(UINT flags, CPoint point)
{
    // Idle rendering and the moving selection outline pause while the tool handles the press. Both
    // are switched on again at the end, so an early return added in between would leave them off.
    SetIdleRendering(0);
    CSelectionArea::SetAnimate(0);
    CScene* scene = FindScene();
    CCanvasTool* tool = CurrentTool();
    bool dispatched = false;
    CTablet* tablet = scene ? scene->GetTablet() : nullptr;
    CTabletSample sample;
    // Waits up to 100 ms for a pen packet that belongs to this press. If none comes, the press is
    // treated as an ordinary mouse click.
    if (tablet && tablet->WaitPacket(sample, kTabletTimeoutMs)) {
        // Set even when no tool takes the packet, so that the same press is not delivered a second
        // time as a mouse click.
        dispatched = true;
        if (sample.cursor == 2) {
            // The pen's eraser end erases whatever tool is current.
            if (CCanvasTool* eraser = GetCanvasToolPort()->FindTool(kPainterEraser)) {
                eraser->OnSetCursor(this, &point);
                eraser->OnPenAltDown(flags, &point);
            }
        } else if (sample.buttons == 2) {
            // The barrel button alone pans.
            if (CCanvasTool* pan = GetCanvasToolPort()->FindTool(kPanTool)) pan->OnPenAltDown(flags, &point);
        } else if (tool) {
            tool->OnPenDown(flags, &point, std::clamp(sample.pressure, 0.0f, 1.0f));
        }
    }
    if (!dispatched && tool) tool->OnLButtonDown(flags, &point);
    // The tool's drag loop has ended; the window may be gone if the tool closed the program.
    if (GetSafeHwnd()) SetFocus();
    CSelectionArea::SetAnimate(1);
    SetIdleRendering(1);
}

void CSceneWnd::OnLButtonUp(UINT, CPoint)
{
    CScene* scene = FindScene();
    // The brush cursor is updated here only when no painter is selected, and the canvas is redrawn
    // only if that update reports a change.
    if (scene && !GetSelectedPainter() && scene->UpdateBrushCursor(1)) Redraw();
    Default();
}

void CSceneWnd::OnMouseMove(UINT, CPoint point)
{
    Default();
    if (CCanvasTool* tool = CurrentTool()) tool->OnMouseMove(this, &point);
}

BOOL CSceneWnd::OnSetCursor(CWnd* wnd, UINT, UINT)
{
    CWnd* target = wnd ? wnd : this;
    POINT cursor{};
    GetCursorPos(&cursor);
    target->ScreenToClient(&cursor);
    CRect client;
    GetClientRect(&client);
    // While a context menu is open the pointer is an arrow, whatever the tool would show.
    if (m_menuOpen || !client.PtInRect(cursor)) {
        ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
        return static_cast<BOOL>(Default());
    }
    if (CCanvasTool* tool = CurrentTool()) {
        CPoint point(cursor.x, cursor.y);
        // A result other than zero means the tool dealt with the cursor; zero leaves it to the
        // default handling.
        if (const BOOL result = tool->OnSetCursor(target, &point)) return result;
    }
    return static_cast<BOOL>(Default());
}

// Used both to show the tool's menu and to run the chosen entry, so both look at the same sub-tool
// as long as the selection of tools has not changed.
CCanvasTool* CSceneWnd::MenuTool() const { return ResolvedTool(CurrentTool()); }

// The tool's own menu comes first. The object menu appears only if the tool offers no entries and
// the click hits the selection; if that fails too, the click gets the default handling.
void CSceneWnd::OnRButtonDown(UINT, CPoint point)
{
    if (CCanvasTool* tool = MenuTool()) {
        // Set before the entries are requested, so that the tool can make them depend on the place
        // that was clicked.
        tool->SetMenuPoint(point);
        CMenuItemList items;
        tool->GetMenuItems(&items);
        if (items.GetSize() > 0) {
            CMenu menu;
            BuildToolMenu(menu, items);
            POINT screen{};
            GetCursorPos(&screen);
            // OnSetCursor reads this flag while TrackPopupMenu runs its own message loop, so it
            // must be cleared as soon as the menu closes.
            m_menuOpen = 1;
            menu.TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y, this);
            m_menuOpen = 0;
            menu.DestroyMenu();
            return;
        }
    }
    CScene* scene = FindScene();
    CSceneHitRecord hit;
    if (scene && scene->HitTestSelection(point, hit)) {
        CMenu menu;
        if (menu.LoadMenu(IDR_OBJECT_MENU)) {
            // A menu loaded from the resources is a menu bar, which cannot pop up itself; its
            // first submenu is shown instead. Destroying the bar destroys the submenu with it.
            if (CMenu* popup = menu.GetSubMenu(0)) {
                POINT screen{};
                GetCursorPos(&screen);
                m_menuOpen = 1;
                GrayObjectMenu(popup);
                popup->TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y, this);
                m_menuOpen = 0;
            }
            menu.DestroyMenu();
        }
    }
    if (GetSafeHwnd()) Default();
}

// Tells whether the current tool rules out editing an object's attributes. The mask group does so
// only while its extract tool is the current sub-tool; with no tool the id is 0 and nothing is
// blocked.
bool CSceneWnd::IsEditAttributesBlocked() const
{
    CCanvasTool* tool = CurrentTool();
    const int id = ToolId(tool);
    if (id == kZoomGroup || id == kFormEffectTool) return true;
    if (id == kMaskGroup && tool->GetSubToolCount() > 0 && ToolId(tool->GetCurrentSubTool()) == kExtractObjectTool)
        return true;
    switch (id) {
    case 312: case 326: case 331: case 1162: case 1164: case 1166: return true;
    default: return false;
    }
}

void CSceneWnd::GrayObjectMenu(CMenu* popup)
{
    CScene* scene = FindScene();
    CGraphObj* object = scene ? scene->GetCurrentObject() : nullptr;
    const std::string kind = object ? object->GetTypeName() : std::string();
    // Index 0 is the back of the stack and count - 1 the front. With three objects and the back
    // one current, the two backward entries are grey and the two forward ones enabled; a single
    // object greys all four.
    const int index = object ? scene->IndexOfObject(object) : -1;
    const int count = scene ? scene->GetObjectCount() : 0;
    const bool selectionEmpty = !scene || scene->GetSelectionArea().IsEmpty();
    const bool canTween = scene && scene->CanTween();
    auto gray = [popup](UINT id, bool grayed) { popup->EnableMenuItem(id, MF_BYCOMMAND | (grayed ? MF_GRAYED : MF_ENABLED)); };
    gray(1313, !object || index <= 0);
    gray(1315, !object || index <= 0);
    gray(1312, !object || index >= count - 1);
    gray(1314, !object || index >= count - 1);
    gray(33010, !object || IsEditAttributesBlocked());
    gray(32841, !object || kind != "Text");
    gray(1744, !object || IsRestrictedKind(kind));
    gray(1732, !object || IsRestrictedKind(kind));
    gray(1544, !object || IsRestrictedKind(kind));
    gray(32829, !object || kind != "Painter");
    gray(32842, !canTween);
    gray(32839, !object || kind == "Movie" || kind == "Painter");
    gray(32844, !object || kind != "Painter" || selectionEmpty);
    for (UINT id : {32830u, 32831u, 57635u, 57634u}) gray(id, !object);
}

void CSceneWnd::OnLButtonDblClk(UINT flags, CPoint)
{
    // Shift is taken from the message's flags, so it is the state at the moment of the click.
    EditAttributes((flags & MK_SHIFT) != 0);
    Default();
}

void CSceneWnd::OnKeyDown(UINT key, UINT, UINT)
{
    CScene* scene = FindScene();
    if (!scene || !scene->GetCurrentObject()) return;
    switch (key) {
    case VK_LEFT: NudgeSelection(-1, 0); break;
    case VK_RIGHT: NudgeSelection(1, 0); break;
    case VK_UP: NudgeSelection(0, -1); break;
    case VK_DOWN: NudgeSelection(0, 1); break;
    default: break;
    }
    Default();
}

// Moves by one step in one of three ways. Without a selection area all selected objects move; with
// one, a current painter moves its outline and pixels together, and for any other object just the
// outline moves.
void CSceneWnd::NudgeSelection(int dx, int dy)
{
    CScene& scene = GetScene();
    CGraphObj* current = scene.GetCurrentObject();
    if (!current) return;
    CSelectionArea& area = scene.GetSelectionArea();
    if (area.IsEmpty()) {
        std::vector<int> indices;
        for (int i = 0; i < scene.GetObjectCount(); ++i)
            if (scene.GetObjectAt(i)->IsSelected()) indices.push_back(i);
        // Built before the loop changes a position; its counterpart with flag 1 follows after the
        // last change. Both get the same index list, so no object may be added or reordered in
        // between.
        CTransformsComand before(indices, 0);
        const int frame = scene.GetCurFrame();
        for (int i : indices) {
            CGraphObj* object = scene.GetObjectAt(i);
            if (CObjectTransform* transform = object->GetTransform()) {
                transform->position.x += static_cast<float>(dx);
                transform->position.y += static_cast<float>(dy);
            }
            object->SetFrame(frame, 1);
            // The object's frames were made with the old position, so they are invalidated after
            // the move.
            if (CFrameList* frames = scene.GetFrameList()) frames->InvalidateObjectFrames(object);
        }
        Redraw();
        m_observer.UpdateOthers(ChangeKind::Selection);
        // Every selected object has moved, but the status display shows the rectangle of the
        // current one.
        ShowObjectRectInStatus(current);
        CTransformsComand after(indices, 1);
        return;
    }
    // A selection area: its outline moves; a painter moves the pixels under it along.
    CSelectionArea::SetAnimate(0);
    if (current->GetTypeName() == "Painter") {
        auto* painter = dynamic_cast<CPainter*>(current);
        CObjectTransform* transform = current->GetTransform();
        if (!painter || !transform) return;
        CModifyObjectComand before(current, 0, 0);
        // The position is cut to whole units before the step is added: x = 10.7 with a step of 1
        // gives 10 and 11. Both points then go through the view matrix, because the move is given
        // in view points.
        const CFPoint p(static_cast<float>(static_cast<int>(transform->position.x)),
                        static_cast<float>(static_cast<int>(transform->position.y)));
        const CFPoint q(p.x + static_cast<float>(dx), p.y + static_cast<float>(dy));
        CAffineMatrix toView;
        GetViewTransform().GetMatrix(toView);
        const CPoint from = ToPoint(toView.MapPointValue(p));
        const CPoint to = ToPoint(toView.MapPointValue(q));
        area.Move(from, to);
        painter->MoveFloatingSelection(from, to);
        // The mask is built from the outline, so this has to come after the move.
        area.BuildMask(0);
        current->Invalidate(1);
        m_observer.UpdateOthers(ChangeKind::ObjectAttributes);
        CModifyObjectComand after(current, 1, 0);
        return;
    }
    { CSelectionAreaComand before(0); }
    // The step is passed on unscaled here: Right gives (0, 0) to (1, 0) at any zoom. The undo
    // records before and after stand in blocks of their own, so each is finished before the next
    // step begins.
    area.Move(POINT{0, 0}, POINT{dx, dy});
    area.BuildMask(0);
    { CSelectionAreaComand after(1); }
    Redraw();
}

void CSceneWnd::ScrollCanvas(int bar, UINT code, int position)
{
    SCROLLINFO info;
    GetScrollInfo(bar, &info, SIF_ALL);
    int pos = info.nPos;
    switch (code) {
    case SB_LINEUP: pos -= 1; break;
    case SB_LINEDOWN: pos += 1; break;
    case SB_PAGEUP: pos -= static_cast<int>(info.nPage); break;
    case SB_PAGEDOWN: pos += static_cast<int>(info.nPage); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: pos = position; break;
    case SB_TOP: pos = 0; break;
    case SB_BOTTOM: pos = info.nMax; break;
    default: break;
    }
    // The last position is the range less one page: with nMax 1000 and nPage 300, a page down from
    // 600 stops at 700 instead of 900. If the page is larger than the range, the position is 0.
    pos = std::clamp(pos, 0, std::max(0, info.nMax - static_cast<int>(info.nPage)));
    SetScrollPos(bar, pos, TRUE);
    CViewTransform& view = GetViewTransform();
    const CFPoint origin = view.GetOrigin();
    const float zoom = view.GetZoom();
    // Just the axis of the moved bar is replaced below. At zoom 1 the origin term vanishes and the
    // offset is -pos; with origin 100, zoom 2 and position 30 it is 100 - 30 = 70.
    CFPoint offset = view.GetOffset();
    if (bar == SB_HORZ)
        offset.x = -(origin.x * (1.0f - zoom)) - static_cast<float>(pos);
    else
        offset.y = -(origin.y * (1.0f - zoom)) - static_cast<float>(pos);
    view.SetOffset(offset);
    // The selection handles, the navigator and the rulers all depend on the offset, so they are
    // refreshed after SetOffset. The canvas itself is redrawn by the callers.
    if (CScene* scene = FindScene()) scene->SetupSelectionHandles();
    if (const auto& refresh = GetCanvasHooks().refreshNavigator) refresh();
    if (CRulerSplitter* splitter = GetRulerSplitter()) {
        splitter->UpdateRulers(2, 0, 0);
        splitter->UpdateRulers(1, 0, 0);
    }
}

void CSceneWnd::OnHScroll(UINT code, UINT position, CScrollBar*)
{
    // The position is a signed 16-bit number in an unsigned parameter. Without the cast to short,
    // -1 would arrive as 65535 and jump to the end; with it, ScrollCanvas limits it to 0.
    ScrollCanvas(SB_HORZ, code, static_cast<int>(static_cast<short>(position)));
    Redraw();
    Default();
}

void CSceneWnd::OnVScroll(UINT code, UINT position, CScrollBar*)
{
    ScrollCanvas(SB_VERT, code, static_cast<int>(static_cast<short>(position)));
    Redraw();
    Default();
}

void CSceneWnd::OnTimer(UINT_PTR)
{
    // The selection outline's marching ants, while the user is not dragging on the canvas.
    if (GetFocus() != this || GetAsyncKeyState(VK_LBUTTON) < 0) return;
    POINT cursor{};
    GetCursorPos(&cursor);
    // The outline moves only while the pointer is over this very window and the canvas has the
    // focus, so a canvas in the background costs no redraws.
    if (CWnd::WindowFromPoint(cursor) != this) return;
    CScene* scene = FindScene();
    CGLRenderer* renderer = GetGLRenderer();
    if (!scene || !renderer || renderer->GetTarget() != 0) return;
    if (!CSelectionArea::GetAnimate() || scene->GetSelectionArea().IsEmpty()) return;
    Redraw();
}

// Inserts dropped pictures as frames, in the order of the drop, until a file comes that is not an
// image; that one is opened as a project and the rest are ignored.
void CSceneWnd::OnDropFiles(HDROP drop)
{
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    const UINT count = DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0);
    auto nameAt = [drop](UINT i) {
        char name[261] = {};
        DragQueryFile(drop, i, name, sizeof(name));
        return std::string(name);
    };
    auto isPicture = [](const std::string& path) {
        const int type = GetImageTypeFromExt(path);
        // GIF files come in through the GIF import, which reads them its own way.
        return !path.empty() && type != -1 && type != 0 && type != 1;
    };
    // The pictures of a many-file drop are decoded on the frame pool while the frames take the
    // ones before them.
    std::vector<int> pictureIndex(count, -1);
    std::vector<std::string> pictures;
    for (UINT i = 0; i < count; ++i)
        if (const std::string p = nameAt(i); isPicture(p)) {
            // Files that are not decoded ahead keep -1. A picture, a GIF and another picture give
            // 0, -1 and 1, so the numbers follow the picture list and not the drop list.
            pictureIndex[i] = static_cast<int>(pictures.size());
            pictures.push_back(p);
        }
    // The canvas is drawn once, when the pictures are in: drawn after every picture (the scene
    // and a texture of the picture, for a frame shown a moment), it took most of the drop's
    // time. The strip still shows each picture as it comes in.
    auto endHold = [](CSceneWnd* canvas) { canvas->EndRedrawHold(); };
    // Serves as a guard: the deleter ends the hold on reset or when the function is left. While
    // the pointer is null, as for a single picture, nothing is ended.
    std::unique_ptr<CSceneWnd, decltype(endHold)> hold(nullptr, endHold);
    std::unique_ptr<CPictureDecodeAhead> ahead;
    if (pictures.size() > 1) {
        // The list is moved into the decoder and must not be read afterwards; pictureIndex is all
        // the loop below needs.
        ahead = std::make_unique<CPictureDecodeAhead>(std::move(pictures), kPictureDecodeAheadBytes);
        HoldRedraw();
        hold.reset(this);
    }
    for (UINT i = 0; i < count; ++i) {
        const std::string path = nameAt(i);
        const int type = GetImageTypeFromExt(path);
        if (!path.empty() && type != -1 && type != 0) {
            CScene* scene = FindScene();
            // The current frame is read again for every file, so each picture goes in after the
            // frame that is current by then.
            const int frame = scene ? scene->GetCurFrame() : 0;
            if (ahead) ahead->Before(pictureIndex[i]);
            if (const auto& insert = GetCanvasHooks().insertImageFrames) insert(frame + 1, path);
            if (ahead) ahead->After(pictureIndex[i]);
            // The picture decoded ahead for this frame has been copied and let go.
            ReturnFreedMemory();
            continue;
        }
        // Anything else opens as a project (or whatever File > Open makes of it), and ends the drop.
        ahead.reset();
        hold.reset();
        OpenReplacingProject(ReplacingRoad::Drop, path);
        break;
    }
    // The decoder goes first, so that its memory can be returned before the canvas is drawn.
    // DragFinish comes last because it frees the handle that nameAt reads from.
    ahead.reset();
    ReturnFreedMemory();
    hold.reset();
    DragFinish(drop);
}

LRESULT CSceneWnd::OnFilterPreviewReady(WPARAM dialog, LPARAM)
{
    const auto& stopped = GetCanvasHooks().isFilterPreviewStopped;
    // Until the filter framework runs preview workers, none can be running.
    if (!stopped || stopped()) return 0;
    if (dialog)
        if (const auto& apply = GetCanvasHooks().applyFilterPreview) apply(reinterpret_cast<void*>(dialog));
    Redraw();
    return 0;
}

void CSceneWnd::ZOrder(int move)
{
    CScene* scene = FindScene();
    CGraphObj* object = scene ? scene->GetCurrentObject() : nullptr;
    if (!object) return;
    // Taken before the move, since the undo record needs both the old and the new index.
    const int oldIndex = scene->IndexOfObject(object);
    switch (move) {
    case 0: scene->BringForward(object); break;
    case 1: scene->SendBackward(object); break;
    case 2: scene->BringToFront(object); break;
    // 3 ends here, as does any value other than 0, 1 and 2.
    default: scene->SendToBack(object); break;
    }
    const int newIndex = scene->IndexOfObject(object);
    CZOrderComand record(oldIndex, newIndex, move);
    if (move == 1) {
        m_observer.UpdateOthers(ChangeKind::ObjectAttributes);
        Redraw();
    } else {
        Redraw();
        m_observer.UpdateOthers(ChangeKind::ObjectAttributes);
    }
    SetFocus();
}

void CSceneWnd::OnBringForward() { ZOrder(0); }
void CSceneWnd::OnSendBackward() { ZOrder(1); }
void CSceneWnd::OnBringToFront() { ZOrder(2); }
void CSceneWnd::OnSendToBack() { ZOrder(3); }

void CSceneWnd::OnDeleteSelection()
{
    DeleteSelection(0);
}

// end is 0 for the start mark and 1 for the end mark of a tween.
void CSceneWnd::TweenMark(int end)
{
    CScene* scene = FindScene();
    CGraphObj* object = scene ? scene->GetCurrentObject() : nullptr;
    SetTweenMark(object, end);
    Redraw();
    m_observer.UpdateOthers(ChangeKind::ObjectAttributes);
}

void CSceneWnd::OnTweenStart() { TweenMark(0); }
void CSceneWnd::OnTweenEnd() { TweenMark(1); }

void CSceneWnd::OnCreateTween()
{
    CScene* scene = FindScene();
    if (scene && scene->CanTween()) {
        CVexaloomApp* app = GetVexaloomApp();
        CTweenDlg dialog(app ? app->m_pMainWnd : nullptr);
        dialog.DoModal();
    }
    // Runs whether the dialog was confirmed, cancelled or not opened at all.
    Redraw();
}

void CSceneWnd::OnAddDecorationToFavorites()
{
    if (const auto& add = GetCanvasHooks().addDecorationToFavorites) add();
}

void CSceneWnd::OnConvertToFigureText()
{
    CScene* scene = FindScene();
    CGraphObj* object = scene ? scene->GetCurrentObject() : nullptr;
    if (!object) return;
    // The kind is checked again because the command can arrive without the menu entry having been
    // greyed first.
    if (object->GetTypeName() == "Text") scene->ConvertToFigureText(object);
}

void CSceneWnd::OnUpdateConvertToFigureText(CCmdUI* ui)
{
    CScene* scene = FindScene();
    CGraphObj* object = scene ? scene->GetCurrentObject() : nullptr;
    ui->Enable(object && object->GetTypeName() == "Text");
}

void CSceneWnd::OnEditDecoration()
{
    GetCanvasToolPort()->SelectToolById(kDecorationTool);
}

void CSceneWnd::OnCreateSelectionArea()
{
    CScene* scene = FindScene();
    CGraphObj* object = scene ? scene->GetCurrentObject() : nullptr;
    if (!object) return;
    { CSelectionAreaComand before(0); }
    CSelectionArea& area = scene->GetSelectionArea();
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    // With Shift the object's outline joins the selection there was.
    if (shift) area.SaveForRestore();
    area.SetFromObject(object);
    if (shift) area.MergeWithSaved();
    area.BuildMask(1);
    Redraw();
    { CSelectionAreaComand after(1); }
}

void CSceneWnd::OnEditAttributes() { EditAttributes(GetKeyState(VK_SHIFT) < 0); }

// Picks the tool that edits the current object's kind. With Shift it switches between the mask
// tool and the select tool instead, whatever the kind.
void CSceneWnd::EditAttributes(bool shift)
{
    CScene* scene = FindScene();
    CGraphObj* object = scene ? scene->GetCurrentObject() : nullptr;
    if (!object || IsEditAttributesBlocked()) return;
    CCanvasToolPort* port = GetCanvasToolPort();
    if (shift) {
        CCanvasTool* tool = CurrentTool();
        // The group and its current sub-tool must both carry the mask id; with another sub-tool of
        // the group, Shift first brings up the mask tool.
        const bool maskShowing = ToolId(tool) == kMaskGroup && tool->GetSubToolCount() > 0 &&
                                 ToolId(tool->GetCurrentSubTool()) == kMaskGroup;
        port->SelectToolById(maskShowing ? kSelectTool : kMaskGroup);
        return;
    }
    static const struct {
        const char* kind;
        int tool;
    } kEditTools[] = {{"Curver", kCurveTool}, {"Text", 305},           {"Figure Text", 329}, {"Painter", 1806},
                      {"Simulate Control", 321}, {"Elipse", 380}, {"star", 333},        {"Image", 345},
                      {"Movie", 412}};
    const std::string& kind = object->GetTypeName();
    if (kind == "Compound") {
        port->SelectToolById(kSelectTool);
        return;
    }
    // A kind that is not in the table leaves the current tool as it is.
    for (const auto& row : kEditTools) {
        if (kind != row.kind) continue;
        // A tool that is not built into this program changes nothing.
        if (!port->FindTool(row.tool)) return;
        ToggleEditTool(row.tool);
        if (row.tool == kCurveTool)
            SetCurvePenMode(1);
        return;
    }
}

// A second call with the same tool leads back to the select tool: for a text object the first
// double-click selects 305 and the next one 298. A tool also counts as current when it is the
// sub-tool of a group.
void CSceneWnd::ToggleEditTool(int toolId)
{
    CCanvasTool* tool = CurrentTool();
    const bool current = ToolId(tool) == toolId ||
                         (tool && tool->GetSubToolCount() > 0 && ToolId(tool->GetCurrentSubTool()) == toolId);
    GetCanvasToolPort()->SelectToolById(current ? kSelectTool : toolId);
}

// The menu is gone by now, so the entries are requested again and the id's distance from
// kToolMenuFirstId is the index. This relies on the tool giving the same entries in the same order
// as when the menu was shown.
void CSceneWnd::OnToolMenuCommand(UINT id)
{
    CCanvasTool* tool = MenuTool();
    if (!tool) return;
    CMenuItemList items;
    tool->GetMenuItems(&items);
    const int k = static_cast<int>(id - kToolMenuFirstId);
    if (k < 0 || k >= items.GetSize()) return;
    const CMenuItem& item = items[k];
    // An entry without a caption or without an action is ignored. The list lives until the
    // function returns, so the entry stays valid while its action runs.
    if (!item.caption.empty() && item.onCommand) item.onCommand();
}
