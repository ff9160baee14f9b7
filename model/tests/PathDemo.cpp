// The editable path on a real X server: a stand-in canvas painted by the scene, the tween dialog
// beside it, and a segment of a path bent by posted mouse messages inside one edit step. When the
// step publishes the rubber-band path, the canvas repaints with it and the screen is grabbed.
//
//     model_path_demo <folder>
//
// It writes <folder>/path.png and <folder>/log.txt (the canvas's screen rectangle and the bent
// handles).

#include "geometry/EditablePath.h"
#include "geometry/GLRenderer.h"
#include "geometry/PathEditSnapshot.h"
#include "model/Scene.h"
#include "model/tests/DemoCanvas.h"
#include "panels/TweenDlg.h"
#include "panels/CustomControls.h"
#include "platform/DC.h"
#include "platform/Folders.h"
#include "platform/MessageMap.h"
#include "platform/Messages.h"
#include "platform/Wnd.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <fstream>
#include <string>

namespace {

std::string g_folder;
int g_grabs = 0;


DemoCanvas* g_canvas = nullptr;

// Installed as the rubber band's redraw: paint now, while the band is pending, and grab it.
void RedrawAndGrab(CWnd*)
{
    g_canvas->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    g_canvas->UpdateWindow();
    PumpUntil([] { return false; }, 300);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        screen->grabWindow(0).save(QString::fromStdString(g_folder + "/path.png"));
    ++g_grabs;
}

void RedrawCanvas(CWnd* canvas)
{
    if (canvas) canvas->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) return 2;
    g_folder = argv[1];
    SetFolderOverride(g_folder);
    RegisterCustomControls(nullptr);

    CWnd frame;
    if (!frame.CreateEx(0, "AfxWnd", "Editable path", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 340, 280, nullptr, 0))
        return 3;
    DemoCanvas canvas;
    g_canvas = &canvas;
    if (!canvas.CreateEx(0, "AfxWnd", "", WS_CHILD | WS_VISIBLE, 10, 10, 300, 220, frame.m_hWnd, 0)) return 4;
    CScene& scene = GetScene();
    scene.GetProjectSet().canvasWidth = 300;
    scene.GetProjectSet().canvasHeight = 220;
    scene.GetProjectSet().fillColor = 0xffffffff;
    scene.Initialize(&canvas);
    if (CGLRenderer* renderer = scene.GetRenderer()) renderer->SetCanvasClientSize(300, 220);

    CTweenDlg tween(&frame);
    if (!tween.Create(CTweenDlg::IDD, &frame)) return 5;
    tween.SetWindowPos(nullptr, 380, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    tween.ShowWindow(SW_SHOW);
    PumpUntil([] { return false; }, 800);

    // An open path of three corner nodes; its first segment is bent downwards by 40 pixels.
    CEditablePath path;
    path.AddNode(40, 60);
    path.AddNode(150, 60);
    path.AddNode(260, 170);
    path.SetEditMode(PathEditMode::ModifyPoints);
    path.SetChangeCallback(&RedrawCanvas);
    RubberBandRedraw = &RedrawAndGrab;
    ::PostMessage(canvas.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(95, 80));
    ::PostMessage(canvas.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(95, 100));
    ::PostMessage(canvas.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(95, 100));
    int result = 0;
    {
        CPathEditSnapshot step(path);
        result = path.TrackMouse(&canvas, 95, 60);
    }
    RubberBandRedraw = nullptr;

    std::ofstream log(g_folder + "/log.txt");
    CRect r;
    canvas.GetWindowRect(&r);
    log << "canvas " << r.left << " " << r.top << " " << r.right << " " << r.bottom << "\n";
    log << "result " << result << "\n";
    log << "grabs " << g_grabs << "\n";
    log << "handles " << path.GetNode(0).control2.y << " " << path.GetNode(1).control1.y << "\n";
    log.close();
    tween.DestroyWindow();
    DestroyScene();
    canvas.DestroyWindow();
    frame.DestroyWindow();
    return 0;
}
