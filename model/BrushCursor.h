#pragma once

// What the scene asks of the current tool while it paints the canvas: the tool's overlays and,
// for the painting tools, the brush outline that follows the mouse. The tool manager installs
// the source; without one no tool has a brush and nothing is drawn over the scene.

#include "platform/WinTypes.h"

class CBrushCursorSource {
public:
    virtual ~CBrushCursorSource() = default;
    virtual int CurrentToolId() const = 0;
    // True when the current tool paints with a brush (the painter brush, the eraser, the blur
    // group's current member).
    virtual bool HasBrush() const = 0;
    // Draws the brush outline inverting what lies under it at a client position; drawing it
    // again at the same place removes it.
    virtual void DrawOutline(POINT client, float zoom) = 0;
    // The overlays of the current tool and the selected objects' edit handles.
    virtual void DrawToolOverlays() {}
};

// Installs the source; returns the previous one.
CBrushCursorSource* SetBrushCursorSource(CBrushCursorSource* source);

// The target of the last scene render: -1 none yet, 0 the canvas, 1 an image.
int GetLastRenderTarget();
// Forgets it, so that the next render uploads every texture (a new renderer).
void ResetLastRenderTarget();
