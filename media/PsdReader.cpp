/*
 * Turns the flattened image of a Photoshop document into 32-bit pixels in stages that share one
 * reader, each starting where the last stopped. Load checks the header, then takes the mode data,
 * the resources and the image data in file order, stepping over the layer section by its length.
 * The header fields must be set before ReadImageData and Convert, which derive plane sizes from
 * them without checking again. Samples travel as planes of undecoded big-endian values until
 * Convert makes colours of them. A stage that fails ends the load with its result code, and
 * m_picture stays empty.
 */
#include "media/PsdReader.h"

#include "media/ImageCodecs.h"

#include <cmath>
#include <algorithm>
#include <cstring>

namespace {

constexpr int kGrey = 1, kIndexed = 2, kRgb = 3, kCmyk = 4, kMultichannel = 7, kDuotone = 8, kLab = 9;
// With kMaxChannels this bounds the planes too: 4096 x 4096 samples of 2 bytes in 56 channels are
// 1,879,048,192 bytes, which still fits in 32 bits.
constexpr int kMaxSide = 4096;
constexpr int kMaxChannels = 56;

BYTE ToByte(double v)
{
    // Clamping comes before the cast because converting a double outside the range of BYTE is
    // undefined.
    return static_cast<BYTE>(v < 0 ? 0 : v > 255 ? 255 : v);
}

// The ink formula of the format: C, M, Y and K are 1 - sample / D, so no ink reads as 1/256.
DWORD InkToRgb(double c, double m, double y, double k)
{
    // Black darkens what the ink leaves. With all four 8-bit samples at 255 each ink is 1/256, and
    // the channel is floor(253.01 + 0.5) = 253, so blank paper is not quite 255.
    auto channel = [&](double ink) { return ToByte(std::floor((1.0 - (ink * (1.0 - k) + k)) * 255.0 + 0.5)); };
    return 0xFF000000u | (static_cast<DWORD>(channel(c)) << 16) | (static_cast<DWORD>(channel(m)) << 8) | channel(y);
}

DWORD LabToRgb(double L, double a, double b)
{
    // The factors are 1/116, 1/500 and 1/200 of the CIE Lab formulas. L = 100 with a = b = 0 gives
    // 1 for all three, which is the white point.
    double fy = (L + 16.0) * 0.008620689655172414;
    double fx = fy + a * 0.002;
    double fz = fy - b * 0.005;
    auto f = [](double t) {
        double t3 = t * t * t;
        return t3 > 0.008856 ? t3 : (t - 16.0 / 116.0) * 0.1284191601386927;
    };
    double x = 95.047 * f(fx) * 0.01, y = 100.0 * f(fy) * 0.01, z = 108.883 * f(fz) * 0.01;
    double rgb[3] = {3.2406 * x - 1.5372 * y - 0.4986 * z, -0.9689 * x + 1.8758 * y + 0.0415 * z,
                     0.0557 * x - 0.2040 * y + 1.0570 * z};
    BYTE out[3];
    for (int i = 0; i < 3; ++i) {
        double v = rgb[i];
        // The sRGB transfer curve. Negative values, from colours outside the RGB gamut, take the
        // linear branch, so pow gets only positive ones.
        v = v > 0.0031308 ? 1.055 * std::pow(v, 1.0 / 2.4) - 0.055 : 12.92 * v;
        // The scale is 256 and the result is truncated, so 0.5 gives 128 and 1.0 gives 256, which
        // the clamp brings to 255.
        double scaled = v * 256.0;
        out[i] = static_cast<BYTE>(scaled < 0 ? 0 : scaled > 255 ? 255 : static_cast<int>(scaled));
    }
    return 0xFF000000u | (static_cast<DWORD>(out[0]) << 16) | (static_cast<DWORD>(out[1]) << 8) | out[2];
}

}  // namespace

void CPsdReader::Reset()
{
    // -1 marks a field that was not read. Both Load functions start here, so nothing of an earlier
    // document survives a failed load.
    m_nChannels = m_nRows = m_nColumns = m_nDepth = m_nMode = -1;
    m_modeData.clear();
    m_nIndexedColors = -1;
    m_nTransparentIndex = -1;
    m_picture.clear();
}

int CPsdReader::Load(const std::string& path)
{
    Reset();
    std::vector<BYTE> bytes;
    if (!ReadFileBytes(path, bytes)) return kCannotOpen;
    return Load(bytes.data(), bytes.size());
}

