#pragma once

// The content of a fill: a small polymorphic object owned by its CFillStyle. Kinds: 1 image fill,
// 4 gradient fill, 0 the first extra layer, 3 the second extra layer.

class CArchive;

class CFillObject {
public:
    CFillObject() = default;
    virtual ~CFillObject() = default;
    CFillObject(const CFillObject&) = default;
    CFillObject& operator=(const CFillObject&) = default;

    // Kept for the record's layout; nothing calls it.
    virtual void Unused() {}
    // The content's record, which begins with its kind.
    virtual void Serialize(CArchive& ar) = 0;

    int kind = 7;
};
