#pragma once

// A block of consecutive display-list names that an effect compiles its drawing into. Every
// effect draws through the block's first name alone, and Mesa makes an empty list for each name
// it hands out (two allocations and a table entry, and as much work again to delete), so the
// block is one name: a thousand made each object's first draw allocate two thousand times.
// Effects are constructed by the registrars before any OpenGL context exists, so the block is
// reserved at the first draw, with the renderer's context current, and given back when the
// effect goes. The renderer's two contexts share one object space, so a list compiled under one
// target replays under the other.

class CDisplayListBlock {
public:
    static constexpr int kSize = 1;

    CDisplayListBlock() = default;
    ~CDisplayListBlock();
    CDisplayListBlock(const CDisplayListBlock&) = delete;
    CDisplayListBlock& operator=(const CDisplayListBlock&) = delete;

    // The first name of the block, reserving it when needed (a context must be current). Lists
    // of contexts that have since been made anew are gone; the block is then reserved afresh.
    unsigned GetBase();
    bool IsReserved() const { return m_base != 0; }
    // Deletes the block, with the renderer's context made current for it when none is.
    void Release();

private:
    unsigned m_base = 0;
    int m_generation = 0;
};
