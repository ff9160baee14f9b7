#pragma once

#include "platform/WinTypes.h"

#include <vector>

// One closed contour of a rasterizer: its row range, its orientation code and its outline buffer
// (header {size, startX, startY}, then line and quadratic-spline records of float points).
// The record owns the buffer while it sits in a rasterizer's list; copies handed out by GetAt
// share it.
struct CGlyphOutline {
    int maxRow = 0;
    int midRow = 0;
    int minRow = 0;
    int orientation = 0;
    BYTE* outline = nullptr;
};

// The contour list of a rasterizer. Buffers are freed by the rasterizer, not by the array.
class CGlyphOutlineArray {
public:
    int GetSize() const { return static_cast<int>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    void SetSize(int n) { m_items.resize(n > 0 ? static_cast<size_t>(n) : 0); }
    int Add(const CGlyphOutline& o)
    {
        m_items.push_back(o);
        return GetSize() - 1;
    }
    void RemoveAll() { m_items.clear(); }

    // A copy of record i; an index outside the list gives an empty record instead of reading
    // past the array.
    CGlyphOutline GetAt(int i) const
    {
        if (i < 0 || i >= GetSize()) return {};
        return m_items[static_cast<size_t>(i)];
    }
    CGlyphOutline& operator[](int i) { return m_items[static_cast<size_t>(i)]; }
    const CGlyphOutline& operator[](int i) const { return m_items[static_cast<size_t>(i)]; }

private:
    std::vector<CGlyphOutline> m_items;
};
