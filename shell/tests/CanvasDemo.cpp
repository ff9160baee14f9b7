// The canvas in the running program on a real X server, driven by real input (xdotool): the
// program starts through its own start-up, two ellipses are put on the canvas, and a user
// selects one (its handle lines must invert what lies under them), nudges it with an arrow key,
// double-clicks it (Edit Attributes picks the ellipse tool), makes a selection area from it
// through the object menu, nudges that outline, undoes both, and goes back to Select through
// the object menu. What happened is written to log.txt, one "key value" a line; the canvas
// before and after the selection is kept as PNG files.
//
//     shell_canvas_demo <folder>

#include "geometry/ObjectTransform.h"
#include "model/Comandmanger.h"
#include "model/Ellipse.h"
#include "model/Scene.h"
#include "paint/SelectionArea.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/Messages.h"
#include "platform/ModalScript.h"
#include "platform/QtBridge.h"
#include "platform/Wnd.h"
#include "shell/SceneWnd.h"
#include "shell/VexaloomApp.h"
#include "tools/GraphHandles.h"
#include "tools/ShapeDrag.h"
#include "tools/Tool.h"
#include "tools/ToolGroup.h"
#include "tools/ToolManager.h"

#include "platform/tests/ChildProcess.h"
#include "shell/tests/ProgramRun.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace child_process;

CVexaloomApp* g_app = nullptr;
std::string g_xdotool;
std::ofstream g_log;

// The program's own message loop: the windows' filters (accelerators, the canvas's arrow keys)
// first, then dispatch, until the condition holds or the time is up.
bool Pump(const std::function<bool()>& until, int timeoutMs)
{
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs);
    for (;;) {
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) return false;
            if (!g_app->PreTranslateMessage(&msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessage(&msg);
            }
        }
        if (until && until()) return true;
        if (GetTickCount64() >= end) return false;
        // The next PeekMessage serves Qt's events as the program's own loop does; Qt's loop run
        // from here would hand the messages out past the filters.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void Settle(int ms) { Pump(nullptr, ms); }

// Runs xdotool with the arguments and serves the program while it works.
void Xdo(const std::vector<std::string>& args)
{
    std::vector<std::string> all = {g_xdotool};
    all.insert(all.end(), args.begin(), args.end());
    const pid_t pid = Spawn(all, {});
    if (pid <= 0) return;
    int status = 0;
    Pump([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 10000);
    Settle(200);
}

std::string At(int v) { return std::to_string(v); }

CSceneWnd* Canvas() { return g_app->GetCanvas(); }

// The centre of an object's box on the screen.
POINT ScreenCentre(CGraphObj* object)
{
    CFPoint c[5];
    object->GetHandles()->GetCorners(c);
    POINT p{static_cast<int>((c[0].x + c[2].x) / 2) + 6, static_cast<int>((c[0].y + c[2].y) / 2) - 4};
    Canvas()->ClientToScreen(&p);
    return p;
}

QImage GrabCanvas()
{
    Canvas()->Redraw();
    Settle(400);
    CRect client;
    Canvas()->GetClientRect(&client);
    POINT origin{0, 0};
    Canvas()->ClientToScreen(&origin);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    return screen->grabWindow(0, origin.x, origin.y, client.Width(), client.Height()).toImage().convertToFormat(
        QImage::Format_RGB32);
}

// The id of the tool that acts: a group's current sub-tool, or the tool itself.
int ActingToolId()
{
    CTool* tool = GetScene().GetToolManager().GetCurrentTool();
    if (auto* group = dynamic_cast<CToolGroup*>(tool))
        if (CTool* sub = group->GetCurrentSubToolPtr()) return sub->GetId();
    return tool ? tool->GetId() : -1;
}

int LastRecordType()
{
    CComandmanger& m = GetComandManager();
    const int n = m.GetUndoCount();
    if (n <= 0) return -1;
    const std::vector<BYTE>& r = m.GetUndoRecord(n - 1);
    return r.size() >= 4 ? static_cast<int>(r[0] | (r[1] << 8) | (r[2] << 16) | (r[3] << 24)) : -1;
}

// A right click on the object, and then a real click on the object menu's entry of that
// caption once the menu is open (the menu runs its own loop, so a timer watches for it).
bool ChooseFromObjectMenu(CGraphObj* object, const QString& caption)
{
    bool clicked = false;
    QTimer watch;
    watch.setInterval(100);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || clicked) return;
        for (QAction* action : menu->actions()) {
            if (action->text().remove('&').trimmed() != caption) continue;
            const QPoint p = menu->mapToGlobal(menu->actionGeometry(action).center());
            clicked = true;
            // Not waited for here: the menu's loop must serve the click.
            Spawn({g_xdotool, "mousemove", At(p.x()), At(p.y()), "click", "1"}, {});
            return;
        }
    });
    watch.start();
    const POINT at = ScreenCentre(object);
    Xdo({"mousemove", At(at.x), At(at.y), "click", "3"});
    Pump([&] { return clicked && !QApplication::activePopupWidget(); }, 8000);
    watch.stop();
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    Settle(300);
    return clicked;
}

