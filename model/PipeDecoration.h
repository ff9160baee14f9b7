#pragma once

// A pipe: the outline drawn as a rounded tube.

#include "model/Decoration.h"

class CPipeDecoration : public CDecoration {
public:
    CPipeDecoration() : CDecoration(kPipe) {}

    std::unique_ptr<CDecoration> Clone() const override;
    // The base record, length.
    void Serialize(CArchive& ar) override;
    // Only between two pipes: the base fields, then the length.
    void Tween(const CDecoration& a, const CDecoration& b, float t) override;

    float length = 8.0f;  // the pipe's width
};
