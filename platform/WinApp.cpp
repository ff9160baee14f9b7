/*
 * Runs the application from start to exit: AfxWinMain sets up Qt around the registered application
 * object, calls InitInstance, lets Run work through messages until the quit message, then closes
 * down. The object registers itself on construction, so it has to exist before AfxWinMain is
 * called. Each message is offered to PreTranslateMessage before it is translated and dispatched,
 * in Run and AfxPumpMessage alike. The file commands go through the first document template, and
 * the profile calls are handed on to the shared application profile.
 */
#include "platform/WinApp.h"

#include "platform/DocTemplate.h"
#include "platform/Document.h"
#include "platform/EndSession.h"
#include "platform/FileDialog.h"
#include "platform/Folders.h"
#include "platform/FrameWnd.h"
#include "platform/QtBridge.h"
#include "platform/SystemMemory.h"
#include "platform/Messages.h"
#include "platform/Wnd.h"

#include <QApplication>

#include <filesystem>

namespace {

CWinApp* g_app = nullptr;

} // namespace

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
    ON_COMMAND(ID_FILE_NEW, OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

CWinApp::CWinApp(const char* appName)
{
    m_pszAppName = appName ? appName : "Vexaloom";
    g_app = this;
    ShareFreedMemoryHeaps();
}

CWinApp::~CWinApp()
{
    // Another application object constructed later has taken over the registration, and destroying
    // this one must not clear it.
    if (g_app == this) g_app = nullptr;
}

int CWinApp::ExitInstance()
{
    if (m_recentFiles) m_recentFiles->WriteList();
    return 0;
}

int CWinApp::Run()
{
    MSG msg;
    for (;;) {
        LONG idle = 0;
        // Peeking leaves the message queued for GetMessage below. While the queue is empty OnIdle
        // is called with 0, 1, 2 and so on until it returns FALSE; then GetMessage waits. The
        // count starts again from 0 after each message.
        while (!::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE) && OnIdle(idle++)) {
        }
        if (!::GetMessage(&msg, nullptr, 0, 0)) return static_cast<int>(msg.wParam);
        if (!PreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
}

BOOL CWinApp::OnIdle(LONG count)
{
    // Only the first pass of an idle spell refreshes the bars, so further passes cost nothing
    // here.
    if (count == 0 && m_pMainWnd) {
        // The bars ask their buttons' update handlers.
        m_pMainWnd->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
        m_pMainWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
    }
    return FALSE;
}

BOOL CWinApp::PreTranslateMessage(MSG* msg)
{
    // Offers the message to its target window, then to each parent in turn, and the first to
    // return TRUE consumes it. The walk ends at the main window, which has then had its turn, or
    // at the first window that is not a child.
    for (CWnd* w = CWnd::FromHandle(msg->hwnd); w; w = w->GetParent()) {
        if (w->PreTranslateMessage(msg)) return TRUE;
        if (w == m_pMainWnd) return FALSE;
        if (!(w->GetStyle() & WS_CHILD)) break;
    }
    // Reached when the walk ended short of the main window. For a control in a separate dialog the
    // order is control, dialog, main window, so the main window still gets its say.
    return m_pMainWnd && CWnd::FromHandle(msg->hwnd) != m_pMainWnd ? m_pMainWnd->PreTranslateMessage(msg) : FALSE;
}

void CWinApp::AddDocTemplate(CDocTemplate* docTemplate)
{
    if (docTemplate) m_templates.emplace_back(docTemplate);
}

CDocument* CWinApp::OpenDocumentFile(const char* path)
{
    CDocTemplate* t = GetFirstDocTemplate();
    CDocument* doc = t ? t->OpenDocumentFile(path) : nullptr;
    // The first open adopts the template's frame as main window, even if no document came back;
    // later opens leave it alone.
    if (t && !m_pMainWnd) m_pMainWnd = t->GetFrame();
    return doc;
}

void CWinApp::OnFileNew() { OpenDocumentFile(nullptr); }

void CWinApp::OnFileOpen()
{
    CDocTemplate* t = GetFirstDocTemplate();
    std::string filter = "All Files (*.*)|*.*||";
    if (t) {
        std::string name, ext;
        // The extension brings its own dot, as only "*" is put before it: "Notes" and ".txt" give
        // "Notes|*.txt|All Files (*.*)|*.*||". If either string is missing, the all-files filter
        // stands.
        if (t->GetDocString(name, CDocTemplate::filterName) && t->GetDocString(ext, CDocTemplate::filterExt) && !ext.empty())
            filter = name + "|*" + ext + "|All Files (*.*)|*.*||";
    }
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, filter.c_str(), m_pMainWnd);
    if (dialog.DoModal() == IDOK) OpenDocumentFile(dialog.GetPathName().c_str());
}

void CWinApp::OnAppExit()
{
    // Closing goes through the main window's own WM_CLOSE handling; with no window to ask, the
    // quit message ends the loop directly.
    if (m_pMainWnd) m_pMainWnd->SendMessage(WM_CLOSE);
    else PostQuitMessage(0);
}

void CWinApp::ParseCommandLine(std::vector<std::string>& files) const
{
    files.clear();
    // Index 0 is the program's name. Anything starting with "-" is skipped, but a separate word
    // after it still counts as a file: "-x a.txt" yields a.txt.
    for (size_t i = 1; i < m_arguments.size(); ++i)
        if (!m_arguments[i].empty() && m_arguments[i][0] != '-') files.push_back(m_arguments[i]);
}

void CWinApp::SetProfilePath(const std::string& path) { GetAppProfile().SetPath(path); }

void CWinApp::LoadStdProfileSettings(UINT maxRecentFiles)
{
    // Until this has run there is no list, and AddToRecentFileList drops its paths silently.
    m_recentFiles = std::make_unique<CRecentFileList>(GetAppProfile(), static_cast<int>(maxRecentFiles));
    m_recentFiles->ReadList();
}

void CWinApp::AddToRecentFileList(const std::string& path)
{
    if (!m_recentFiles) return;
    m_recentFiles->Add(path);
    m_recentFiles->WriteList();
}

UINT CWinApp::GetProfileInt(const std::string& section, const std::string& entry, int defaultValue) const
{
    // A negative stored value comes back as a large unsigned one: -1 reads as 4294967295.
    return static_cast<UINT>(GetAppProfile().GetProfileInt(section, entry, defaultValue));
}

BOOL CWinApp::WriteProfileInt(const std::string& section, const std::string& entry, int value)
{
    return GetAppProfile().WriteProfileInt(section, entry, value);
}

std::string CWinApp::GetProfileString(const std::string& section, const std::string& entry, const std::string& defaultValue) const
{
    return GetAppProfile().GetProfileString(section, entry, defaultValue);
}

BOOL CWinApp::WriteProfileString(const std::string& section, const std::string& entry, const std::string& value)
{
    return GetAppProfile().WriteProfileString(section, entry, value);
}

BOOL CWinApp::GetProfileBinary(const std::string& section, const std::string& entry, std::vector<BYTE>& data) const
{
    return GetAppProfile().GetProfileBinary(section, entry, data);
}

BOOL CWinApp::WriteProfileBinary(const std::string& section, const std::string& entry, const void* data, UINT size)
{
    return GetAppProfile().WriteProfileBinary(section, entry, data, size);
}

HCURSOR CWinApp::LoadStandardCursor(UINT id) const { return ::LoadCursor(nullptr, id); }

HCURSOR CWinApp::LoadCursor(UINT resourceId) const
{
    if (HCURSOR own = AfxLoadProgramCursor(resourceId)) return own;
    return ::LoadCursor(nullptr, resourceId); // a standard id asked through the application
}

CWinApp* AfxGetApp() { return g_app; }
CWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }
const char* AfxGetAppName() { return g_app ? g_app->m_pszAppName.c_str() : "Vexaloom"; }
// A fixed non-null token, the same for both handles; it points at nothing and must not be
// dereferenced.
HINSTANCE AfxGetInstanceHandle() { return reinterpret_cast<HINSTANCE>(1); }
HINSTANCE AfxGetResourceHandle() { return reinterpret_cast<HINSTANCE>(1); }

