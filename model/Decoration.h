#pragma once

// One decoration of a graphic object: a layer that the object's renderer lays over or around its
// outline, with a fill, a surface style, a softness and a show flag. The kind word names the
// class: 0 Face, 1 Edge, 2 Shadow, 3 Frame, 4 Brush, 5 Pipe.

#include "model/SurfaceStyle.h"
#include "paint/FillStyle.h"

#include <cstdint>
#include <memory>

class CArchive;

class CDecoration {
public:
    enum Kind { kFace = 0, kEdge = 1, kShadow = 2, kFrame = 3, kBrush = 4, kPipe = 5 };

    virtual ~CDecoration() = default;

    // A new decoration of the same kind with equal fields; style, fill and brush deep-copied.
    virtual std::unique_ptr<CDecoration> Clone() const = 0;
    // The decoration's record. A read fails on a kind word that is not this class's or a style
    // kind outside 0..7, and leaves the decoration as it was.
    virtual void Serialize(CArchive& ar) = 0;
    // This decoration between a (t = 0) and b (t = 1).
    virtual void Tween(const CDecoration& a, const CDecoration& b, float t) = 0;

    std::int32_t kind;
    CFillStyle fill;
    std::unique_ptr<CSurfaceStyle> style;
    std::int32_t softness = 0;
    std::int32_t show = 1;

protected:
    // Opaque black, a plain style of kind 0.
    explicit CDecoration(int decorationKind);
    CDecoration(const CDecoration& other);
    CDecoration& operator=(const CDecoration& other);

    // Kind, softness, show, the style's kind and record, the fill.
    void SerializeBase(CArchive& ar);
    // The fill, the style and the softness between a's and b's; kind and show stay.
    void TweenBase(const CDecoration& a, const CDecoration& b, float t);
};

// A decoration of the stored kind with its defaults; null for a kind outside 0..5.
std::unique_ptr<CDecoration> CreateDecoration(int kind);

// Reads one decoration the way a set record stores it, after its kind word: the kind-checked
// record of a new decoration of that kind. A kind outside 0..5 fails the read.
std::unique_ptr<CDecoration> ReadDecoration(CArchive& ar, int kind);
