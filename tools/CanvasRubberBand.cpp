#include "tools/CanvasRubberBand.h"

#include "geometry/CanvasRubberBand.h"

namespace {

// The path editor in geometry/ drags its selection rectangle with the canvas's own tracker.
const bool g_trackerInstalled = [] {
    SetCanvasRubberBandTracker(&TrackCanvasRubberBand);
    return true;
}();

}  // namespace
