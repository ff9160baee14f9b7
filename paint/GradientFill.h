#pragma once

// A gradient fill: the fill's ramp, and a second ramp that is stored and copied with it.

#include "paint/FillObject.h"
#include "paint/Gradient.h"

class CGradientFill : public CFillObject {
public:
    CGradientFill() { kind = 4; }

    // Kind, the first ramp, the second ramp.
    void Serialize(CArchive& ar) override;

    CGradient gradient;
    CGradient second;
};
