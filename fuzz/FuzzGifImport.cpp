// Imports arbitrary bytes as a GIF animation into a scratch scene, as a new project or inserted:
// staging, composition and the size and memory caps. A rejected file must leave the project as
// it was; an accepted one gives one painter a frame.
#include "FuzzScene.h"
#include "FuzzVariants.h"

#include "geometry/CanvasWindow.h"
#include "geometry/GLRenderer.h"
#include "model/Comandmanger.h"
#include "model/FrameList.h"
#include "platform/SystemMemory.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CScene& scene = FuzzScene();
    // The scratch scene's canvas is a stand-in that must not be drawn on: nothing redraws.
    SetCanvasWnd(nullptr);
    // Keep the pictures of one input small, so that the caps are reached rather than the machine.
    SetAvailablePhysicalMemoryForTest(1ull * 1024 * 1024);
    static const std::string path = FuzzSceneFolder().empty()
                                        ? (std::filesystem::temp_directory_path() / ("fuzz-import-" + std::to_string(::getpid()) + ".gif")).string()
                                        : FuzzSceneFolder() + "/import.gif";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    CFrameList& list = *scene.GetFrameList();
    // Drawing the imported frames in Mesa's software rasteriser costs more than reading them, and
    // it is the drawing every painter gets, so the fuzzer imports with no renderer and the frames'
    // pictures stay undrawn; the corpus replay of the test command draws every input's frames.
    static CGLRenderer* const renderer = GetGLRenderer();
    static const bool drawn = std::getenv(kFuzzAllVariantsVariable) != nullptr;
    SetGLRenderer(drawn ? renderer : nullptr);
    ForFuzzVariants(size, 2, [&](int variant) {
        const bool newProject = variant == 0;
        const int frames = list.GetCount(), objects = scene.GetObjectCount();
        const bool imported = scene.ImportGifFile(path, newProject);
        if (list.GetCount() < 1) __builtin_trap();
        if (!imported && (list.GetCount() != frames || scene.GetObjectCount() != objects)) __builtin_trap();
        if (imported && newProject && scene.GetObjectCount() != list.GetCount()) __builtin_trap();
        if (imported && !newProject && scene.GetObjectCount() - objects != list.GetCount() - frames) __builtin_trap();
    });
    SetGLRenderer(renderer);
    scene.ResetProject(0);
    // An import leaves its undo record, which holds the frame's object and its texture until a
    // later input's record pushes it out. Memory that outlives its input makes libFuzzer run the
    // input again and then scan the whole heap for a leak: that had cost most of the time.
    GetComandManager().Clear();
    std::remove(path.c_str());
    return 0;
}
