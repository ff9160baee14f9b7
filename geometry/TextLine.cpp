/*
 * Measures a line by its glyphs' cells and places the glyphs by moving them. Align takes the
 * line's width first, then works out each shift from neighbouring cells.
 */
#include "geometry/TextLine.h"

#include "geometry/TextStyle.h"

#include <cstdlib>

int CTextLine::GetWidth(int spacing) const
{
    if (glyphs.empty()) return 0;
    int width = 0;
    for (const auto& g : glyphs) width += g->cell.right - g->cell.left;
    return width + spacing * (GetCount() - 1);
}

void CTextLine::GetExtents(int& maxTop, int& maxBottom) const
{
    maxTop = maxBottom = 0;
    for (const auto& g : glyphs) {
        maxTop = std::max<int>(maxTop, std::abs(g->cell.top));
        maxBottom = std::max<int>(maxBottom, std::abs(g->cell.bottom));
    }
}

void CTextLine::Translate(float dx, float dy)
{
    for (auto& g : glyphs) g->Offset(dx, dy);
}

void CTextLine::Align(int alignment, int spacing, int maxWidth)
{
    const int n = GetCount();
    if (n == 0) return;
    const int w = GetWidth(spacing);
    auto cell = [this](int i) -> const RECT& { return glyphs[static_cast<std::size_t>(i)]->cell; };
    auto move = [this](int i, int dx) { glyphs[static_cast<std::size_t>(i)]->Offset(static_cast<float>(dx), 0.0f); };
    // Left to right from a first move, the cells gap apart.
    auto flow = [&](int first, int gap) {
        int dx = first;
        move(0, dx);
        for (int i = 1; i < n; ++i) {
            // dx is the total shift of glyph i, so the sum relies on cells that Offset leaves in
            // their own coordinates: cells 0..10 and 0..20 with gap 2 shift the second glyph by 10
            // + 2 - 0 = 12.
            dx += cell(i - 1).right + gap - cell(i).left;
            move(i, dx);
        }
    };
    switch (static_cast<TextAlignment>(alignment)) {
    case TextAlignment::Left:
        flow(-cell(0).left, spacing);
        break;
    case TextAlignment::Centre:
        flow((maxWidth - w) / 2 - cell(0).left, spacing);
        break;
    case TextAlignment::Right: {
        // The last cell's right edge lands on x = 0, and the others are laid out leftwards from
        // it.
        int dx = -cell(n - 1).right;
        move(n - 1, dx);
        for (int i = n - 2; i >= 0; --i) {
            dx += cell(i + 1).left - spacing - cell(i).right;
            move(i, dx);
        }
        break;
    }
    case TextAlignment::Justify: {
        // Four glyphs with w = 70, maxWidth = 100 and spacing 2 get a gap of 2 + 30 / 3 = 12; a
        // lone glyph is centred.
        const int gap = n < 2 ? (maxWidth - w) / 2 : spacing + (maxWidth - w) / (n - 1);
        flow(-cell(0).left + (n == 1 ? gap : 0), gap);
        break;
    }
    }
}
