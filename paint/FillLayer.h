#pragma once

// An extra layer of a fill, kept only because stored fills may hold one: no editor makes it and
// the renderer ignores it, but it travels with the fill through copy, store and load.

#include "paint/ImageFill.h"

class CFillLayer : public CImageFill {
public:
    CFillLayer() { kind = 0; }

    // Kind and the float.
    void Serialize(CArchive& ar) override;

    float value = 1.0f;
};
