#pragma once

// The second extra layer of a fill: like the first, with a placement of its own. Carried, never
// rendered.

#include "geometry/ObjectTransform.h"
#include "paint/ImageFill.h"

class CTransformedFillLayer : public CImageFill {
public:
    CTransformedFillLayer();

    // Kind, the float, the placement.
    void Serialize(CArchive& ar) override;

    float value = 1.0f;
    CObjectTransform transform;
};