int AfxWinMain(int argc, char** argv)
{
    CWinApp* app = AfxGetApp();
    if (!app) return 1;
    // Lives until this function returns, so the window teardown and ExitInstance below still have
    // Qt. It also removes the options Qt recognises from argc and argv, so the arguments copied
    // afterwards are the ones left over.
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName(ToQ(app->m_pszAppName));
    EnsureQtApplication();
    for (int i = 0; i < argc; ++i) app->m_arguments.emplace_back(argv[i]);
    app->m_pszExeName = argc > 0 ? std::filesystem::path(argv[0]).stem().string() : app->m_pszAppName;
    InstallEndSessionSignals();
    int code = 0;
    // When InitInstance fails the loop is skipped, but the shutdown steps below still run.
    if (app->InitInstance()) code = app->Run();
    // Every way the loop ends leads here. A main window still open (the loop ended by a signal
    // from outside, not by its close) goes first and writes what it keeps, as its close would,
    // and before Qt goes; then the application's own end.
    if (CWnd* main = app->m_pMainWnd) main->DestroyWindow();
    PumpWaitingMessages();
    const int exitCode = app->ExitInstance();
    // A nonzero code from the loop wins; otherwise ExitInstance decides.
    return code != 0 ? code : exitCode;
}

// Handles one message per call and returns FALSE, with nothing dispatched, when NextLoopMessage
// yields none. Without an application object the message is dispatched unfiltered.
BOOL AfxPumpMessage()
{
    MSG msg;
    if (!NextLoopMessage(msg)) return FALSE;
    CWinApp* app = AfxGetApp();
    if (!app || !app->PreTranslateMessage(&msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    return TRUE;
}
