/*
 * Turns a brush file into tip pictures on disk and brushes that refer to them. ImportAbrFile reads
 * the file into memory and hands it to DecodeAbr, which picks a decoder by version; both decoders
 * cut each record out as a bounded sub-reader and share ReadTipData for bounds and samples. One
 * byte budget is spent across the tips of a file. The folder is made only once decoding has
 * succeeded, and each tip's picture is written before its brush is built, because the brush takes
 * its width from that picture.
 */
#include "paint/AbrImport.h"

#include "gif/GifImage.h"
#include "gif/PalettedImage.h"
#include "platform/AtomicFile.h"
#include "platform/FileBytes.h"
#include "platform/Folders.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

// With both sides at most 4096, a 16-bit tip needs at most 32 MiB, so the products of width,
// height and sample size below cannot overflow.
constexpr int kMaxTipSide = 4096;
// The most bytes the tips of one file may expand to: PackBits expands up to 64 times, so a
// small file could otherwise ask for far more than any real brush set holds.
constexpr std::size_t kDecodeBudget = 512u * 1024 * 1024;

// Big-endian reads over a span that never reach past its end.
class AbrReader {
public:
    // The reader borrows the bytes without copying them, so the buffer must outlive it and every
    // sub-reader cut from it.
    AbrReader(const BYTE* data, std::size_t size) : m_data(data), m_size(size) {}

