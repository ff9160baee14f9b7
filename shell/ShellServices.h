#pragma once

// What the shell asks of windows and services that other parts of the program provide: the
// frame list's thumbnail and export rendering, the undo history, the starting painter, the zoom
// tool's step, and the Preview and Browser mode windows. Each part installs its function when
// it starts; while one is missing the shell does without it and disables the commands that need
// it. Tests install stand-ins.

#include "platform/WinTypes.h"

#include <functional>
#include <memory>
#include <string>

class CGraphObj;
class CMainFrame;
class CPlayerLink;
class CWnd;

struct CShellServices {
    // Renders stale thumbnails for one idle slice (the current frame's first, then in order);
    // returns how many it rendered.
    std::function<int()> renderStaleThumbnails;
    // Renders and optimises every frame for Preview and Browser mode; false when cancelled.
    std::function<bool()> prepareFramesForPreview;
    // Renders the frame of this index into its cached 32-bit image (printing).
    std::function<void(int frame)> renderFrame;
    // Empties the undo and redo history.
    std::function<void()> clearUndoHistory;
    // The starting object of a new project: an empty painter as large as the canvas on frame 0.
    std::function<void()> createStartingObject;
    // One zoom step of the canvas, in or out, about the canvas centre.
    std::function<void(bool zoomIn)> zoomCanvasStep;
    // The preview window of Preview mode, created as a child of the editor view (owned by the
    // caller, deleted with delete).
    std::function<CWnd*(CWnd* editorView)> createPreviewWindow;
    // The browser view of Browser mode, created hidden in the editor view.
    std::function<CWnd*(CWnd* editorView)> createBrowserView;
    // Writes the browser view's temporary files and page, and navigates to it.
    std::function<void(CWnd* browserView)> browserWritePage;
    std::function<void(CWnd* browserView)> browserNavigate;
    // Renders the thumbnails of every stale frame (before preview playback).
    std::function<void()> renderStaleFrames;
    // Makes the canvas player for Play (the sound file, or empty, and a CPlayerRecorder or null);
    // the main frame runs it through the link, which stops it.
    std::function<std::unique_ptr<CPlayerLink>(CMainFrame* frame, const std::string& soundPath, void* soundSettings)>
        startPlayer;
    // The file an "Image" object shows, as it was given.
    std::function<std::string(CGraphObj* object)> imageFileName;
    // Whether the object's fill or one of its decorations' fills is an image of the file.
    std::function<bool(CGraphObj* object, const std::string& path)> decorationsUseImageFile;
    // Whether the scene lets the current tool edit the object.
    std::function<bool(CGraphObj* object)> canEditObject;
    // The rectangle of the object's last rendered 32-bit image; false when it has none.
    std::function<bool(CGraphObj* object, RECT& rect)> renderedImageRect;
    // Marks the object for rebuilding its image.
    std::function<void(CGraphObj* object)> invalidateObject;

    // Menu commands whose work other parts of the program carry.
    // The timing dialog of the selected objects (command 32851).
    std::function<void()> runAlignTimeDialog;
    // The key frames of the timeline: copy or cut the selected keys, paste, and whether the
    // timeline's clipboard holds keys.
    std::function<void(bool cut)> copyTimelineKeys;
    std::function<void()> pasteTimelineKeys;
    std::function<bool()> canPasteTimelineKeys;
    // The canvas's scroll bars after a size or zoom change (switch as the canvas defines it).
    std::function<void(int mode)> updateCanvasScrollBars;
    // Re-arms the selection's edit handles after a zoom change.
    std::function<void()> setupSelectionHandles;
    // Makes the tool of this id current through the tool manager.
    std::function<void(int toolId)> selectTool;
};

CShellServices& GetShellServices();
