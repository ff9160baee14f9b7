// Starts the application object as the program does, with its message boxes written to
// standard output instead of shown, so that a test can start it as a separate process.
//
//     shell_start_probe [stay-ms]
//
// With stay-ms the program keeps running that long (holding its single-instance lock) before
// it closes its main window; without, it closes at once after start-up.

#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"
#include "platform/ModalScript.h"
#include "shell/VexaloomApp.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

class ProbeApp : public CVexaloomApp {
public:
    int stayMs = 0;
    BOOL InitInstance() override
    {
        m_bQuietStart = TRUE;
        SetMessageBoxHandler([](void*, const std::string& text, const std::string&, UINT) {
            std::printf("box: %s\n", text.c_str());
            std::fflush(stdout);
            return IDOK;
        });
        // Start-up ends in the sample list: Exit.
        CModalScript::Push(ModalKind::Dialog, IDCANCEL);
        const BOOL ok = CVexaloomApp::InitInstance();
        std::printf("started: %d\n", ok ? 1 : 0);
        std::fflush(stdout);
        return ok;
    }
    int Run() override
    {
        const DWORD until = GetTickCount() + static_cast<DWORD>(stayMs);
        PumpUntil([&] { return GetTickCount() >= until; }, stayMs + 1000);
        if (m_pMainWnd) m_pMainWnd->DestroyWindow();
        PumpWaitingMessages();
        return 0;
    }
};

} // namespace

int main(int argc, char** argv)
{
    ProbeApp app;
    if (argc > 1) app.stayMs = std::atoi(argv[1]);
    return AfxWinMain(1, argv);
}
