// The drawing tools in the running program on a real X server, under real pointer and key input:
// the program starts through its own start-up, xdotool drags a rectangle, an ellipse, a star in
// two drags, types 7 into the star page's "Edge Count" and drags a second star, clicks a curve
// ended by a double click and draws a free-hand shape. The canvas is grabbed before and after,
// and the main window with the shapes, the palette and the star page is saved. At the end the bar
// between the editor and the frame bar is dragged up and the window resized.
//
//     tools_draw_demo <folder>
//
// It writes <folder>/log.txt ("key values..." lines), <folder>/draw.png (the screen) and
// <folder>/canvas.png (the canvas window).

#include "model/GraphObj.h"
#include "model/Scene.h"
#include "geometry/AffineMatrix.h"
#include "geometry/ShapeSet.h"
#include "panels/StarPage.h"
#include "platform/Folders.h"
#include "platform/Messages.h"
#include "platform/ModalScript.h"
#include "platform/Wnd.h"
#include "platform/tests/ChildProcess.h"
#include "shell/MainFrm.h"
#include "panels/PaneSplitterWnd.h"
#include "shell/SceneWnd.h"
#include "shell/SkarvelView.h"
#include "shell/VexaloomApp.h"
#include "geometry/ViewTransform.h"
#include "geometry/CanvasWindow.h"
#include "tools/Tool.h"
#include "tools/ToolManager.h"
#include "tools/tests/DrawScript.h"
#include "shell/tests/ProgramRun.h"

#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTimer>
#include <QPixmap>
#include <QScreen>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace {

using namespace child_process;

std::string g_xdotool;

// Runs one xdotool command line while the program goes on handling its events (a drag's capture
// loop runs inside this pump), then lets the last events arrive.
bool Xdo(const std::vector<std::string>& args)
{
    std::vector<std::string> all = {g_xdotool};
    all.insert(all.end(), args.begin(), args.end());
    const pid_t pid = Spawn(all, {});
    if (pid <= 0) return false;
    int status = 0;
    bool ended = false;
    PumpUntil([&] { return ended = ::waitpid(pid, &status, WNOHANG) == pid; }, 30000);
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    PumpUntil([] { return false; }, 300);
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string Num(long v) { return std::to_string(v); }

// A scene point (project pixels) on the screen.
POINT ToScreen(int x, int y)
{
    CAffineMatrix m;
    GetViewTransform().GetMatrix(m);
    const CFPoint v = m.MapPointValue(CFPoint(static_cast<float>(x), static_cast<float>(y)));
    POINT p{static_cast<LONG>(v.x + 0.5f), static_cast<LONG>(v.y + 0.5f)};
    GetCanvasWnd()->ClientToScreen(&p);
    return p;
}

// "mousemove x y" words for a scene point.
std::vector<std::string> MoveTo(int x, int y)
{
    const POINT p = ToScreen(x, y);
    return {"mousemove", Num(p.x), Num(p.y), "sleep", "0.06"};
}

// A press at the first point, moves through the others with the button down, the release at the
// last one.
std::vector<std::string> DragWords(const std::vector<POINT>& points)
{
    std::vector<std::string> words = MoveTo(points.front().x, points.front().y);
    for (const char* w : {"mousedown", "1", "sleep", "0.1"}) words.push_back(w);
    for (size_t i = 1; i < points.size(); ++i) {
        const auto move = MoveTo(points[i].x, points[i].y);
        words.insert(words.end(), move.begin(), move.end());
    }
    for (const char* w : {"sleep", "0.1", "mouseup", "1", "sleep", "0.1"}) words.push_back(w);
    return words;
}

// Sees every pointer move the toolkit delivers to the program.
class CMoveWatch : public QObject {
public:
    QPoint m_last{-1, -1};

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseMove) m_last = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        return QObject::eventFilter(watched, event);
    }
};

