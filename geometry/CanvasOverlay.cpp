#include "geometry/CanvasOverlay.h"

CCanvasOverlay* CurrentCanvasOverlay = nullptr;

CCanvasOverlay::CCanvasOverlay()
{
    CurrentCanvasOverlay = this;
}

CCanvasOverlay::~CCanvasOverlay()
{
    // An older overlay going away must not unregister the one that replaced it.
    if (CurrentCanvasOverlay == this) CurrentCanvasOverlay = nullptr;
}
