// The panels' view of the application and its main window (panels/EditorHost.h), answered by
// the running application.

#include "panels/EditorHost.h"
#include "shell/MainFrm.h"
#include "shell/VexaloomApp.h"

namespace {

// Looks the application up at every call: tests make and end one application after another.
class CAppEditorHost final : public CEditorHost {
public:
    int GetEditorMode() const override
    {
        CVexaloomApp* app = GetVexaloomApp();
        // With no application the answer is edit mode, so callers get a valid mode and need no
        // check of their own.
        return app ? app->GetEditorMode() : kEditMode;
    }

    void SetEditorMode(EditorMode mode) override
    {
        CVexaloomApp* app = GetVexaloomApp();
        if (!app) return;
        // Goes through the application's own mode handlers, so a switch asked for by a panel takes
        // the same path as one made there. A value outside the three cases changes nothing.
        switch (mode) {
        case kEditMode: app->OnEditMode(); break;
        case kPreviewMode: app->OnPreviewMode(); break;
        case kBrowserMode: app->OnBrowserMode(); break;
        }
    }

    CWnd* GetPreviewWindow() const override
    {
        CVexaloomApp* app = GetVexaloomApp();
        return app ? app->GetPreviewWindow() : nullptr;
    }

    CWnd* GetFrameBar() const override
    {
        CVexaloomApp* app = GetVexaloomApp();
        return app ? app->GetFrameBar() : nullptr;
    }

    bool HasMainFrame() const override { return MainFrame() != nullptr; }

    void ToggleSecondPane() override
    {
        if (CMainFrame* frame = MainFrame()) frame->ToggleSecondPane();
    }

    void PlayPreview(const std::string& soundPath, CAudioDlg* recorder) override
    {
        if (CMainFrame* frame = MainFrame()) frame->PlayPreview(soundPath, recorder);
    }

    void StopPreview() override
    {
        if (CMainFrame* frame = MainFrame()) frame->StopPreview();
    }

    bool IsPlaying() override
    {
        CMainFrame* frame = MainFrame();
        return frame && frame->IsPlaying();
    }

private:
    // Null in two cases: there is no application, or it has no main frame. Callers test the result
    // once for both.
    static CMainFrame* MainFrame()
    {
        CVexaloomApp* app = GetVexaloomApp();
        return app ? app->GetMainFrame() : nullptr;
    }
};

// The constant exists for the side effect of its initialiser, which installs the host during
// static initialisation. SetEditorHost must therefore not rely on globals of other source files
// being constructed already.
const bool g_editorHostInstalled = [] {
    SetEditorHost(new CAppEditorHost);
    return true;
}();

}  // namespace