// A press at the first point, moves through the others, the release at the last one, like
// DragWords; but each move is sent only once the program has seen the one before. A loaded
// program otherwise takes the moves that queued up meanwhile as one, as every desktop does, and
// a shape drawn through the pointer's samples comes out with fewer of them. The steps run from a
// timer, so they go on inside the tool's own drag loop, which holds the pointer until the release.
bool DragStepwise(const std::vector<POINT>& points)
{
    struct Step {
        std::vector<std::string> words;
        QPoint seen;  // the move the program must have seen before the next step; (-1, -1): none
    };
    std::vector<Step> steps;
    for (size_t i = 0; i < points.size(); ++i) {
        const POINT p = ToScreen(points[i].x, points[i].y);
        // The pointer may already rest on the first point, which then sends no move at all.
        steps.push_back({{g_xdotool, "mousemove", Num(p.x), Num(p.y)}, i == 0 ? QPoint(-1, -1) : QPoint(p.x, p.y)});
        if (i == 0) steps.push_back({{g_xdotool, "mousedown", "1"}, QPoint(-1, -1)});
    }
    steps.push_back({{g_xdotool, "mouseup", "1"}, QPoint(-1, -1)});

    CMoveWatch watch;
    qApp->installEventFilter(&watch);
    size_t next = 0;
    pid_t running = 0;
    bool done = false, failed = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (done) return;
        if (running > 0) {
            int status = 0;
            if (::waitpid(running, &status, WNOHANG) != running) return;
            running = 0;
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                failed = done = true;
                return;
            }
        }
        if (next > 0 && steps[next - 1].seen != QPoint(-1, -1) && watch.m_last != steps[next - 1].seen) return;
        if (next == steps.size()) {
            done = true;
            return;
        }
        running = Spawn(steps[next++].words, {});
        if (running <= 0) failed = done = true;
    });
    timer.start(5);
    PumpUntil([&] { return done; }, 60000);
    timer.stop();
    qApp->removeEventFilter(&watch);
    if (running > 0) {
        ::kill(running, SIGKILL);
        ::waitpid(running, nullptr, 0);
    }
    PumpUntil([] { return false; }, 300);
    return done && !failed;
}

QImage GrabCanvas()
{
    CWnd* canvas = GetCanvasWnd();
    CRect rc;
    canvas->GetClientRect(&rc);
    POINT corner{0, 0};
    canvas->ClientToScreen(&corner);
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->grabWindow(0, corner.x, corner.y, rc.Width(), rc.Height()).toImage().convertToFormat(QImage::Format_RGB32)
                  : QImage();
}

// Of the object's rectangle on the canvas, the thousandths whose pixels changed between the two
// pictures of the canvas.
int ChangedPermille(CGraphObj* object, const QImage& before, const QImage& after)
{
    const RECT r = GetViewTransform().SceneToViewRect(GetObjectSceneBounds(object));
    const int left = std::max<int>(0, r.left), top = std::max<int>(0, r.top);
    const int right = std::min<int>(after.width(), r.right), bottom = std::min<int>(after.height(), r.bottom);
    if (right <= left || bottom <= top || before.size() != after.size()) return 0;
    long changed = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const QRgb a = before.pixel(x, y), b = after.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 60) ++changed;
        }
    return static_cast<int>(changed * 1000 / (static_cast<long>(right - left) * (bottom - top)));
}

int EditorHeight(CMainFrame* frame)
{
    CRect rc;
    if (CWnd* view = frame->GetEditorView()) view->GetWindowRect(&rc);
    return rc.Height();
}