    std::size_t Pos() const { return m_pos; }
    std::size_t Left() const { return m_size - m_pos; }
    bool Skip(std::size_t n)
    {
        // Comparing with what is left, rather than adding n to the position, cannot wrap for a
        // huge n and keeps m_pos at or below m_size, which Left() relies on.
        if (n > Left()) return false;
        m_pos += n;
        return true;
    }
    bool Bytes(std::size_t n, const BYTE*& at)
    {
        if (n > Left()) return false;
        at = m_data + m_pos;
        m_pos += n;
        return true;
    }
    bool Be16(int& v)
    {
        const BYTE* p;
        if (!Bytes(2, p)) return false;
        // The value is signed: FF FE reads as -2. Callers that expect a count or length therefore
        // test for a negative result.
        v = static_cast<std::int16_t>((p[0] << 8) | p[1]);
        return true;
    }
    bool Be32(std::int64_t& v)
    {
        const BYTE* p;
        if (!Bytes(4, p)) return false;
        // The bytes are widened to unsigned first, since shifting a byte of 0x80 or more by 24
        // would not fit a signed int. The sign is then restored, so FF FF FF FE gives -2.
        v = static_cast<std::int32_t>((std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) |
                                      (std::uint32_t(p[2]) << 8) | p[3]);
        return true;
    }
    bool Byte(int& v)
    {
        const BYTE* p;
        if (!Bytes(1, p)) return false;
        v = p[0];
        return true;
    }
    // Seven bits a byte, least significant group first; a fifth continued byte gives 0.
    bool Varint(std::int64_t& v)
    {
        v = 0;
        for (int k = 0; k < 5; ++k) {
            int b;
            if (!Byte(b)) return false;
            // For example 85 02 gives 5 + (2 << 7) = 261; the clear top bit of the second byte
            // ends the number.
            v |= static_cast<std::int64_t>(b & 0x7F) << (7 * k);
            if (!(b & 0x80)) return true;
        }
        v = 0;
        return true;
    }
    // A sub-reader over the next n bytes, which this reader passes over.
    bool Sub(std::size_t n, AbrReader& sub)
    {
        const BYTE* p;
        if (!Bytes(n, p)) return false;
        sub = AbrReader(p, n);
        return true;
    }

private:
    const BYTE* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

// The bounds, depth, compression and data of a sampled tip. `skipped` is set for a depth other
// than 8 or 16 bits, whose record the caller passes over.
bool ReadTipData(AbrReader& r, AbrTip& tip, bool& skipped, std::size_t& budget)
{
    std::int64_t top, left, bottom, right;
    int depth, compression;
    if (!r.Be32(top) || !r.Be32(left) || !r.Be32(bottom) || !r.Be32(right) || !r.Be16(depth) ||
        !r.Byte(compression))
        return false;
    // The differences of two 32-bit values are taken in 64 bits, so extreme bounds cannot overflow
    // before the range test.
    const std::int64_t h = bottom - top, w = right - left;
    if (w < 1 || h < 1 || w > kMaxTipSide || h > kMaxTipSide) return false;
    skipped = depth != 8 && depth != 16;
    // This still counts as success, with the tip unfilled and the budget untouched; callers must
    // look at skipped before using the tip.
    if (skipped) return true;
    const std::size_t bytesPerSample = depth == 16 ? 2 : 1;
    const std::size_t need = static_cast<std::size_t>(w * h) * bytesPerSample;
    // The size declared by the bounds is charged before the samples are copied or unpacked.
    if (need > budget) return false;
    budget -= need;
    std::vector<BYTE> samples;
    if (compression == 0) {
        const BYTE* p;
        if (!r.Bytes(need, p)) return false;
        samples.assign(p, p + need);
    } else {
        // A table of one 16-bit packed length per row comes before the data. Only its sum is used:
        // the rows are unpacked as one continuous stream.
        std::size_t total = 0;
        for (std::int64_t y = 0; y < h; ++y) {
            int rowLength;
            if (!r.Be16(rowLength) || rowLength < 0) return false;
            total += static_cast<std::size_t>(rowLength);
        }
        const BYTE* p;
        if (!r.Bytes(total, p)) return false;
        // Too few samples fail the tip, while surplus ones are cut off below, so pixels ends up
        // with exactly width times height bytes.
        if (!UnpackBits(p, total, samples) || samples.size() < need) return false;
        samples.resize(need);
    }
    tip.width = static_cast<int>(w);
    tip.height = static_cast<int>(h);
    if (bytesPerSample == 1) {
        tip.pixels = std::move(samples);
    } else {
        // A 16-bit tip keeps the high byte of each big-endian sample.
        tip.pixels.resize(need / 2);
        for (std::size_t i = 0; i < tip.pixels.size(); ++i) tip.pixels[i] = samples[2 * i];
    }
    return true;
}

bool DecodeV12(AbrReader& r, int version, std::vector<AbrTip>& tips, std::size_t& budget)
{
    int count;
    if (!r.Be16(count) || count < 0) return false;
    for (int i = 0; i < count; ++i) {
        int type;
        std::int64_t size;
        if (!r.Be16(type) || !r.Be32(size) || size < 0) return false;
        AbrReader record(nullptr, 0);
        // Taking the whole record here moves r to the next one, so the continues below need no
        // further skipping.
        if (!r.Sub(static_cast<std::size_t>(size), record)) return false;
        if (type != 2) continue;  // computed brushes and unknown kinds: passed over by their length
        std::int64_t misc, nameLength;
        int spacing, antialias;
        if (!record.Be32(misc) || !record.Be16(spacing)) return false;
        // Only version 2 carries a name; its length counts two-byte characters, hence the
        // doubling.
        if (version == 2) {
            if (!record.Be32(nameLength) || nameLength < 0 || !record.Skip(static_cast<std::size_t>(nameLength) * 2))
                return false;
        }
        if (!record.Byte(antialias) || !record.Skip(8)) return false;
        AbrTip tip;
        bool skipped = false;
        if (!ReadTipData(record, tip, skipped, budget)) return false;
        if (skipped) continue;
        // The number is the record's index, so passed-over records leave gaps: if record 0 is
        // skipped, the first tip is number 1.
        tip.number = i;
        tips.push_back(std::move(tip));
    }
    return true;
}

bool DecodeV6(AbrReader& r, std::vector<AbrTip>& tips, std::size_t& budget)
{
    int subVersion;
    std::int64_t sectionLength;
    if (!r.Be16(subVersion) || (subVersion != 1 && subVersion != 2) || !r.Skip(8) || !r.Be32(sectionLength) ||
        sectionLength < 0 || static_cast<std::uint64_t>(sectionLength) > r.Left())
        return false;
    // The header read so far is 16 bytes, so this lies five bytes before the section's end. With a
    // length of 100 the section ends at 116 and no record is begun at 111 or later.
    const std::size_t end = static_cast<std::size_t>(sectionLength) + 11;
    int number = 0;
    while (r.Pos() < end) {
        std::int64_t length;
        if (!r.Be32(length) || length < 0) return false;
        AbrReader record(nullptr, 0);
        if (!r.Sub(static_cast<std::size_t>(length), record)) return false;
        // Records are padded to a multiple of four; a file may end before the last padding.
        const std::size_t pad = static_cast<std::size_t>((4 - length % 4) % 4);
        r.Skip(std::min(pad, r.Left()));
        std::int64_t idLength;
        if (!record.Varint(idLength) || idLength < 0 || !record.Skip(static_cast<std::size_t>(idLength)) ||
            !record.Skip(subVersion == 1 ? 10 : 264))
            return false;
        AbrTip tip;
        bool skipped = false;
        if (!ReadTipData(record, tip, skipped, budget)) return false;
        if (skipped) continue;
        // Unlike in DecodeV12, only tips that are kept are counted, so the numbers have no gaps.
        tip.number = number++;
        tips.push_back(std::move(tip));
    }
    return true;
}

std::string LastComponent(const std::string& path)
{
    const std::size_t at = path.find_last_of("/\\");
    return at == std::string::npos ? path : path.substr(at + 1);
}

}  // namespace

bool UnpackBits(const BYTE* in, std::size_t count, std::vector<BYTE>& out)
{
    out.clear();
    // Besides ignoring a lone byte, this keeps count - 1 below from wrapping when count is 0.
    if (count < 2) return true;
    out.reserve(count * 5);
    std::size_t i = 0;
    while (i < count - 1) {
        const BYTE b = in[i];
        if (b & 0x80) {
            // A run byte of 0xFE repeats the next byte (255 - 254) + 2 = 3 times. The loop
            // condition guarantees that in[i + 1] exists.
            out.insert(out.end(), static_cast<std::size_t>(((255 - b) & 127) + 2), in[i + 1]);
            i += 2;
        } else {
            const std::size_t n = static_cast<std::size_t>(b) + 1;
            if (n > count - i - 1) return false;
            out.insert(out.end(), in + i + 1, in + i + 1 + n);
            i += n + 1;
        }
    }
    return true;
}

