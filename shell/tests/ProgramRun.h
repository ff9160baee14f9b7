#pragma once

// The program started through its own start-up inside a test process, and ended as the user's
// Exit ends it. Several runs share one process, so what a run leaves behind (scripted answers,
// posted messages, the services a test installed) is cleared around each.

#include "formfx/EyeLightDialog.h"
#include "geometry/ViewTransform.h"
#include "panels/PageDialogs.h"
#include "platform/Folders.h"
#include "platform/Messages.h"
#include "platform/ModalScript.h"
#include "platform/Profile.h"
#include "platform/TestFolder.h"
#include "platform/WinUser.h"
#include "shell/LoadSampleDlg.h"
#include "shell/ProjectSetupDlg.h"
#include "shell/ShellServices.h"
#include "shell/VexaloomApp.h"
#include "model/Scene.h"
#include "tools/Tool.h"
#include "tools/ToolManager.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#ifdef VEXALOOM_SOURCE_DIR
// What an installation ships beside the program (records, cursors, pictures and the first
// window layout), copied into a test's own user folder.
inline void CopyShippedFiles(const CTestFolder& folder)
{
    const std::string shipped = std::string(VEXALOOM_SOURCE_DIR) + "/resources/";
    for (const char* sub : {"Data", "cursors", "bitmaps", "Texture"})
        std::filesystem::copy(shipped + sub, folder.File(sub),
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
    std::filesystem::copy_file(shipped + "VLMDefault.ini", folder.File("VLMDefault.ini"),
                               std::filesystem::copy_options::skip_existing);
}
#endif

inline void ResetProgramState()
{
    CModalScript::Reset();
    ResetMessageQueue();
    GetShellServices() = CShellServices{};
    // The canvas's zoom and scroll are the process's, and a program started afresh starts at
    // 100 % whatever the previous test zoomed to.
    GetViewTransform() = CViewTransform{};
    // The pages' dialogs are installed by the program's start-up; pages made without a program
    // have none, whatever program ran before.
    SetEyeLightDialogFactory(nullptr);
    SetEyeLightDialog(nullptr);
    SetPredefinedEffectsDialogFactory(nullptr);
}

// Starts the program quietly (the splash does not wait). A screen below the display requirement
// (the offscreen one) brings a warning, which is answered. False when start-up failed; the
// program object is kept so that StopProgram can end what it made.
// The button pictures (".tga") an installation ships in its Data folder, put into a test
// folder that lacks them: every page of the attribute panel is made at start-up, and a button
// without its picture stops the start with a message box.
inline void InstallButtonPictures()
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path shipped = fs::path(GetExecutableFolder()).parent_path() / "resources" / "Data";
    const fs::path target = fs::path(GetModuleFolder()) / "Data";
    if (!fs::is_directory(shipped, ec) || fs::equivalent(shipped, target, ec)) return;
    fs::create_directories(target, ec);
    for (const auto& entry : fs::directory_iterator(shipped, ec))
        if (entry.path().extension() == ".tga")
            fs::copy_file(entry.path(), target / entry.path().filename(), fs::copy_options::skip_existing, ec);
}

// The users of these runs turned the objects wizard off in an earlier run ("Never Ask me Again"),
// so that a shape drawn with a creation tool asks nothing; a test of the wizard sets the value
// it needs. A profile that has the value already keeps it.
inline void TurnOffObjectsWizard()
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const std::string profile = GetUserFolder() + "/VLM.ini";
    const std::string shipped = GetModuleFolder() + "/VLMDefault.ini";
    fs::create_directories(GetUserFolder(), ec);
    if (!fs::exists(profile, ec) && fs::exists(shipped, ec)) fs::copy_file(shipped, profile, ec);
    CProfile settings(profile);
    if (!settings.HasKey("After Create Wizard", "Never Ask")) settings.WriteProfileInt("After Create Wizard", "Never Ask", 1);
}

// Start-up ends in the Load Sample dialog (or Project Setup when "ShowNextTime" says so):
// answered with Exit unless the test scripts its own answer. Its record is forgotten: tests
// count the dialogs their own steps show (a scripted answer's act sees the dialog).
inline ModalAnswer ExitStartDialog()
{
    ModalAnswer answer;
    answer.result = IDCANCEL;
    return answer;
}

// `arguments` is the command line after the program's name.
template <class App>
bool StartProgram(std::unique_ptr<App>& app, ModalAnswer startDialog = ExitStartDialog(),
                  const std::vector<std::string>& arguments = {})
{
    TurnOffObjectsWizard();
    InstallButtonPictures();
    app = std::make_unique<App>();
    app->m_arguments = {"vexaloom"};
    app->m_arguments.insert(app->m_arguments.end(), arguments.begin(), arguments.end());
    app->m_bQuietStart = TRUE;
    CModalScript::Push(ModalKind::MessageBox, IDOK);
    CModalScript::Push(ModalKind::Dialog, std::move(startDialog));
    const bool started = app->InitInstance();
    for (UINT id : {IDD_LOAD_SAMPLE, IDD_PROJECT_SETUP}) CModalScript::ForgetRecord(ModalKind::Dialog, id);
    return started;
}

#ifdef VEXALOOM_SOURCE_DIR
// Where most tests of the running program begin: the shipped files copied into the folder, the
// program started over them, its main frame found and no answers waiting. False when one failed.
template <class App, class Frame>
bool StartProgramOnShippedFiles(const CTestFolder& folder, std::unique_ptr<App>& app, Frame*& frame)
{
    CopyShippedFiles(folder);
    ResetProgramState();
    if (!StartProgram(app)) return false;
    frame = app->GetMainFrame();
    CModalScript::Reset();
    return frame != nullptr;
}
#endif

// The tool of that palette id made current, as the palette makes it, and its option page.
inline CWnd* ToolPage(int id)
{
    CToolManager& tools = GetScene().GetToolManager();
    tools.SelectTool(tools.IndexOfTool(id));
    PumpWaitingMessages();
    CTool* tool = tools.FindTool(id);
    return tool ? tool->GetOptionsPanel() : nullptr;
}

// A menu command that opens a file dialog, sent to window with the dialog answered by path.
inline void SendCommandWithFile(CWnd* window, UINT command, const std::string& path)
{
    ModalAnswer answer;
    answer.result = IDOK;
    answer.files = {path};
    CModalScript::Push(ModalKind::FileDialog, answer);
    window->SendMessage(WM_COMMAND, command, 0);
    PumpWaitingMessages();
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
