#pragma once

// The relief or lighting treatment of the area a decoration paints, and the base of its kinds:
// 0 none, 1 and 6 emboss ("Concave Convex"), 2 "3D Style", 3 "Drill" and 4 "Emboss" lighting,
// 5 gradient, 7 shine. The base class is the style of kind 0 and stores only its kind.

#include "model/TweenValues.h"

#include <cstdint>
#include <memory>

class CArchive;

class CSurfaceStyle {
public:
    static constexpr int kNone = 0;
    static constexpr int kEmboss = 1;
    static constexpr int kLighting3D = 2;
    static constexpr int kDrill = 3;
    static constexpr int kLightingEmboss = 4;
    static constexpr int kGradient = 5;
    static constexpr int kEmbossAlt = 6;
    static constexpr int kShine = 7;

    CSurfaceStyle() = default;
    virtual ~CSurfaceStyle() = default;

    // A new style of the same class with every field copied.
    virtual std::unique_ptr<CSurfaceStyle> Clone() const;
    // The style's record. A reader checks the stored kind against the class it reads into, so
    // that the kind word always names the class that holds it.
    virtual void Serialize(CArchive& ar);
    // This style between a (t = 0) and b (t = 1). Here: takes a's kind when a is of this class.
    virtual void Tween(const CSurfaceStyle& a, const CSurfaceStyle& b, float t);

    std::int32_t kind = kNone;

protected:
    CSurfaceStyle(const CSurfaceStyle&) = default;
    CSurfaceStyle& operator=(const CSurfaceStyle&) = default;
};

// The style a reader creates for a stored kind, with its defaults; null for a kind outside 0..7.
// Kinds 3 and 4 start as a "3D Style" given the stored kind, as stored records expect.
std::unique_ptr<CSurfaceStyle> CreateSurfaceStyle(int kind);
