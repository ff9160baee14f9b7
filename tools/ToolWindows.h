#pragma once

// The windows of the tool framework that tools reach from anywhere: the tool palette and the
// tool options panel (the canvas is in geometry/CanvasWindow.h). Plain registrations, not owned.

#include "model/ChangeKind.h"

class CSceneObserver;
class CWnd;
class CToolPaletteDlg;

void SetToolPaletteWnd(CToolPaletteDlg* palette);
CToolPaletteDlg* GetToolPaletteWnd();
void SetToolOptionsPanel(CWnd* panel);
CWnd* GetToolOptionsPanel();

// A change broadcast from the canvas's observer (every other observer hears it); through the
// scene to everyone while there is no canvas.
int BroadcastFromCanvas(ChangeKind kind);
// The observer that a canvas window embeds, or null for a window that is no canvas. The canvas
// installs the lookup when the program loads.
using CanvasObserverLookup = CSceneObserver* (*)(CWnd* canvas);
void SetCanvasObserverLookup(CanvasObserverLookup lookup);
