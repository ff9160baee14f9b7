// Feeds arbitrary bytes to the system and project settings records and checks the clamped ranges.
#include "model/ProjectSet.h"
#include "model/SystemSet.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CSystemSet sys;
    if (sys.FromBytes(data, size)) {
        sys.Clamp();
        if (sys.undoSteps < 1 || sys.undoSteps > 32 || sys.defaultColorCount < 2 || sys.defaultColorCount > 256)
            __builtin_trap();
    }
    CProjectSet proj;
    if (proj.FromBytes(data, size)) {
        proj.Clamp();
        if (!std::isfinite(proj.ditherDegree) || proj.canvasWidth < 4 || proj.quality > 2) __builtin_trap();
    }
    return 0;
}