bool DecodeAbr(const BYTE* data, std::size_t size, std::vector<AbrTip>& tips)
{
    tips.clear();
    AbrReader r(data, size);
    int version;
    if (!r.Be16(version)) return false;
    std::size_t budget = kDecodeBudget;
    bool ok = false;
    if (version == 1 || version == 2)
        ok = DecodeV12(r, version, tips, budget);
    else if (version == 6)
        ok = DecodeV6(r, tips, budget);
    // A failure partway may leave earlier tips in the list; they are dropped so that a caller gets
    // the whole file or nothing.
    if (!ok) tips.clear();
    return ok;
}

std::string AbrTipFolder(const std::string& chosenPath)
{
    const std::string name = LastComponent(chosenPath);
    // An embedded null is refused too, because it would cut the path short when passed on as a C
    // string.
    if (name.empty() || name == "." || name == ".." || name.find('\0') != std::string::npos) return {};
    return GetDataFolder() + "BrushTexture/Photoshop_Brush_" + name;
}

bool SaveTipAsGif(const std::string& path, const BYTE* bytes, int width, int height)
{
    if (width < 1 || height < 1) return false;
    std::vector<DWORD> argb(static_cast<std::size_t>(width) * height);
    // Multiplying by 0x010101 copies the byte into red, green and blue: 0x80 becomes 0xFF808080.
    // The palette below holds the same 256 greys, so every pixel has an exact entry.
    for (std::size_t i = 0; i < argb.size(); ++i) argb[i] = 0xFF000000u | (DWORD(bytes[i]) * 0x010101u);
    DWORD palette[256];
    for (DWORD i = 0; i < 256; ++i) palette[i] = 0xFF000000u | (i * 0x010101u);
    std::unique_ptr<CDibImage> image = CreatePalettedImage(argb.data(), width, height, 8, 256, palette, 0.0f);
    if (!image) return false;
    // The picture is built in a temporary file and replaces path only after encoding and closing
    // succeed, so a failed write leaves an existing picture as it was.
    const std::string temp = CreateTempFileBeside(path);
    if (temp.empty()) return false;
    std::FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file) {
        std::remove(temp.c_str());
        return false;
    }
    CGifImage gif;
    gif.SetLoops(1);
    CDibImage* frames[] = {image.get()};
    const bool encoded = gif.EncodeToFile(file, frames, 1, false);
    // Closing flushes buffered data and can itself fail, so its result counts as much as the
    // encoder's.
    const bool closed = std::fclose(file) == 0;
    if (!encoded || !closed) {
        std::remove(temp.c_str());
        return false;
    }
    return ReplaceFileWithTemp(temp, path);
}

CPaintBrush MakeImportedBrush(int number, const std::string& picturePath)
{
    CPaintBrush brush;
    brush.transparencyCount = 2;
    // Both points have the value 255, which makes the curve flat.
    brush.transparencyPoints[0] = CFPoint(0.0f, 255.0f);
    brush.transparencyPoints[1] = CFPoint(255.0f, 255.0f);
    brush.shape = CPaintBrush::kRectangular;
    brush.name = "Brush_" + std::to_string(number + 1);
    brush.shapeTexture.path = picturePath;
    // The path must be set before this call, and the limit of 128 applied after it.
    brush.SetWidthFromShapeTexture();
    brush.spacing = 50.0f;
    if (brush.width > 128.0f) brush.width = 128.0f;
    return brush;
}

bool ImportAbrFile(const std::string& path, std::vector<CPaintBrush>& brushes)
{
    const std::string folder = AbrTipFolder(path);
    if (folder.empty()) return false;
    std::vector<BYTE> bytes;
    if (!ReadFileBytes(path, bytes)) return false;
    std::vector<AbrTip> tips;
    if (!DecodeAbr(bytes.data(), bytes.size(), tips)) return false;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The folder is tested directly because create_directories also returns false when it already
    // exists, as on a second import of the same file name.
    if (!std::filesystem::is_directory(folder, ec)) return false;
    std::vector<CPaintBrush> made;
    made.reserve(tips.size());
    for (const AbrTip& tip : tips) {
        const std::string picture = folder + "/Brush_" + std::to_string(tip.number) + ".gif";
        if (!SaveTipAsGif(picture, tip.pixels.data(), tip.width, tip.height)) return false;
        made.push_back(MakeImportedBrush(tip.number, picture));
    }
    // Reached only when every picture was written, so a failure above leaves the caller's list
    // alone. A file that decodes to no tips succeeds with an empty list.
    brushes = std::move(made);
    return true;
}

std::string AbrImportError(const std::string& path) { return path + " is not a brush file that can be imported."; }
