#pragma once

// A frame around the object: margins, a band width, rounded corners and a clip flag.

#include "model/Decoration.h"

class CFrameDecoration : public CDecoration {
public:
    CFrameDecoration();

    std::unique_ptr<CDecoration> Clone() const override;
    // The base record, thick, arc, cut, then the four margins.
    void Serialize(CArchive& ar) override;
    // Only between two frames: thick and arc, then the base fields; margins and cut stay.
    void Tween(const CDecoration& a, const CDecoration& b, float t) override;

    std::int32_t extend[4] = {8, 8, 8, 8};  // left, top, right, bottom margins
    std::int32_t thick = 8;                 // the band's width
    std::int32_t arc = 8;                   // corner radius
    std::int32_t cut = 1;                   // clip flag
};
