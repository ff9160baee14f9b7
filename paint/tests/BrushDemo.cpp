// The Brush tool's script in the running program on a real X server: the program starts
// through its own start-up, the script paints, and the main window is grabbed with the strokes
// on the canvas, the palette and the Brush page with its preview in the options panel.

#include "paint/tests/BrushScript.h"
#include "platform/Folders.h"
#include "platform/Messages.h"
#include "platform/ModalScript.h"
#include "platform/Wnd.h"
#include "shell/VexaloomApp.h"
#include "shell/tests/ProgramRun.h"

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
    std::unique_ptr<CVexaloomApp> app;
    if (!StartProgram(app)) return 3;
    if (app->m_pMainWnd) {
        app->m_pMainWnd->ShowWindow(SW_SHOWNORMAL);
        app->m_pMainWnd->MoveWindow(0, 0, 1280, 1000, TRUE);
    }
    PumpUntil([] { return false; }, 800);
    // F9: the lower pane goes, and the canvas takes the height of the window.
    if (app->m_pMainWnd) app->m_pMainWnd->SendMessage(WM_COMMAND, ID_TIMELINE_FRAMEEDITOR, 0);
    PumpUntil([] { return false; }, 500);

    const BrushScriptResult result = RunBrushScript();
    PumpUntil([] { return false; }, 500);
    if (app->m_pMainWnd) app->m_pMainWnd->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpUntil([] { return false; }, 500);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        screen->grabWindow(0).save(QString::fromStdString(folder + "/brush.png"));

    std::ofstream log(folder + "/log.txt");
    log << "failure " << (result.failure.empty() ? "none" : result.failure) << "\n";
    log << "stroke " << (result.firstStroke > 0 && result.shiftStroke > 0 ? "painted" : "missing") << "\n";
    log << "line " << (result.lineBeforeUndo > 0 && result.lineAfterUndo == 0 ? "undone" : "wrong") << "\n";
    log.close();
    StopProgram(app);
    return 0;
}
