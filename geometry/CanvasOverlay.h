#pragma once

// Something a tool draws over the canvas after the scene; the newest one made is drawn.

class CCanvasOverlay {
public:
    CCanvasOverlay();
    virtual ~CCanvasOverlay();
    CCanvasOverlay(const CCanvasOverlay&) = delete;
    CCanvasOverlay& operator=(const CCanvasOverlay&) = delete;

    virtual void Draw() = 0;
};

extern CCanvasOverlay* CurrentCanvasOverlay;