std::string Run(CMainFrame* frame, std::ofstream& log)
{
    if (GetScene().GetToolManager().GetToolCount() == 0) return "no palette";
    CWnd* canvas = GetCanvasWnd();
    if (!canvas || !canvas->GetSafeHwnd()) return "no canvas";
    CRect client;
    canvas->GetClientRect(&client);
    log << "canvas " << client.Width() << " " << client.Height() << "\n";

    // Everything lies inside the 256 x 256 project; each shape has a colour of its own.
    // The "Tool" bar widened by its edge, so that the option pages show whole.
    CRect editor;
    frame->GetEditorView()->GetWindowRect(&editor);
    const std::string middle = Num(editor.top + editor.Height() / 2);
    if (!Xdo({"mousemove", Num(editor.left - 3), middle, "sleep", "0.1", "mousedown", "1", "sleep", "0.1", "mousemove",
              Num(editor.left + 80), middle, "sleep", "0.1", "mousemove", Num(editor.left + 160), middle, "sleep", "0.1",
              "mouseup", "1"}))
        return "tool bar edge drag";
    canvas->GetClientRect(&client);
    log << "narrower " << client.Width() << " " << client.Height() << "\n";
    const QImage before = GrabCanvas();

    PickFaceColour(0xFFE04030u);
    if (!ChooseTool(373)) return "rectangle tool";
    if (!Xdo(DragWords({{16, 16}, {60, 50}, {112, 80}}))) return "rectangle drag";
    PickFaceColour(0xFF30A050u);
    if (!ChooseTool(380)) return "ellipse tool";
    if (!Xdo(DragWords({{136, 16}, {190, 50}, {240, 88}}))) return "ellipse drag";
    // The star takes both drags in one loop: the outer radius, then the inner one.
    if (!ChooseTool(333)) return "star tool";
    auto star = [](int cx, int cy) {
        std::vector<std::string> words = DragWords({{cx - 36, cy}, {cx, cy}, {cx + 36, cy}});
        const auto second = DragWords({{cx, cy + 10}, {cx, cy + 14}, {cx, cy + 17}});
        words.insert(words.end(), second.begin(), second.end());
        return Xdo(words);
    };
    PickFaceColour(0xFF3060E0u);
    if (!star(48, 132)) return "star drags";
    // 7 typed into the page's "Edge Count" field and committed with Enter.
    auto* page = dynamic_cast<CStarPage*>(GetCurrentToolResolved()->GetOptionsPanel());
    CWnd* edges = page ? page->GetDlgItem(static_cast<int>(CStarPage::kEdgeCountId)) : nullptr;
    if (!edges) return "edge count field";
    CRect field;
    edges->GetWindowRect(&field);
    log << "edgefield " << field.left << " " << field.top << " " << field.right << " " << field.bottom << "\n";
    if (!Xdo({"mousemove", Num(field.left + 12), Num((field.top + field.bottom) / 2), "sleep", "0.1", "click", "1"}) ||
        !Xdo({"key", "End", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace"}) || !Xdo({"type", "7"}) ||
        !Xdo({"key", "Return"}))
        return "edge count typing";
    PickFaceColour(0xFFF0C020u);
    if (!star(128, 132)) return "second star drags";
    // A curve of three presses, the last one a double click.
    PickFaceColour(0xFFD040C0u);
    if (!ChooseTool(294)) return "curve tool";
    std::vector<std::string> curve = MoveTo(176, 112);
    for (const char* word : {"click", "1", "sleep", "0.6"}) curve.push_back(word);
    for (const auto& word : MoveTo(244, 150)) curve.push_back(word);
    for (const char* word : {"click", "1", "sleep", "0.6"}) curve.push_back(word);
    for (const auto& word : MoveTo(196, 244)) curve.push_back(word);
    for (const char* word : {"click", "--repeat", "2", "--delay", "80", "1", "sleep", "0.2"}) curve.push_back(word);
    if (!Xdo(curve)) return "curve clicks";
    // A free-hand shape.
    PickFaceColour(0xFF40C0D0u);
    if (!ChooseTool(308)) return "free-hand shape tool";
    if (!DragStepwise({{16, 200}, {30, 180}, {55, 172}, {85, 178}, {110, 196}, {118, 220}, {100, 244}, {66, 250},
                       {34, 244}, {18, 224}}))
        return "free-hand drag";

    // The shapes without their selection handles, and the star page in the options panel.
    GetScene().SelectNone();
    if (!ChooseTool(333)) return "star tool again";
    RedrawCanvas();
    PumpUntil([] { return false; }, 500);
    const QImage after = GrabCanvas();
    after.save(QString::fromStdString(GetUserFolder() + "/canvas.png"));
    if (QScreen* screen = QGuiApplication::primaryScreen())
        screen->grabWindow(0).save(QString::fromStdString(GetUserFolder() + "/draw.png"));
    CScene& scene = GetScene();
    log << "objects " << scene.GetObjectCount() << "\n";
    for (int i = 0; i < scene.GetObjectCount(); ++i) {
        CGraphObj* object = scene.GetObjectAt(i);
        CShapeSet* outline = object->GetOutline();
        const int nodes = outline && outline->GetOutlineCount() > 0 ? outline->GetOutline(0).GetCount() : 0;
        log << "object" << i << " " << object->GetTypeName() << " " << nodes << " " << ChangedPermille(object, before, after)
            << "\n";
    }

    // The bar between the editor and the frame bar, dragged 60 pixels up, stays there when the
    // window is resized.
    CRect lower;
    frame->GetEditorView()->GetWindowRect(&editor);
    CPaneSplitterWnd* splitter = frame->GetMainSplitter();
    CWnd* second = splitter ? splitter->GetView(1, 0) : nullptr;
    if (!second) return "lower pane";
    second->GetWindowRect(&lower);
    const int barY = (editor.bottom + lower.top) / 2, barX = editor.left + editor.Width() / 2;
    const int start = EditorHeight(frame);
    if (!Xdo({"mousemove", Num(barX), Num(barY), "sleep", "0.1", "mousedown", "1", "sleep", "0.1", "mousemove", Num(barX),
              Num(barY - 30), "sleep", "0.1", "mousemove", Num(barX), Num(barY - 60), "sleep", "0.1", "mouseup", "1"}))
        return "bar drag";
    const int dragged = EditorHeight(frame);
    frame->MoveWindow(0, 0, 1240, 980, TRUE);
    PumpUntil([] { return false; }, 500);
    log << "editor " << start << " " << dragged << " " << EditorHeight(frame) << "\n";
    return "none";
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) return 2;
    g_xdotool = FindProgram("xdotool");
    if (g_xdotool.empty()) return 4;
    const std::string folder = argv[1];
    SetFolderOverride(folder);
    std::unique_ptr<CVexaloomApp> app;
    if (!StartProgram(app)) return 3;
    CMainFrame* frame = app->GetMainFrame();
    if (!frame) return 3;
    frame->ShowWindow(SW_SHOWNORMAL);
    frame->MoveWindow(0, 0, 1280, 1000, TRUE);
    PumpUntil([] { return false; }, 1500);

    std::ofstream log(folder + "/log.txt");
    const std::string failure = Run(frame, log);
    log << "failure " << failure << "\n";
    log.close();
    StopProgram(app);
    return 0;
}
