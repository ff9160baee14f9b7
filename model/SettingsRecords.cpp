/*
 * Turns the system and project settings into fixed-size byte records and back, and forces their
 * values into usable ranges. Put and Get move one 32-bit value and advance the pointer, so the
 * sequence of calls alone decides the layout. Reading does not limit anything; Clamp is a separate
 * step.
 */
#include "model/ProjectSet.h"
#include "model/SystemSet.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

void Put(BYTE*& p, std::uint32_t v)
{
    // Lowest byte first on every machine: 0x12345678 is written as 78 56 34 12.
    for (int i = 0; i < 4; ++i) *p++ = static_cast<BYTE>(v >> (8 * i));
}

std::uint32_t Get(const BYTE*& p)
{
    std::uint32_t v = 0;
    // The cast comes before the shift because a BYTE promotes to signed int, which a shift by 24
    // could overflow.
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(*p++) << (8 * i);
    return v;
}

// bit_cast compiles only for types of exactly four bytes. A float keeps its bit pattern, so a
// stored NaN comes back as NaN.
template <class T> void PutField(BYTE*& p, T v) { Put(p, std::bit_cast<std::uint32_t>(v)); }
template <class T> void GetField(const BYTE*& p, T& v) { v = std::bit_cast<T>(Get(p)); }

}  // namespace

std::array<BYTE, CSystemSet::kSize> CSystemSet::ToBytes() const
{
    std::array<BYTE, kSize> out{};
    BYTE* p = out.data();
    // This order is the record format and FromBytes must repeat it exactly. The 17 fields take 68
    // bytes, which must fit in kSize.
    for (auto v : {playLoop, keyStep, defaultFrameDelay, defaultColorCount, inTime, stayTime, outTime, gridSize,
                   featherWidth, displayGrid, independentRenderDevice, captureMouse})
        PutField(p, v);
    PutField(p, pathLineColor);
    PutField(p, selectedPointColor);
    for (auto v : {thumbnailSize, frameBarFlag, undoSteps}) PutField(p, v);
    return out;
}

bool CSystemSet::FromBytes(const BYTE* bytes, std::size_t size)
{
    // A record of another size is refused before any field is touched, so the settings stay as
    // they were.
    if (size != kSize || !bytes) return false;
    const BYTE* p = bytes;
    for (std::int32_t* f : {&playLoop, &keyStep, &defaultFrameDelay, &defaultColorCount, &inTime, &stayTime,
                            &outTime, &gridSize, &featherWidth, &displayGrid, &independentRenderDevice, &captureMouse})
        GetField(p, *f);
    GetField(p, pathLineColor);
    GetField(p, selectedPointColor);
    for (std::int32_t* f : {&thumbnailSize, &frameBarFlag, &undoSteps}) GetField(p, *f);
    return true;
}

void CSystemSet::Clamp()
{
    defaultFrameDelay = std::clamp(defaultFrameDelay, 1, 100000);
    defaultColorCount = std::clamp(defaultColorCount, 2, 256);
    gridSize = std::clamp(gridSize, 2, 100);
    featherWidth = std::clamp(featherWidth, 0, 32);
    undoSteps = std::clamp(undoSteps, 1, 32);
    // Unlike the fields above, an odd size falls back to the default instead of the nearest bound:
    // 300 becomes 64, not 256.
    if (thumbnailSize < 16 || thumbnailSize > 256) thumbnailSize = 64;
}

std::array<BYTE, CProjectSet::kSize> CProjectSet::ToBytes() const
{
    std::array<BYTE, kSize> out{};
    BYTE* p = out.data();
    // Nine fields of four bytes, in the same order as in FromBytes below.
    PutField(p, canvasWidth);
    PutField(p, canvasHeight);
    PutField(p, outputWidth);
    PutField(p, outputHeight);
    PutField(p, fillColor);
    PutField(p, quality);
    PutField(p, antiAlias);
    PutField(p, ditherDegree);
    PutField(p, interlaceGif);
    return out;
}

bool CProjectSet::FromBytes(const BYTE* bytes, std::size_t size)
{
    if (size != kSize || !bytes) return false;
    const BYTE* p = bytes;
    GetField(p, canvasWidth);
    GetField(p, canvasHeight);
    GetField(p, outputWidth);
    GetField(p, outputHeight);
    GetField(p, fillColor);
    GetField(p, quality);
    GetField(p, antiAlias);
    GetField(p, ditherDegree);
    GetField(p, interlaceGif);
    return true;
}

void CProjectSet::Clamp()
{
    canvasWidth = std::clamp(canvasWidth, 4, kMaxCanvasSide);
    canvasHeight = std::clamp(canvasHeight, 4, kMaxCanvasSide);
    outputWidth = std::max(outputWidth, 4);
    outputHeight = std::max(outputHeight, 4);
    quality = std::clamp(quality, 0, 2);
    // NaN fails both comparisons, so it needs the isfinite test; a negative degree also becomes
    // 100, not 0.
    if (!std::isfinite(ditherDegree) || ditherDegree < 0.0f || ditherDegree > 100.0f) ditherDegree = 100.0f;
}
