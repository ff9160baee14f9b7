// The drawing script in the running program on a real X server: the program starts through its
// own start-up, the script draws, and the main window is grabbed with the shapes on the canvas,
// the tool palette and the star page in the options panel.

#include "platform/Messages.h"
#include "platform/ModalScript.h"
#include "platform/Folders.h"
#include "platform/Wnd.h"
#include "shell/VexaloomApp.h"
#include "tools/Tool.h"
#include "tools/ToolManager.h"
#include "model/Scene.h"
#include "shell/ViewTransform.h"
#include "tools/ZoomSteps.h"
#include "tools/tests/DrawScript.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <fstream>
#include <memory>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 2) return 2;
    const std::string folder = argv[1];
    SetFolderOverride(folder);
    auto app = std::make_unique<CVexaloomApp>();
    app->m_bQuietStart = TRUE;
    // A small screen may bring the display warning; it is answered.
    CModalScript::Push(ModalKind::MessageBox, IDOK);
    if (!app->InitInstance()) return 3;
    if (app->m_pMainWnd) {
        app->m_pMainWnd->ShowWindow(SW_SHOWNORMAL);
        app->m_pMainWnd->MoveWindow(0, 0, 1280, 1000, TRUE);
    }
    PumpUntil([] { return false; }, 800);

    const DrawScriptResult result = RunDrawScript();
    // The star tool's page is what the options panel shows in the picture.
    CToolManager& tools = GetScene().GetToolManager();
    tools.SelectTool(tools.IndexOfTool(333));
    // Back at the project's own size, so that the picture shows every shape.
    GetViewTransform().SetZoom(1.0f);
    FinishZoomChange(1);
    PumpUntil([] { return false; }, 800);
    if (app->m_pMainWnd) app->m_pMainWnd->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpUntil([] { return false; }, 500);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        screen->grabWindow(0).save(QString::fromStdString(folder + "/draw.png"));

    std::ofstream log(folder + "/log.txt");
    log << "failure " << (result.failure.empty() ? "none" : result.failure) << "\n";
    log << "objects " << result.objects.size() << "\n";
    log << "star2 " << (result.objects.size() > 4 ? result.objects[4].nodes : -1) << "\n";
    log.close();
    if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
    PumpWaitingMessages();
    app->ExitInstance();
    return 0;
}
