// Loads arbitrary bytes as a selection-area file the way the Load Selection Area command does; a
// refused file leaves the selection exactly as it was.
#include "FuzzScene.h"

#include "paint/SelectionArea.h"
#include "shell/AppCommands.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzScene();
    CSelectionArea area;
    area.SetRectangle(RECT{1, 2, 3, 4});
    const int points = area.GetPolygons().front()->GetSize();
    if (!ReadSelectionAreaBytes(data, size, area)) {
        if (area.GetPolygons().size() != 1 || area.GetPolygons().front()->GetSize() != points) std::abort();
        return 0;
    }
    (void)area.GetBoundsRect();
    return 0;
}
