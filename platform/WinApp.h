#pragma once

// The application object: one per process. The entry point builds Qt's application, calls
// InitInstance, runs the message loop (with OnIdle between messages) and ends with
// ExitInstance.

#include "platform/CmdTarget.h"
#include "platform/Profile.h"

#include <memory>
#include <string>
#include <vector>

class CWnd;
class CDocTemplate;
class CDocument;

// Standard command ids of the class library.
constexpr UINT ID_FILE_NEW = 0xE100;
constexpr UINT ID_FILE_OPEN = 0xE101;
constexpr UINT ID_FILE_CLOSE = 0xE102;
constexpr UINT ID_FILE_SAVE = 0xE103;
constexpr UINT ID_FILE_SAVE_AS = 0xE104;
constexpr UINT ID_FILE_PAGE_SETUP = 0xE105;
constexpr UINT ID_FILE_PRINT_SETUP = 0xE106;
constexpr UINT ID_FILE_PRINT = 0xE107;
constexpr UINT ID_FILE_PRINT_DIRECT = 0xE108;
constexpr UINT ID_FILE_PRINT_PREVIEW = 0xE109;
constexpr UINT ID_FILE_MRU_FILE1 = 0xE110;
constexpr UINT ID_FILE_MRU_FILE16 = 0xE11F;
constexpr UINT ID_APP_ABOUT = 0xE140;
constexpr UINT ID_APP_EXIT = 0xE141;
constexpr UINT ID_HELP = 0xE146;
constexpr UINT ID_EDIT_CLEAR = 0xE120;
constexpr UINT ID_EDIT_COPY = 0xE122;
constexpr UINT ID_EDIT_CUT = 0xE123;
constexpr UINT ID_EDIT_PASTE = 0xE125;
constexpr UINT ID_EDIT_SELECT_ALL = 0xE12A;
constexpr UINT ID_EDIT_UNDO = 0xE12B;
constexpr UINT ID_EDIT_REDO = 0xE12C;
constexpr UINT ID_VIEW_TOOLBAR = 0xE800;
constexpr UINT ID_VIEW_STATUS_BAR = 0xE801;
constexpr UINT ID_SEPARATOR = 0;
constexpr UINT ID_INDICATOR_CAPS = 0xE701;
constexpr UINT ID_INDICATOR_NUM = 0xE702;
constexpr UINT ID_INDICATOR_SCRL = 0xE703;

class CWinApp : public CCmdTarget {
public:
    explicit CWinApp(const char* appName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitInstance() { return TRUE; }
    virtual int ExitInstance();
    // The message loop; returns the exit code of the quit message.
    virtual int Run();
    // Called while the queue is empty, with a count from 0 since the last message; returns
    // whether more idle work is wanted. The base updates the bars of the main window.
    virtual BOOL OnIdle(LONG count);
    // Gives the windows from the message's window up to the main window a look at it first.
    virtual BOOL PreTranslateMessage(MSG* msg);

    void AddDocTemplate(CDocTemplate* docTemplate);
    CDocTemplate* GetFirstDocTemplate() const { return m_templates.empty() ? nullptr : m_templates.front().get(); }
    virtual CDocument* OpenDocumentFile(const char* path);
    afx_msg void OnFileNew();
    afx_msg void OnFileOpen();
    afx_msg void OnAppExit();
    void ParseCommandLine(std::vector<std::string>& files) const;

    // The profile ("VLM.ini" by default) and the recent-file list kept in it.
    void SetProfilePath(const std::string& path);
    void LoadStdProfileSettings(UINT maxRecentFiles = 4);
    void AddToRecentFileList(const std::string& path);
    CRecentFileList* GetRecentFileList() const { return m_recentFiles.get(); }
    UINT GetProfileInt(const std::string& section, const std::string& entry, int defaultValue) const;
    BOOL WriteProfileInt(const std::string& section, const std::string& entry, int value);
    std::string GetProfileString(const std::string& section, const std::string& entry, const std::string& defaultValue = {}) const;
    BOOL WriteProfileString(const std::string& section, const std::string& entry, const std::string& value);
    BOOL GetProfileBinary(const std::string& section, const std::string& entry, std::vector<BYTE>& data) const;
    BOOL WriteProfileBinary(const std::string& section, const std::string& entry, const void* data, UINT size);

    // Cursors: the standard ones, and the program's own from resources/cursors/<id>.cur (or .png).
    HCURSOR LoadStandardCursor(UINT id) const;
    HCURSOR LoadCursor(UINT resourceId) const;

    CWnd* m_pMainWnd = nullptr;
    std::string m_pszAppName;
    std::string m_pszExeName;
    std::vector<std::string> m_arguments;
    int m_nCmdShow = 5;

    DECLARE_MESSAGE_MAP()

private:
    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
    std::unique_ptr<CRecentFileList> m_recentFiles;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
const char* AfxGetAppName();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
// The entry point: runs the application object's life (the program's main calls it).
int AfxWinMain(int argc, char** argv);
// Pumps one message (for code that keeps the windows alive during long work); false on quit.
BOOL AfxPumpMessage();
