/*
 * Manages a mask's owned buffer and combines masks byte by byte. New contents are allocated or
 * read in full before the old buffer is released, so an exception leaves the target mask
 * unchanged. Freeing or moving from a mask drops the buffer but keeps the size fields, so a mask
 * can have a size and no bytes. The operations therefore test the pointer as well as the size, and
 * do nothing when it is null or the sizes do not fit.
 */
#include "geometry/MaskImage.h"

#include "geometry/ArchiveBlocks.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {
BYTE* NewBytes(std::size_t n, int fill)
{
    // An empty mask has a null buffer, not a zero-length allocation.
    if (n == 0) return nullptr;
    BYTE* b = new BYTE[n];
    std::memset(b, fill & 0xFF, n);
    return b;
}
} // namespace

CMaskImage::CMaskImage(int w, int h)
{
    Create(w, h, 0);
}

CMaskImage::CMaskImage(int left, int top, int right, int bottom) : x(left), y(top)
{
    // right and bottom are exclusive, and reversed edges give an empty mask: left 10 and right 4
    // make width 0.
    Create(right - left, bottom - top, 0);
}

CMaskImage::CMaskImage(const CMaskImage& other) : x(other.x), y(other.y), width(other.width), height(other.height)
{
    const std::size_t n = other.ByteCount();
    // A source whose buffer was freed passes on its size and origin, with bits left null.
    if (n && other.bits) {
        bits = new BYTE[n];
        std::memcpy(bits, other.bits, n);
    }
}

CMaskImage& CMaskImage::operator=(const CMaskImage& other)
{
    if (this != &other) {
        // The copy is made first, so a failed allocation throws while this mask still has its old
        // buffer.
        CMaskImage copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// The source keeps its origin and size, so its ByteCount() is still the old one; only its null
// bits show that it is empty.
CMaskImage::CMaskImage(CMaskImage&& other) noexcept
    : x(other.x), y(other.y), width(other.width), height(other.height), bits(std::exchange(other.bits, nullptr))
{
}

CMaskImage& CMaskImage::operator=(CMaskImage&& other) noexcept
{
    if (this != &other) {
        delete[] bits;
        x = other.x;
        y = other.y;
        width = other.width;
        height = other.height;
        bits = std::exchange(other.bits, nullptr);
    }
    return *this;
}

CMaskImage::~CMaskImage()
{
    delete[] bits;
}

std::size_t CMaskImage::ByteCount() const
{
    if (width <= 0 || height <= 0) return 0;
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

void CMaskImage::Create(int w, int h, int fill)
{
    w = std::max(w, 0);
    h = std::max(h, 0);
    // Allocated before the old buffer is deleted, so a throw changes nothing. The origin is not
    // touched.
    BYTE* b = NewBytes(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill);
    delete[] bits;
    bits = b;
    width = w;
    height = h;
}

void CMaskImage::Free()
{
    delete[] bits;
    bits = nullptr;
}

void CMaskImage::Fill(int value)
{
    if (bits) std::memset(bits, value & 0xFF, ByteCount());
}

bool CMaskImage::SameSize(const CMaskImage& other) const
{
    // Requires both buffers too, so callers can use the two pointers without further tests. Two
    // empty masks therefore do not count as the same size.
    return bits && other.bits && width == other.width && height == other.height;
}

void CMaskImage::CopyTo(CMaskImage& dst) const
{
    // Only bytes are copied, not the origin; a size mismatch is silently ignored.
    if (SameSize(dst) && this != &dst) std::memcpy(dst.bits, bits, ByteCount());
}

void CMaskImage::CopyFrom(const CMaskImage& src)
{
    src.CopyTo(*this);
}

void CMaskImage::CopySubRect(int dx, int dy, CMaskImage& dst) const
{
    // A negative start is refused, not clipped.
    if (!bits || !dst.bits || dx < 0 || dy < 0) return;
    const int rows = std::min(dst.height, height - dy);
    // From a mask 10 wide with dx = 7, a dst 5 wide receives 3 columns and keeps its other two.
    const int cols = std::min(dst.width, width - dx);
    if (rows <= 0 || cols <= 0) return;
    for (int r = 0; r < rows; ++r)
        std::memmove(dst.bits + static_cast<std::size_t>(r) * dst.width,
                     bits + static_cast<std::size_t>(dy + r) * width + dx, cols);
}

void CMaskImage::PasteInto(int px, int py, CMaskImage& dst) const
{
    if (!bits || !dst.bits) return;
    // With width 10, dst.width 6 and px = -2, columns 2..7 land on 0..5 of dst.
    const int c0 = std::max(0, -px), c1 = std::min(width, dst.width - px);
    const int r0 = std::max(0, -py), r1 = std::min(height, dst.height - py);
    if (c0 >= c1 || r0 >= r1) return;
    for (int r = r0; r < r1; ++r)
        std::memmove(dst.bits + static_cast<std::size_t>(py + r) * dst.width + px + c0,
                     bits + static_cast<std::size_t>(r) * width + c0, c1 - c0);
}

void CMaskImage::AddScaled(const CMaskImage& src, float factor)
{
    if (!SameSize(src)) return;
    const std::size_t n = ByteCount();
    for (std::size_t i = 0; i < n; ++i)
        bits[i] = static_cast<BYTE>(bits[i] + static_cast<int>(factor * static_cast<float>(src.bits[i])));
}

void CMaskImage::Invert()
{
    const std::size_t n = bits ? ByteCount() : 0;
    for (std::size_t i = 0; i < n; ++i) bits[i] = static_cast<BYTE>(255 - bits[i]);
}

void CMaskImage::And(const CMaskImage& src)
{
    if (!SameSize(src)) return;
    const std::size_t n = ByteCount();
    // Bitwise, not the smaller of the two: 0 clears and 255 keeps a byte, but 200 and 100 give 64.
    for (std::size_t i = 0; i < n; ++i) bits[i] &= src.bits[i];
}

void CMaskImage::Subtract(const CMaskImage& src)
{
    if (!SameSize(src)) return;
    const std::size_t n = ByteCount();
    for (std::size_t i = 0; i < n; ++i) bits[i] = static_cast<BYTE>(bits[i] > src.bits[i] ? bits[i] - src.bits[i] : 0);
}

void CMaskImage::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<std::int32_t>(x) << static_cast<std::int32_t>(y) << static_cast<std::int32_t>(width)
           << static_cast<std::int32_t>(height);
        // A mask whose buffer was freed still writes the bytes its size promises, so that the
        // record stays readable.
        if (bits) WriteArchiveBlock(ar, bits, ByteCount());
        else WriteArchiveZeros(ar, ByteCount());
        return;
    }
    std::int32_t nx, ny, nw, nh;
    ar >> nx >> ny >> nw >> nh;
    // Tested before the casts below, which would turn a negative side into a huge count.
    if (nw < 0 || nh < 0) throw CArchiveException(CArchiveException::badIndex, "negative mask size");
    const std::uint64_t n = static_cast<std::uint64_t>(nw) * static_cast<std::uint64_t>(nh);
    // Comes before Create, so a count rejected here causes no allocation.
    ar.EnsureAvailable(n);
    // The record is read into a local mask and moved over at the end, so a throw midway frees the
    // partial data and leaves this mask alone.
    CMaskImage loaded;
    loaded.x = nx;
    loaded.y = ny;
    loaded.Create(nw, nh, 0);
    if (n) ReadArchiveBlock(ar, loaded.bits, n);
    *this = std::move(loaded);
}