int CPsdReader::Load(const BYTE* data, std::size_t size)
{
    Reset();
    CByteReader r(data, size);
    BYTE head[26];
    if (!r.Bytes(head, sizeof head)) return kBadHeader;
    // The reads from this copy need no checks: the fields add up to exactly the 26 bytes already
    // fetched.
    CByteReader h(head, sizeof head);
    WORD version, channels, depth, mode;
    DWORD rows, columns;
    h.Skip(4);
    h.U16BE(version);
    if (std::memcmp(head, "8BPS", 4) != 0 || version != 1) return kBadHeader;
    // The six reserved bytes after the version must be zero.
    for (int i = 6; i < 12; ++i)
        if (head[i]) return kBadHeader;
    h.Skip(6);
    h.U16BE(channels);
    h.U32BE(rows);
    h.U32BE(columns);
    h.U16BE(depth);
    h.U16BE(mode);
    // Sizes are checked before anything is allocated: a header may claim anything.
    if (channels < 1 || channels > kMaxChannels || rows < 1 || rows > kMaxSide || columns < 1 || columns > kMaxSide)
        return kBadHeader;
    // From here on a sample is one or two bytes, which the plane arithmetic relies on.
    if (depth != 8 && depth != 16) return kNoPicture;

    DWORD modeLength;
    if (!r.U32BE(modeLength)) return kBadModeData;
    if (static_cast<std::int32_t>(modeLength) < 0) modeLength = 0;  // a negative length: nothing follows
    if (!r.Has(modeLength)) return kBadModeData;
    std::vector<BYTE> modeData(r.Ptr(), r.Ptr() + modeLength);
    r.Skip(modeLength);

    // The members are set only now, so a failure in the header or mode data leaves them at -1,
    // while a later failure leaves them filled beside an empty picture.
    m_nChannels = channels;
    m_nRows = static_cast<int>(rows);
    m_nColumns = static_cast<int>(columns);
    m_nDepth = depth;
    m_nMode = mode;
    m_modeData = std::move(modeData);

    int result = ReadResources(r);
    if (result != kOk) return result;

    DWORD layerLength;
    // A length beyond the end of the data is cut to what is left; ReadImageData then finds no
    // compression word and fails.
    if (r.U32BE(layerLength)) r.Skip(std::min<std::size_t>(layerLength, r.Left()));

    std::vector<BYTE> planes;
    result = ReadImageData(r, planes);
    if (result != kOk) return result;
    Convert(planes);
    return kOk;
}

// Walks the resource blocks until the stated length is used up. Both a block that runs past that
// length and data that ends before it give kBadResources through the final comparison.
int CPsdReader::ReadResources(CByteReader& r)
{
    DWORD length;
    if (!r.U32BE(length)) return kBadResources;
    std::size_t start = r.Pos();
    while (r.Pos() - start < length && r.Left() > 0) {
        BYTE sig[4];
        if (!r.Bytes(sig, 4)) return kBadResources;
        if (std::memcmp(sig, "8BIM", 4) != 0) continue;  // a foreign block: only its signature is consumed
        WORD id;
        BYTE nameLength;
        if (!r.U16BE(id) || !r.U8(nameLength)) return kBadResources;
        // The name's length byte and characters are padded to an even count.
        std::size_t nameBytes = nameLength + ((nameLength + 1) & 1);
        DWORD dataSize;
        if (!r.Skip(nameBytes) || !r.U32BE(dataSize)) return kBadResources;
        std::size_t padded = static_cast<std::size_t>(dataSize) + (dataSize & 1);
        if (!r.Has(padded)) return kBadResources;
        // A reader of its own keeps the field reads inside the block and leaves r at its start for
        // the skip below. A block too short for its value leaves the member at -1.
        CByteReader block(r.Ptr(), dataSize);
        WORD value;
        if (id == 1046 && block.U16BE(value)) m_nIndexedColors = value;
        if (id == 1047 && block.U16BE(value)) m_nTransparentIndex = value;
        if ((id == 1033 || id == 1036) && dataSize < 28) return kBadResources;  // thumbnail shorter than its header
        // Every block is left at the end of its stated size, whatever fields it holds.
        r.Skip(padded);
    }
    return r.Pos() - start == length ? kOk : kBadResources;
}

