#pragma once

// The program started through its own start-up inside a test process, and ended as the user's
// Exit ends it. Several runs share one process, so what a run leaves behind (scripted answers,
// posted messages, the services a test installed) is cleared around each.

#include "platform/Messages.h"
#include "platform/ModalScript.h"
#include "platform/WinUser.h"
#include "shell/ShellServices.h"
#include "shell/VexaloomApp.h"

#include <memory>

inline void ResetProgramState()
{
    CModalScript::Reset();
    ResetMessageQueue();
    GetShellServices() = CShellServices{};
}

// Starts the program quietly (the splash does not wait). A screen below the display requirement
// (the offscreen one) brings a warning, which is answered. False when start-up failed; the
// program object is kept so that StopProgram can end what it made.
template <class App>
bool StartProgram(std::unique_ptr<App>& app)
{
    app = std::make_unique<App>();
    app->m_bQuietStart = TRUE;
    CModalScript::Push(ModalKind::MessageBox, IDOK);
    return app->InitInstance();
}

// The main window closed, the program ended and its state cleared.
template <class App>
void StopProgram(std::unique_ptr<App>& app)
{
    if (app && app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
    PumpWaitingMessages();
    if (app) app->ExitInstance();
    app.reset();
    PumpWaitingMessages();
    ResetProgramState();
}
