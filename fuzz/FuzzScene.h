#pragma once

// A scratch scene for fuzz targets: its settings records live in a temporary folder of the run's
// own, removed at exit after the scene has saved them.

#include "model/Scene.h"
#include "platform/Folders.h"
#include "platform/Wnd.h"

#include <cstdlib>
#include <filesystem>
#include <string>

inline std::string& FuzzSceneFolder()
{
    static auto* folder = new std::string;
    return *folder;
}

inline void RemoveFuzzSceneFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(FuzzSceneFolder(), ec);
}

// The thumbnails a scene draws are tiny: a rasteriser thread per core spent more time waking and
// waiting for each other than drawing, so an input is drawn on the fuzzing thread alone. Set
// before any static initialiser, since one of them already opens the GL display.
__attribute__((constructor(101))) inline void DrawOnTheFuzzingThread()
{
    ::setenv("LP_NUM_THREADS", "0", 0);
}

inline CScene& FuzzScene()
{
    static CScene& scene = []() -> CScene& {
        std::string folder = (std::filesystem::temp_directory_path() / "vexaloom-fuzz-XXXXXX").string();
        if (::mkdtemp(folder.data())) {
            FuzzSceneFolder() = folder;
            SetFolderOverride(folder);
            std::atexit(RemoveFuzzSceneFolder);  // runs after the scene has saved its records
        }
        CScene& s = GetScene();
        // A window object that never gets a window: what asks the canvas for its window (the
        // thumbnail rendering of a long frame list does) finds none and draws nothing.
        static CWnd* canvasStandIn = new CWnd;
        s.Initialize(canvasStandIn);
        std::atexit(DestroyScene);
        return s;
    }();
    return scene;
}
