#pragma once

// A graphic object that owns other graphic objects, its children, and shows them as one: its
// outline is the rectangle around the children and its image is the children drawn together
// off-screen through their own form effects, so that the group moves, turns, fades and deforms
// like any other object. Children keep their own transforms in scene coordinates, their frame
// ranges, keys and effects; while grouped they are in no other list. The painter derives from it
// and never holds children.

#include "model/Curver.h"
#include "platform/WinTypes.h"

#include <memory>
#include <vector>

class CCompound : public CCurver {
public:
    CCompound();
    ~CCompound() override;

    // The objects become the children (owned from now on, bottom first) and the outline is
    // rebuilt around them.
    void SetChildren(std::vector<std::unique_ptr<CGraphObj>> children);
    // Rebuilds the outline around the children the compound holds: one closed rectangle centred on
    // (0, 0), the position and the origin at its centre in scene coordinates. Without children
    // there is nothing to surround and the outline stays as it was.
    void RebuildOutline();
    // The child references, bottom first; returns their count.
    int GetChildren(std::vector<CGraphObj*>& out) const;
    // Hands the children to the caller; the compound holds none afterwards.
    std::vector<std::unique_ptr<CGraphObj>> DetachChildren();
    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    POINT GetOrigin() const { return m_origin; }

    // Rebuilds the outline from the children; 0 for a compound without children.
    int OnAfterLoad() override;
    // The children drawn off-screen over the outline's rectangle, straight (not premultiplied)
    // colour with their combined opacity as alpha. Needs the renderer's thread.
    void BuildImage() override;
    // The child count, each child's type name and record, then the shared object record. A
    // record whose count is below 1 or beyond the bytes left, or that names an unknown kind,
    // fails through the archive's error before the children are replaced.
    void Serialize(CArchive& ar) override;
    void ListReferencedFiles(ReferencedFiles& out) const override;

protected:
    std::vector<std::unique_ptr<CGraphObj>> m_children;
    POINT m_origin{0, 0};
};

// The rectangle an object draws over in scene coordinates: its form effect's bounds for its
// transform, measured with the camera and view set up for scene space whatever was drawn last. An
// object whose texture was never uploaded is measured over its image, or its outline, where the
// texture will be.
RECT GetFormEffectBounds(CGraphObj& object);

// Aligns the objects by code (0 left, 1 right, 2 top, 3 bottom, 4 centre, others no move) to
// the rectangle around all of them, or to the canvas when there is only one, then records each
// object's transform as a key at the current frame.
void AlignObjects(const std::vector<CGraphObj*>& objects, int code);