std::unique_ptr<CEllipse> Ellipse(int left, int top, int width, int height)
{
    auto e = std::make_unique<CEllipse>();
    const RECT size{0, 0, width, height};
    e->BuildPath(&size);
    e->SetPosition(CFPoint(static_cast<float>(left), static_cast<float>(top)));
    return e;
}

template <class T>
void Log(const char* key, const T& value)
{
    g_log << key << " " << value << "\n";
    g_log.flush();
}

void Run(const std::string& folder)
{
    CScene& scene = GetScene();
    // Room in the undo rings for every step of the run, so that each step's records can be counted.
    scene.GetSystemSet().undoSteps = 32;
    DeleteComandManager();
    // A coloured canvas: neither black nor white is the inverse of it.
    scene.GetProjectSet().fillColor = 0xFF3C78B4u;
    CGraphObj* a = AddCreatedObject(Ellipse(40, 40, 160, 110));
    AddCreatedObject(Ellipse(260, 80, 90, 90));
    scene.SelectNone();
    Settle(300);

    // 1. A click selects the ellipse; its handles invert the canvas under them.
    const QImage before = GrabCanvas();
    const POINT centre = ScreenCentre(a);
    Xdo({"mousemove", At(centre.x), At(centre.y), "click", "1"});
    Pump([&] { return a->IsSelected() != 0; }, 3000);
    Log("selected", a->IsSelected());
    const QImage after = GrabCanvas();
    before.save(QString::fromStdString(folder + "/canvas-before.png"));
    after.save(QString::fromStdString(folder + "/canvas-selected.png"));
    int changed = 0, inverse = 0, black = 0;
    if (before.size() == after.size()) {
        for (int y = 0; y < before.height(); ++y) {
            for (int x = 0; x < before.width(); ++x) {
                const QRgb b = before.pixel(x, y), s = after.pixel(x, y);
                if ((b & 0xFFFFFF) == (s & 0xFFFFFF)) continue;
                ++changed;
                if (std::abs(qRed(s) - (255 - qRed(b))) <= 2 && std::abs(qGreen(s) - (255 - qGreen(b))) <= 2 &&
                    std::abs(qBlue(s) - (255 - qBlue(b))) <= 2)
                    ++inverse;
                if (qRed(s) < 8 && qGreen(s) < 8 && qBlue(s) < 8) ++black;
            }
        }
    }
    Log("handles_changed", changed);
    Log("handles_inverse", inverse);
    Log("handles_black", black);

    // 2. An arrow key moves the selected ellipse by one unit as one undo step.
    Canvas()->SetFocus();
    Settle(100);
    const float x0 = a->GetTransform()->position.x;
    int undo = GetComandManager().GetUndoCount();
    Xdo({"key", "Right"});
    Pump([&] { return a->GetTransform()->position.x != x0; }, 3000);
    Log("nudge_dx", a->GetTransform()->position.x - x0);
    Log("nudge_records", GetComandManager().GetUndoCount() - undo);
    Log("nudge_type", LastRecordType());

    // 3. A double click edits its attributes: the ellipse tool becomes the tool.
    // Both clicks in one burst: the toolkit counts a double click by the X server's time stamps,
    // and a paused xdotool would turn a pause between them into two single clicks.
    Xdo({"mousemove", At(centre.x + 1), At(centre.y), "click", "--repeat", "2", "--delay", "0", "1"});
    Pump([&] { return ActingToolId() != 298; }, 3000);
    Log("attributes_tool", ActingToolId());

    // 4. The object menu makes a selection area from the ellipse: one undo step of its own.
    CSelectionArea& area = scene.GetSelectionArea();
    undo = GetComandManager().GetUndoCount();
    Log("menu_create_area", ChooseFromObjectMenu(a, "Create Selection Area") ? 1 : 0);
    Log("area_empty", area.IsEmpty() ? 1 : 0);
    Log("area_records", GetComandManager().GetUndoCount() - undo);
    Log("area_type", LastRecordType());
    const RECT made = area.GetBoundsRect();

    // 5. An arrow key now moves only the outline, as one undo step.
    Canvas()->SetFocus();
    Settle(100);
    const float x1 = a->GetTransform()->position.x;
    undo = GetComandManager().GetUndoCount();
    Xdo({"key", "Right"});
    Pump([&] { return area.GetBoundsRect().left != made.left; }, 3000);
    Log("outline_dx", area.GetBoundsRect().left - made.left);
    Log("outline_object_dx", a->GetTransform()->position.x - x1);
    Log("outline_records", GetComandManager().GetUndoCount() - undo);
    Log("outline_type", LastRecordType());

    // 6. Ctrl+Z takes the outline back, and again takes the selection area away.
    Xdo({"key", "ctrl+z"});
    Pump([&] { return area.GetBoundsRect().left == made.left; }, 3000);
    Log("undo_outline_back", area.GetBoundsRect().left == made.left && area.GetBoundsRect().top == made.top ? 1 : 0);
    Log("undo_outline_redo_records", GetComandManager().GetRedoCount());
    Xdo({"key", "ctrl+z"});
    Pump([&] { return area.IsEmpty(); }, 3000);
    Log("undo_area_empty", area.IsEmpty() ? 1 : 0);

    // 7. Edit Attributes from the object menu, with the ellipse tool current, goes back to Select.
    Log("menu_attributes", ChooseFromObjectMenu(a, "Edit Attributes") ? 1 : 0);
    Pump([&] { return ActingToolId() == 298; }, 3000);
    Log("attributes_back", ActingToolId());

    if (QScreen* screen = QGuiApplication::primaryScreen())
        screen->grabWindow(0).save(QString::fromStdString(folder + "/program.png"));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) return 2;
    const std::string folder = argv[1];
    g_xdotool = FindProgram("xdotool");
    if (g_xdotool.empty()) return 4;
    SetFolderOverride(folder);
    // Most of the window for the canvas, the frame bar below it.
    {
        std::ofstream profile(GetUserFolder() + "/VLM.ini");
        profile << "[SplitterWnd6]\nPanes_0=-1 640 -1 160\nm_nHiddenRow=-1\nm_nHiddenCol=-1\n";
    }
    std::unique_ptr<CVexaloomApp> app;
    const bool started = StartProgram(app);
    g_app = app.get();
    if (!started) return 3;
    if (app->m_pMainWnd) {
        app->m_pMainWnd->ShowWindow(SW_SHOWNORMAL);
        app->m_pMainWnd->MoveWindow(0, 0, 1280, 1000, TRUE);
        if (QWidget* w = AfxClientWidget(app->m_pMainWnd->GetSafeHwnd())) w->window()->activateWindow();
    }
    Settle(800);
    g_log.open(folder + "/log.txt");
    if (Canvas()) Run(folder);
    Log("done", 1);
    g_log.close();
    StopProgram(app);
    return 0;
}
