/*
 * Connects the shell, the palette dialog and the player to the windows and the application object
 * that serve them, through lambdas stored in three shared hook tables. Each slot is filled only
 * while it is empty, so an earlier entry stays and a second call changes nothing. The lambdas look
 * up the application, the main frame or the picker's fill when they run, not when they are
 * installed.
 */
#include "shell/PreviewServices.h"

#include "gif/ModemPreviewDlg.h"
#include "gif/PaletteDlg.h"
#include "gif/Player.h"
#include "paint/FillStyle.h"
#include "panels/ColorDlg.h"
#include "panels/ColorTextureDlg.h"
#include "model/SceneObserver.h"
#include "shell/BrowserPreviewView.h"
#include "shell/MainFrm.h"
#include "shell/ShellServices.h"
#include "shell/VexaloomApp.h"

#include <memory>
#include <string>

namespace {

// The canvas player that the main frame holds while Play runs and until the next Play.
class CCanvasPlayerLink : public CPlayerLink {
public:
    // The frame must not be null, since its callback is read while the player is constructed. The
    // recorder is kept as a plain pointer that this class never deletes, so it has to outlive the
    // run.
    CCanvasPlayerLink(CMainFrame* frame, std::string soundPath, CPlayerRecorder* recorder)
        : m_player(frame->GetPlayerCallback()), m_soundPath(std::move(soundPath)), m_recorder(recorder)
    {
    }
    void Run() override
    {
        m_player.Start();
        m_player.Run(m_soundPath, m_recorder);
    }
    bool IsRunning() const override { return m_player.IsRunning(); }
    void Stop() override
    {
        // The signal goes before the wait: in the other order the wait could last as long as the
        // playback does.
        m_player.SignalDone();
        m_player.WaitDone();
    }

private:
    CPlayer m_player;
    std::string m_soundPath;
    CPlayerRecorder* m_recorder;
};

}  // namespace

void InstallPreviewServices()
{
    CShellServices& services = GetShellServices();
    if (!services.startPlayer)
        services.startPlayer = [](CMainFrame* frame, const std::string& soundPath, void* recorder) {
            // The recorder comes through a void pointer, so the caller must pass exactly a
            // CPlayerRecorder pointer; a derived class's pointer turned straight into void could
            // yield a wrong address here.
            return std::unique_ptr<CPlayerLink>(
                new CCanvasPlayerLink(frame, soundPath, static_cast<CPlayerRecorder*>(recorder)));
        };
    if (!services.createPreviewWindow)
        services.createPreviewWindow = [](CWnd* editorView) -> CWnd* {
            auto* preview = new CModemPreviewDlg(editorView);
            // A window that could not be created is deleted here, and null tells the caller so.
            if (!preview->Create(editorView)) {
                delete preview;
                return nullptr;
            }
            return preview;
        };
    // Browser mode's view: the animation as a GIF in a private folder, shown as a browser would.
    if (!services.createBrowserView)
        services.createBrowserView = [](CWnd* editorView) -> CWnd* {
            auto* view = new CBrowserPreviewView;
            CRect rc;
            editorView->GetClientRect(&rc);
            if (!view->Create(rc, editorView)) {
                delete view;
                return nullptr;
            }
            return view;
        };
    if (!services.browserWritePage)
        services.browserWritePage = [](CWnd* view) {
            // A null pointer or a window of another class fails the cast and is passed over.
            if (auto* browser = dynamic_cast<CBrowserPreviewView*>(view)) browser->WritePreview();
        };
    if (!services.browserNavigate)
        services.browserNavigate = [](CWnd* view) {
            if (auto* browser = dynamic_cast<CBrowserPreviewView*>(view)) browser->ShowPreview();
        };
    CPaletteDlgHooks& palette = GetPaletteDlgHooks();
    if (!palette.pickColor)
        palette.pickColor = [](DWORD initial, DWORD& chosen) {
            // The top byte is forced to FF before the dialog gets the color: 0x00112233 goes in as
            // 0xFF112233. On Cancel, chosen keeps its value.
            CColorDlg dialog(0xFF000000u | initial, AfxGetMainWnd(), CColorDlg::kModalTemplate);
            if (dialog.DoModal() != IDOK) return false;
            chosen = dialog.GetColor();
            return true;
        };
    if (!palette.pickerColor)
        palette.pickerColor = [] {
            CFillStyle fill;
            GetPickerFill(fill);
            return fill.color;
        };
    CPlayerHooks& hooks = GetPlayerHooks();
    if (!hooks.notifyMainWindow)
        hooks.notifyMainWindow = [](int code) {
            CVexaloomApp* app = GetVexaloomApp();
            CMainFrame* frame = app ? app->GetMainFrame() : nullptr;
            // Before the frame has its window, or after it has lost it, the code is dropped.
            if (frame && frame->GetSafeHwnd()) NotifyParent(frame, frame, code, 0);
        };
    if (!hooks.refreshFrameBar)
        hooks.refreshFrameBar = [](int frame) {
            if (CVexaloomApp* app = GetVexaloomApp()) app->PostFrameBarRefresh(frame);
        };
    if (!hooks.enablePanels)
        hooks.enablePanels = [](bool enable) {
            if (CVexaloomApp* app = GetVexaloomApp()) app->EnablePanels(enable ? TRUE : FALSE);
        };
}