int CPsdReader::ReadImageData(CByteReader& r, std::vector<BYTE>& planes)
{
    WORD compression;
    if (!r.U16BE(compression)) return kBadImageData;
    const std::size_t b = static_cast<std::size_t>(m_nDepth) / 8;
    const std::size_t P = static_cast<std::size_t>(m_nRows) * static_cast<std::size_t>(m_nColumns);
    const std::size_t planeBytes = P * b;
    // Samples lie channel after channel: sample k of channel c at c x P x b + k x b.
    if (compression == 0) {
        std::size_t used;
        switch (m_nMode) {
        case kGrey:
        case kDuotone:
        case kIndexed:
        case kCmyk: used = static_cast<std::size_t>(m_nChannels); break;
        case kRgb:
        case kLab:
            // Only three-channel files are read raw; any extra plane makes the read fail.
            if (m_nChannels != 3) return kBadImageData;
            used = 3;
            break;
        default: return kBadImageData;
        }
        // The whole size is checked before the copy, since Ptr gives a bare pointer.
        if (!r.Has(used * planeBytes)) return kBadImageData;
        planes.assign(r.Ptr(), r.Ptr() + used * planeBytes);
        return kOk;
    }
    if (compression == 2) return kZip;
    if (compression == 3) return kZipPredicted;
    if (compression != 1) return kUnknownCompression;

    // Run-length: the table of packed row lengths, then PackBits runs per channel.
    if (!r.Skip(static_cast<std::size_t>(m_nChannels) * m_nRows * 2)) return kBadImageData;
    planes.assign(static_cast<std::size_t>(m_nChannels) * planeBytes, 0xFE);
    for (int c = 0; c < m_nChannels; ++c) {
        BYTE* dst = planes.data() + c * planeBytes;
        std::size_t o = 0;
        while (o < planeBytes) {
            BYTE n;
            if (!r.U8(n)) return kBadImageData;
            // n below 128 is followed by n + 1 literal bytes (2 means 3 bytes); above 128 one byte
            // is repeated 257 - n times (254 means 3 times); 128 itself does nothing.
            if (n < 128) {
                std::size_t count = n + 1u;
                if (!r.Has(count)) return kBadImageData;
                std::size_t take = std::min(count, planeBytes - o);
                std::memcpy(dst + o, r.Ptr(), take);
                o += take;
                // The whole packet is consumed even when only part of it fitted the plane, so the
                // next channel starts at a packet boundary.
                r.Skip(count);
            } else if (n > 128) {
                BYTE v;
                if (!r.U8(v)) return kBadImageData;
                std::size_t take = std::min<std::size_t>(257u - n, planeBytes - o);
                std::memset(dst + o, v, take);
                o += take;
            }
        }
    }
    return kOk;
}

// Makes the colours from the planes. The picture starts white, and a mode with too few planes
// leaves it so while Load still returns kOk.
void CPsdReader::Convert(const std::vector<BYTE>& planes)
{
    const std::size_t P = static_cast<std::size_t>(m_nRows) * static_cast<std::size_t>(m_nColumns);
    const std::size_t b = static_cast<std::size_t>(m_nDepth) / 8;
    const std::size_t nPlanes = planes.size() / (P * b);
    const double D = m_nDepth == 16 ? 65536.0 : 256.0;
    m_picture.assign(P, 0xFFFFFFFFu);
    auto sample = [&](std::size_t c, std::size_t k) -> unsigned {
        const BYTE* s = planes.data() + c * P * b + k * b;
        return b == 2 ? (s[0] << 8) | s[1] : s[0];
    };
    // Samples are big-endian, so the first byte is the high one, and this serves both depths.
    auto high = [&](std::size_t c, std::size_t k) -> unsigned { return planes[c * P * b + k * b]; };

    switch (m_nMode) {
    case kGrey:
    case kDuotone:
        for (std::size_t k = 0; k < P; ++k) m_picture[k] = 0xFF000000u | high(0, k) * 0x010101u;
        break;
    case kIndexed:
        // The table holds 256 reds, then 256 greens, then 256 blues: index 5 reads bytes 5, 261
        // and 517. The size check keeps every index from 0 to 255 inside it.
        if (m_modeData.size() != 768 || m_nIndexedColors <= 0) break;  // no usable table: white
        for (std::size_t k = 0; k < P; ++k) {
            unsigned i = high(0, k);
            m_picture[k] = 0xFF000000u | (static_cast<DWORD>(m_modeData[i]) << 16) |
                           (static_cast<DWORD>(m_modeData[256 + i]) << 8) | m_modeData[512 + i];
        }
        break;
    case kRgb:
        if (nPlanes < 3) break;
        for (std::size_t k = 0; k < P; ++k)
            m_picture[k] = 0xFF000000u | (high(0, k) << 16) | (high(1, k) << 8) | high(2, k);
        break;
    case kCmyk:
    case kMultichannel:
        if (nPlanes < 3 || (m_nMode == kCmyk && nPlanes < 4)) break;
        for (std::size_t k = 0; k < P; ++k) {
            double c = 1.0 - sample(0, k) / D, m = 1.0 - sample(1, k) / D, y = 1.0 - sample(2, k) / D;
            // A multichannel document may have just three planes; it then has no black.
            double kk = nPlanes > 3 ? 1.0 - sample(3, k) / D : 0.0;
            m_picture[k] = InkToRgb(c, m, y, kk);
        }
        break;
    case kLab:
        if (nPlanes < 3) break;
        for (std::size_t k = 0; k < P; ++k) {
            // L is brought to 0..99 and a and b to -128..127, with fractions dropped. An 8-bit 255
            // gives L = 99, and the middle sample, 128 or 32768, gives a = 0.
            double L = static_cast<int>(sample(0, k) / (D * 0.01));
            double a = static_cast<int>(sample(1, k) / (D / 256.0) - 128.0);
            double bb = static_cast<int>(sample(2, k) / (D / 256.0) - 128.0);
            m_picture[k] = LabToRgb(L, a, bb);
        }
        break;
    default: break;  // other modes stay white
    }
}
