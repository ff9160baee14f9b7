#pragma once

// The windows of the tool framework that tools reach from anywhere: the tool palette and the
// tool options panel (the canvas is in geometry/CanvasWindow.h). Plain registrations, not owned.

#include "model/ChangeKind.h"

class CWnd;
class CToolPaletteDlg;

void SetToolPaletteWnd(CToolPaletteDlg* palette);
CToolPaletteDlg* GetToolPaletteWnd();
void SetToolOptionsPanel(CWnd* panel);
CWnd* GetToolOptionsPanel();

// A change broadcast from the canvas's observer (every other observer hears it); through the
// scene to everyone while there is no canvas.
int BroadcastFromCanvas(ChangeKind kind);
