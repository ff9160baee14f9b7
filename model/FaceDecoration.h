#pragma once

// The face: the object's area filled.

#include "model/Decoration.h"

class CFaceDecoration : public CDecoration {
public:
    CFaceDecoration() : CDecoration(kFace) {}

    std::unique_ptr<CDecoration> Clone() const override;
    void Serialize(CArchive& ar) override;
    // The base fields, whatever the kinds of a and b.
    void Tween(const CDecoration& a, const CDecoration& b, float t) override;
};
