#pragma once

// The status bar's zoom pane as the rest of the program reaches it. The status bar installs the
// function that shows the view transform's zoom in its pane; until then (and in tests) nothing
// is shown.

#include <string>

// "Canvas Zoom ( %d%% )" with the zoom rounded to whole percent.
std::string FormatCanvasZoom(float zoom);
// Shows the view transform's zoom in the pane at once.
void ShowCanvasZoom();

using CanvasZoomShower = void (*)();
void SetCanvasZoomShower(CanvasZoomShower shower);
