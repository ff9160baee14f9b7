/*
 * Builds padded texture buffers from images and works out where a changed part of an image belongs
 * in such a buffer. MakeTextureImage and CopyTextureSubRect take the texture size from the same
 * helper and centre with the same halved difference, so a block cut by the second fits the buffer
 * made by the first. That rule must stay the same in both. RepeatEdgesIntoMargins does its work in
 * place on a picture that is already texture-sized.
 */
#include "geometry/TextureImage.h"

#include "geometry/GLRenderer.h"

#include <algorithm>
#include <cstring>

namespace {

LONG PaddedSide(LONG n)
{
    // The loop runs on while p equals n, so 255 gives 256 but 256 gives 512.
    if (n < 1) return 1;
    LONG p = 1;
    while (p <= n) p <<= 1;
    return p;
}

SIZE TextureSizeFor(SIZE size, bool exact)
{
    SIZE t = GetTextureSize(size, exact);
    if (size.cx > MaxTextureSize) t.cx = MaxTextureSize;
    if (size.cy > MaxTextureSize) t.cy = MaxTextureSize;
    return t;
}

} // namespace

SIZE GetTextureSize(SIZE size, bool exact)
{
    if (exact) return size;
    return {PaddedSide(size.cx), PaddedSide(size.cy)};
}

std::vector<DWORD> MakeTextureImage(const DWORD* pixels, SIZE size, SIZE& textureSize, bool exact)
{
    std::vector<DWORD> out;
    MakeTextureImage(pixels, size, textureSize, exact, out);
    return out;
}

void MakeTextureImage(const DWORD* pixels, SIZE size, SIZE& textureSize, bool exact, std::vector<DWORD>& out)
{
    const SIZE t = TextureSizeFor(size, exact);
    textureSize = t;
    const LONG w = size.cx, h = size.cy;
    // A negative side counts as 0 here and gives an empty buffer instead of a huge size after the
    // cast.
    const size_t count = static_cast<size_t>(std::max<LONG>(t.cx, 0)) * static_cast<size_t>(std::max<LONG>(t.cy, 0));
    out.resize(count);
    LONG y = 0;
    if (w > 0 && h > 0 && t.cx > 0 && t.cy > 0) {
        // A 5 x 5 image in an 8 x 8 texture gets offset 1: columns 1 to 5 hold the image, column 0
        // and columns 6 and 7 its edges. With an image larger than the texture the offset is
        // negative and the first source columns are skipped.
        const LONG offX = (t.cx - w) / 2;
        const LONG offY = (t.cy - h) / 2;
        for (; y < t.cy; ++y) {
            LONG srcRow = y - offY;
            if (srcRow >= h) break; // the rows below the image stay clear
            if (srcRow < 0) srcRow = 0;
            const DWORD* src = pixels + static_cast<size_t>(srcRow) * static_cast<size_t>(w);
            DWORD* dst = out.data() + static_cast<size_t>(y) * static_cast<size_t>(t.cx);
            for (LONG x = 0; x < t.cx; ++x) dst[x] = src[std::clamp<LONG>(x - offX, 0, w - 1)];
        }
    }
    // A buffer used before holds the last image where this one leaves rows clear.
    const size_t written = static_cast<size_t>(y) * static_cast<size_t>(std::max<LONG>(t.cx, 0));
    // y has stopped at the first row not filled, or is still 0 for an empty image, so clearing
    // starts exactly there.
    if (count > written) std::memset(out.data() + written, 0, (count - written) * sizeof(DWORD));
}

void RepeatEdgesIntoMargins(DWORD* picture, SIZE textureSize, SIZE imageSize)
{
    const LONG tw = textureSize.cx, th = textureSize.cy, w = imageSize.cx, h = imageSize.cy;
    // A null picture, an empty image or one larger than the texture leaves the pixels as they are.
    if (!picture || w <= 0 || h <= 0 || w > tw || h > th) return;
    const LONG offX = (tw - w) / 2, offY = (th - h) / 2;
    auto row = [&](LONG y) { return picture + static_cast<size_t>(y) * static_cast<size_t>(tw); };
    for (LONG y = offY; y < offY + h; ++y) {
        DWORD* r = row(y);
        std::fill(r, r + offX, r[offX]);
        std::fill(r + offX + w, r + tw, r[offX + w - 1]);
    }
    // The side margins are filled before this, so the copied rows carry the corner colours with
    // them.
    for (LONG y = 0; y < offY; ++y) std::copy_n(row(offY), tw, row(y));
    for (LONG y = offY + h; y < th; ++y) std::copy_n(row(offY + h - 1), tw, row(y));
}

std::vector<DWORD> CopyTextureSubRect(const DWORD* pixels, SIZE size, bool exact, RECT& rect)
{
    const SIZE t = TextureSizeFor(size, exact);
    const LONG offX = (t.cx - size.cx) / 2;
    const LONG offY = (t.cy - size.cy) / 2;
    // Clip to the image, then to the part of the image that lies inside the texture.
    CRect r(std::max<LONG>(rect.left, 0), std::max<LONG>(rect.top, 0), std::min(rect.right, size.cx),
            std::min(rect.bottom, size.cy));
    // These limits matter where the image is cut: 10 columns in a texture of 8 give offset -1, so
    // image columns 1 to 8 remain.
    r.left = std::max(r.left, -offX);
    r.top = std::max(r.top, -offY);
    r.right = std::min(r.right, t.cx - offX);
    r.bottom = std::min(r.bottom, t.cy - offY);
    // A rectangle outside the image becomes empty here, which keeps the block size from going
    // negative.
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    std::vector<DWORD> block(static_cast<size_t>(r.Width()) * static_cast<size_t>(r.Height()));
    for (LONG y = r.top; y < r.bottom; ++y)
        std::copy_n(pixels + static_cast<size_t>(y) * static_cast<size_t>(size.cx) + static_cast<size_t>(r.left),
                    r.Width(), block.begin() + static_cast<ptrdiff_t>(y - r.top) * r.Width());
    // The copy above needs image coordinates, so the move to texture coordinates comes last.
    r.OffsetRect(offX, offY);
    rect = r;
    return block;
}
