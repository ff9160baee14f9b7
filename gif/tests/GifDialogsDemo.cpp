// The two GIF dialogs on a real X server, as a user meets them before an export.
//
//     gif_dialogs_demo <folder>
//
// A 320 x 240 project of 20 frames (a ball crossing the canvas, a turning star) is optimised
// behind "GIF Optimize Process"; when the worker has reduced the 9th frame it waits until the
// screen was grabbed with the dialog part way. Then the GIF global information dialog opens on
// a project that plays three times with a comment, is grabbed, and closed with OK.
//
// It writes <folder>/optimize.png, <folder>/global-info.png and <folder>/log.txt.

#include "geometry/GLRenderer.h"
#include "gif/GifOptimizeDlg.h"
#include "panels/GlobalInfoDlg.h"
#include "model/CurrentDecoration.h"
#include "model/Ellipse.h"
#include "model/FrameList.h"
#include "model/Scene.h"
#include "model/tests/DemoCanvas.h"
#include "model/Star.h"
#include "panels/CustomControls.h"
#include "panels/EditCtrl.h"
#include "platform/DC.h"
#include "platform/Folders.h"
#include "platform/MessageMap.h"
#include "platform/Messages.h"
#include "platform/Wnd.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace {

constexpr int kFrames = 20;
constexpr int kPauseAt = 8;

std::string g_folder;


void Grab(const std::string& name)
{
    if (QScreen* screen = QGuiApplication::primaryScreen())
        screen->grabWindow(0).save(QString::fromStdString(g_folder + "/" + name));
}

void LogRect(std::ofstream& log, const char* key, CWnd* window)
{
    CRect r;
    window->GetWindowRect(&r);
    log << key << " " << r.left << " " << r.top << " " << r.right << " " << r.bottom << "\n";
}

void BuildProject(CScene& scene)
{
    CFrameList* list = scene.GetFrameList();
    list->SetFrameCount(kFrames, 0, 0);
    scene.SetFrameRange(0, kFrames);
    for (int i = 0; i < kFrames; ++i) {
        auto ball = std::make_unique<CEllipse>();
        ball->width = 60;
        ball->height = 60;
        ball->BuildPath();
        ball->TransformField().position = CFPoint(20.0f + 240.0f * static_cast<float>(i) / kFrames, 140.0f);
        ball->SetFrameRange(i, i + 1);
        ball->SetFrame(i, 1);
        scene.AddObject(std::move(ball));
        auto star = std::make_unique<CStar>();
        star->SetRadius(50.0f);
        star->SetShape(0.45f, 5, 0.1f, 0.0f, 1);
        star->TransformField().position = CFPoint(160.0f, 70.0f);
        star->TransformField().angle = 18.0f * static_cast<float>(i);
        star->SetFrameRange(i, i + 1);
        star->SetFrame(i, 1);
        scene.AddObject(std::move(star));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) return 2;
    g_folder = argv[1];
    SetFolderOverride(g_folder);
    RegisterCustomControls(nullptr);
    // New objects wear the start-up decoration (a face), as they do in the program.
    LoadCurrentDecoration();

    CWnd frame;
    if (!frame.CreateEx(0, "AfxWnd", "Vexaloom", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 400, 320, nullptr, 0))
        return 3;
    DemoCanvas canvas;
    if (!canvas.CreateEx(0, "AfxWnd", "", WS_CHILD | WS_VISIBLE, 10, 10, 320, 240, frame.m_hWnd, 0)) return 4;
    CScene& scene = GetScene();
    scene.GetProjectSet().canvasWidth = 320;
    scene.GetProjectSet().canvasHeight = 240;
    scene.GetProjectSet().fillColor = 0xFFFFFFFF;
    scene.Initialize(&canvas);
    if (CGLRenderer* renderer = scene.GetRenderer()) renderer->SetCanvasClientSize(320, 240);
    BuildProject(scene);
    CFrameList* list = scene.GetFrameList();
    list->PrepareOptimize();
    scene.SetCurrentFrame(kPauseAt, 1);
    canvas.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    PumpUntil([] { return false; }, 300);

    std::ofstream log(g_folder + "/log.txt");

    // The optimisation, caught half way: the worker waits after frame kPauseAt until the UI
    // thread has grabbed the screen (or a minute passed).
    std::atomic<bool> grabbed{false};
    bool grabbing = false;
    std::string caption;
    int position = -1, upper = -1;
    CGifOptimizeDlg::SetTestHook([&](CGifOptimizeDlg* dialog, int event, int value) {
        if (event == CGifOptimizeDlg::kWorkerStep && value == kPauseAt) {
            for (int waited = 0; !grabbed && waited < 60000; waited += 10)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } else if (event == CGifOptimizeDlg::kProgress && value == kPauseAt && !grabbing) {
            grabbing = true;
            PumpUntil([] { return false; }, 600);
            caption = dialog->GetWindowText();
            position = dialog->Progress().GetPos();
            upper = dialog->GetRangeUpper();
            LogRect(log, "optimize_rect", dialog);
            Grab("optimize.png");
            grabbed = true;
        }
    });
    const auto start = std::chrono::steady_clock::now();
    const int optimized = list->OptimizeInDialog();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    CGifOptimizeDlg::SetTestHook(nullptr);
    int stale = 0;
    for (int i = 0; i < list->GetCount(); ++i) stale += list->GetAt(i)->optimizeStale;
    log << "optimize_result " << optimized << "\n";
    log << "optimize_caption " << caption << "\n";
    log << "optimize_progress " << position << " " << upper << "\n";
    log << "optimize_stale " << stale << "\n";
    log << "optimize_ms " << ms << "\n";

    // The GIF information of a project that plays three times, with a comment.
    list->loopCount = 4;
    list->comment = "A ball crossing under a turning star";
    CGlobalInfoDlg info(&frame, list);
    std::string shownLoop, shownComment;
    int infinite = -1;
    std::string enabled;
    QTimer::singleShot(300, [&] {
        PumpUntil([] { return false; }, 600);
        if (auto* loop = dynamic_cast<CEditCtrl*>(info.GetDlgItem(CGlobalInfoDlg::IDC_LOOP)))
            shownLoop = loop->m_edit.GetWindowText();
        shownComment = info.GetDlgItemText(CGlobalInfoDlg::IDC_COMMENT);
        infinite = info.IsDlgButtonChecked(CGlobalInfoDlg::IDC_INFINITE);
        CWnd* ok = info.GetDlgItem(IDOK);
        enabled = std::to_string(info.IsWindowEnabled() ? 1 : 0) + " " + std::to_string(ok && ok->IsWindowEnabled() ? 1 : 0) + " " +
                  std::to_string(frame.IsWindowEnabled() ? 1 : 0);
        LogRect(log, "info_rect", &info);
        Grab("global-info.png");
        info.PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    const INT_PTR infoResult = info.DoModal();
    log << "info_result " << infoResult << "\n";
    log << "info_shown " << infinite << " " << shownLoop << "\n";
    log << "info_comment " << shownComment << "\n";
    log << "info_enabled " << enabled << "\n";
    log << "info_stored " << list->loopCount << " " << list->comment << "\n";
    log.close();

    DestroyScene();
    canvas.DestroyWindow();
    frame.DestroyWindow();
    return 0;
}
