#pragma once

// What the frame bar, the frame strip and the time line ask of the application and its main
// window: the editor mode with its windows, the mode switches of the View menu, the lower pane
// that holds them, and the preview that the main window plays. The application installs it when
// the program loads; without an application every call does nothing, Edit mode holds and
// nothing plays.

#include "platform/WinTypes.h"

#include <string>

class CAudioDlg;
class CWnd;

enum EditorMode { kEditMode = 0, kPreviewMode = 1, kBrowserMode = 2 };
// The View menu's (and the frame bar's) commands that switch the mode.
constexpr UINT ID_EDIT_MODE = 33011;
constexpr UINT ID_PREVIEW_MODE = 1207;
constexpr UINT ID_BROWSER_MODE = 1209;
// The main window's Stop command: the preview stops playing.
constexpr UINT ID_STOP = 484;

class CEditorHost {
public:
    virtual ~CEditorHost() = default;

    virtual int GetEditorMode() const = 0;
    // Switches to the mode as the View menu's entry does.
    virtual void SetEditorMode(EditorMode mode) = 0;
    // The preview window of Preview mode, as the application keeps it.
    virtual CWnd* GetPreviewWindow() const = 0;
    virtual CWnd* GetFrameBar() const = 0;

    // Whether there is a main window; the calls below do nothing without one.
    virtual bool HasMainFrame() const = 0;
    // Shows or hides the main window's lower pane (the frame bar and the time line).
    virtual void ToggleSecondPane() = 0;
    // Plays the frames in the canvas with the sound file (or none); with an audio page, the
    // page records while the animation plays.
    virtual void PlayPreview(const std::string& soundPath, CAudioDlg* recorder) = 0;
    virtual void StopPreview() = 0;
    virtual bool IsPlaying() = 0;
};

void SetEditorHost(CEditorHost* host);
// Null until installed.
CEditorHost* GetEditorHost();
