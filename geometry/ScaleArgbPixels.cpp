/*
 * Scales pixels with GLU when its conditions hold and falls back to nearest samples on any nonzero
 * result.
 */
#include "geometry/ScaleArgbPixels.h"

#include "geometry/ArgbImage.h"
#include "platform/GLPlatform.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <climits>

#ifndef GL_BGRA
#define GL_BGRA 0x80E1
#endif

bool GluCanScale(SIZE size)
{
    // Four channels of two bytes each, as GLU's own count makes them.
    constexpr long long kBytesPerPixel = 8;
    // The product is taken in 64 bits, so it cannot wrap before the comparison: 16384 x 16384 x 8
    // is 2^31, one more than INT_MAX.
    return size.cx > 0 && size.cy > 0 &&
           static_cast<long long>(size.cx) * static_cast<long long>(size.cy) * kBytesPerPixel <= INT_MAX;
}

int GluScaleArgb(const DWORD* src, SIZE srcSize, DWORD* dst, SIZE dstSize)
{
    if (!src || !dst || !GluCanScale(srcSize) || !GluCanScale(dstSize) || !GLGetCurrentContext())
        return GLU_INVALID_VALUE;
    // Rows of four-byte pixels always fill whole multiples of 4, so this alignment adds no
    // padding.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    return gluScaleImage(GL_BGRA, srcSize.cx, srcSize.cy, GL_UNSIGNED_BYTE, src, dstSize.cx, dstSize.cy, GL_UNSIGNED_BYTE,
                         dst);
}

void ScaleArgbPixels(const DWORD* src, SIZE srcSize, DWORD* dst, SIZE dstSize)
{
    if (GluScaleArgb(src, srcSize, dst, dstSize) != 0) ScaleArgbNearest(src, srcSize, dst, dstSize);
}
