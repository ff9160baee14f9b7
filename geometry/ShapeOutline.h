#pragma once

// One outline of a shape set: a node array with its closed flag and the stroke width used when an
// open outline is filled.

#include "geometry/GrowableArray.h"
#include "geometry/PathNode.h"

#include <cstdint>
#include <memory>

class CShapeOutline {
public:
    std::int32_t closed = 1;
    float width = 1.0f;
    std::unique_ptr<CBezierNodeArray> nodes;  // null until the outline receives nodes

    int GetCount() const { return nodes ? nodes->GetSize() : 0; }
    // A copy with every field and its own copy of the nodes.
    std::unique_ptr<CShapeOutline> Clone() const
    {
        auto copy = std::make_unique<CShapeOutline>();
        copy->closed = closed;
        copy->width = width;
        if (nodes) copy->nodes = std::make_unique<CBezierNodeArray>(*nodes);
        return copy;
    }
};

// Owning list of outlines, in drawing order.
using CShapeOutlineArray = CGrowableArray<std::unique_ptr<CShapeOutline>>;
