#pragma once

// An ellipse centred on a canvas for tests that render, export or save a shape: its size, the
// frames it lives on, and its face decoration (made when the ellipse has none) for the test to
// fill.

#include "model/Decoration.h"
#include "model/DecorationSet.h"
#include "model/Ellipse.h"

#include <memory>

struct CentredEllipse {
    std::unique_ptr<CEllipse> ellipse;
    CDecoration* face = nullptr;
};

inline CentredEllipse MakeCentredEllipse(int canvasWidth, int canvasHeight, int width, int height, int frames)
{
    CentredEllipse made;
    made.ellipse = std::make_unique<CEllipse>();
    CEllipse& e = *made.ellipse;
    e.width = width;
    e.height = height;
    e.BuildPath();
    e.SetPosition(CFPoint((canvasWidth - width) / 2.0f, (canvasHeight - height) / 2.0f));
    e.SetFrameRange(0, frames);
    CDecorationSet& decorations = e.GetDecorations();
    for (int i = 0; i < decorations.GetCount(); ++i)
        if (decorations.GetAt(i)->kind == CDecoration::kFace) made.face = decorations.GetAt(i);
    if (!made.face) {
        decorations.InsertAt(0, CreateDecoration(CDecoration::kFace));
        made.face = decorations.GetAt(0);
    }
    return made;
}
