#include "gif/GifImage.h"

#include "gif/GifFrameWriter.h"

#include "gif/FramePool.h"
#include "gif/ImageFileStream.h"
#include "gif/MemoryStream.h"
#include "platform/SystemMemory.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstring>
#include <memory>

namespace {

constexpr int kMaxBits = 12;
constexpr int kMaxMaxCode = 1 << kMaxBits;

// The rows of a picture in the order the GIF stream carries them, counted from the top.
std::vector<LONG> RowOrder(LONG height, bool interlaced)
{
    std::vector<LONG> rows;
    rows.reserve(static_cast<std::size_t>(std::max<LONG>(height, 0)));
    if (!interlaced) {
        for (LONG y = 0; y < height; ++y) rows.push_back(y);
        return rows;
    }
    static constexpr int kStart[4] = {0, 4, 2, 1};
    static constexpr int kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (LONG y = kStart[pass]; y < height; y += kStep[pass]) rows.push_back(y);
    return rows;
}

int BitsForLimit(int limit)
{
    const int n = limit <= 0 ? 2 : limit;
    int bits = 1;
    while (bits < 8 && (1 << bits) < n) ++bits;
    return bits;
}

inline void Store64Le(BYTE* p, std::uint64_t v)
{
    if constexpr (std::endian::native == std::endian::big) {
        for (int i = 0; i < 8; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
    } else {
        std::memcpy(p, &v, sizeof v);
    }
}

// The GIF variant of LZW: codes grow from the initial width to 12 bits, and a full table is
// cleared at once.
class LzwEncoder {
public:
    // rowAt(r) gives the r-th row of pixel indices in stream order; every row has width bytes.
    // The codes start at initBits wide; the data sub-blocks go to stream.
    template <class RowAt> void Compress(CImageStream* stream, int initBits, std::size_t width, std::size_t rows, RowAt rowAt)
    {
        m_stream = stream;
        // Room for what a row can add to a buffer about to be written out: at most a code and
        // a clear code of 12 bits each per pixel.
        m_bytes.resize(kFlushBytes + 3 * width + 32 + 8);  // and the 8-byte stores
        m_codes.resize(width + 1);
        const std::uint32_t clearCode = 1u << (initBits - 1);
        const std::uint32_t eofCode = clearCode + 1;
        const std::uint32_t firstFree = clearCode + 2;
        // The first code that no longer fits the codes' width, which is its trailing zeros.
        std::uint32_t limit = 1u << initBits;
        std::uint32_t freeEnt = firstFree;
        BYTE* const bytes = m_bytes.data();
        BitPacker pack{bytes};
        std::uint32_t* const dictionary = m_dictionary.data();
        std::uint16_t* const taken = m_taken.data();
        std::uint16_t* const codes = m_codes.data();
        const std::uint32_t* const mix = kPixelMix.data();

        // The table is left empty by the last image, or zeroed when the encoder was made.
        pack.Put(clearCode, static_cast<unsigned>(initBits));
        std::uint32_t ent = 0;
        if (width != 0 && rows != 0) {
            ent = rowAt(0)[0];
            for (std::size_t r = 0; r < rows; ++r) {
                const BYTE* p = rowAt(r);
                const BYTE* const end = p + width;
                if (r == 0) ++p;
                // The pixel loop only finds the codes and lists them; their bits are packed a
                // row at a time. It calls nothing, and stops at a code listed where the codes
                // widen or the table is full, which is seen to out here. So all its state
                // stays in registers: with the packing's state beside the table's, and calls
                // on its rare paths, the compiler kept the bit accumulator on the stack, and a
                // photo's pixels, nearly every one a new code, waited for it there.
                std::uint16_t* q = codes;
                for (;;) {
                    std::uint32_t slot = 0, want = 0;
                    bool atLimit = false;
                    while (p != end) {
                        const std::uint32_t c = *p++;
                        // The slot that holds the string is this with its code in the low
                        // bits: their exclusive-or is then the code.
                        want = ((c << kMaxBits | ent) ^ clearCode) << kMaxBits;
                        slot = ent ^ mix[c];
                        std::uint32_t e = dictionary[slot];
                        if ((e ^ want) >= kMaxMaxCode) [[unlikely]] {
                            if (e == 0) goto miss;
                            do {
                                slot = (slot + 1) & (kDictionarySize - 1);
                                e = dictionary[slot];
                                if (e == 0) goto miss;
                            } while ((e ^ want) >= kMaxMaxCode);
                        }
                        ent = e ^ want;
                        continue;
                    miss:
                        *q++ = static_cast<std::uint16_t>(ent);
                        ent = c;
                        if (freeEnt == limit) [[unlikely]] {
                            atLimit = true;
                            break;
                        }
                        taken[freeEnt] = static_cast<std::uint16_t>(slot);
                        dictionary[slot] = want | freeEnt++;
                    }
                    if (!atLimit) break;
                    // The code just listed is the last of its width: the codes listed go out at
                    // it, and the next ones are a bit wider; at 12 bits the table is full and
                    // starts again empty, and the decoder is told so.
                    const unsigned bits = static_cast<unsigned>(std::countr_zero(limit));
                    pack.PutAll(codes, static_cast<std::size_t>(q - codes), bits);
                    q = codes;
                    if (bits < kMaxBits) {
                        limit <<= 1;
                        taken[freeEnt] = static_cast<std::uint16_t>(slot);
                        dictionary[slot] = want | freeEnt++;
                    } else {
                        WipeTaken(firstFree, freeEnt);
                        freeEnt = firstFree;
                        pack.Put(clearCode, bits);
                        limit = 1u << initBits;
                    }
                }
                pack.PutAll(codes, static_cast<std::size_t>(q - codes), static_cast<unsigned>(std::countr_zero(limit)));
                const std::size_t held = static_cast<std::size_t>(pack.out - bytes);
                if (held >= kFlushBytes) pack.out = bytes + FlushBlocks(held, false);
            }
            pack.Put(ent, static_cast<unsigned>(std::countr_zero(limit)));
            if (freeEnt == limit && limit < kMaxMaxCode) limit <<= 1;
        }
        pack.Put(eofCode, static_cast<unsigned>(std::countr_zero(limit)));
        WipeTaken(firstFree, freeEnt);
        std::size_t byteCount = static_cast<std::size_t>(pack.out - bytes);
        if (pack.bits > 0) bytes[byteCount++] = static_cast<BYTE>(pack.accum & 0xFF);
        FlushBlocks(byteCount, true);
    }

private:
    // Codes packed least significant bit first. Every code stores the whole 64-bit accumulator
    // and moves on by the bytes it completed: no branch on how full it is, and fewer than eight
    // bits stay behind, so a code of 12 bits always fits.
    struct BitPacker {
        BYTE* out;
        std::uint64_t accum = 0;
        unsigned bits = 0;

        void Put(std::uint32_t code, unsigned width)
        {
            accum |= static_cast<std::uint64_t>(code) << bits;
            bits += width;
            Store64Le(out, accum);
            out += bits >> 3;
            accum >>= bits & ~7u;
            bits &= 7;
        }
        // n codes of one width; four of them at a time are at most 48 bits, and one store.
        template <unsigned Width> void PutAll(const std::uint16_t* codes, std::size_t n)
        {
            std::size_t i = 0;
            for (; i + 4 <= n; i += 4) {
                const std::uint64_t group = static_cast<std::uint64_t>(codes[i]) | static_cast<std::uint64_t>(codes[i + 1]) << Width |
                                            static_cast<std::uint64_t>(codes[i + 2]) << (2 * Width) |
                                            static_cast<std::uint64_t>(codes[i + 3]) << (3 * Width);
                accum |= group << bits;
                bits += 4 * Width;
                Store64Le(out, accum);
                out += bits >> 3;
                accum >>= bits & ~7u;
                bits &= 7;
            }
            for (; i < n; ++i) Put(codes[i], Width);
        }
        void PutAll(const std::uint16_t* codes, std::size_t n, unsigned width)
        {
            switch (width) {
            case 3: return PutAll<3>(codes, n);
            case 4: return PutAll<4>(codes, n);
            case 5: return PutAll<5>(codes, n);
            case 6: return PutAll<6>(codes, n);
            case 7: return PutAll<7>(codes, n);
            case 8: return PutAll<8>(codes, n);
            case 9: return PutAll<9>(codes, n);
            case 10: return PutAll<10>(codes, n);
            case 11: return PutAll<11>(codes, n);
            default: return PutAll<12>(codes, n);
            }
        }
    };

    // Empties the slots of the codes from first up to end: a few thousand stores instead of
    // the whole table. Out of line, away from the pixel loop.
    [[gnu::noinline]] void WipeTaken(std::uint32_t first, std::uint32_t end)
    {
        for (std::uint32_t code = first; code < end; ++code) m_dictionary[m_taken[code]] = 0;
    }

    // The string table as an open-addressed hash of (pixel << 12 | prefix code) -> code, one
    // word a slot: key << 12 | code, where the key has the clear code flipped into its prefix.
    // No prefix is the clear code, so no key is 0, and 0 marks an empty slot that no key
    // matches: one comparison finds a string or tells it is not at a slot. Every pixel
    // waits for the probe before it, and a probe that meets another key costs a mispredicted
    // branch: eight times as many slots as codes keep such meetings rare (about one pixel in
    // twenty on a photo), which pays for the table living in the second-level cache.
    //
    // A key's first slot is its prefix code mixed with a random word of its pixel. The pixel's
    // word is looked up while the probe before it is still waiting, so that between one probe
    // and the next lies a single exclusive-or: a multiplying hash of the whole key there costs
    // about a tenth of the speed. The random words scatter the codes of different pixels as
    // well as the multiply did.
    static constexpr std::uint32_t kDictionarySize = 32768;
    static constexpr std::array<std::uint32_t, 256> kPixelMix = [] {
        std::array<std::uint32_t, 256> mix{};
        std::uint32_t state = 12345;
        for (std::uint32_t& word : mix) {
            state = state * 1664525u + 1013904223u;
            word = (state >> 8) & (kDictionarySize - 1);
        }
        return mix;
    }();

    // Writes the first count buffered bytes as data sub-blocks of 255 bytes; the last, shorter
    // block only when the data ends. What does not fill a block moves to the front and waits;
    // returns how much did.
    std::size_t FlushBlocks(std::size_t count, bool last)
    {
        m_blocks.resize(count + count / 255 + 1);
        std::size_t at = 0;
        std::size_t staged = 0;
        while (count - at >= 255 || (last && at < count)) {
            const std::size_t n = std::min<std::size_t>(255, count - at);
            m_blocks[staged++] = static_cast<BYTE>(n);
            std::memcpy(m_blocks.data() + staged, m_bytes.data() + at, n);
            staged += n;
            at += n;
        }
        if (staged) m_stream->Write(m_blocks.data(), 1, staged);
        std::memmove(m_bytes.data(), m_bytes.data() + at, count - at);
        return count - at;
    }

    // The buffered bytes are written out once they fill this many blocks.
    static constexpr std::size_t kFlushBytes = 255 * 64;

    CImageStream* m_stream = nullptr;
    std::array<std::uint32_t, kDictionarySize> m_dictionary{};
    std::array<std::uint16_t, kMaxMaxCode> m_taken{};  // the slot of every code in the table
    std::vector<BYTE> m_bytes;
    std::vector<std::uint16_t> m_codes;  // a row's codes, waiting to be packed
    std::vector<BYTE> m_blocks;
};

}  // namespace

CGifImage::CGifImage() : CDibImage(2) {}

CGifImage::~CGifImage() = default;

void CGifImage::SetComment(const char* text)
{
    if (!text || !*text) return;
    m_comment.assign(text, strnlen(text, 255));
}

void CGifImage::GetComment(char* buffer) const
{
    if (!buffer) return;
    const std::size_t n = std::min<std::size_t>(m_comment.size(), 255);
    std::memcpy(buffer, m_comment.data(), n);
    buffer[n] = '\0';
}

int CGifImage::TableBits() const
{
    return BitsForLimit(GetColorLimit());
}

void CGifImage::PutBytes(CImageStream* stream, const void* bytes, std::size_t n)
{
    if (n && stream->Write(bytes, 1, n) != n) m_writeFailed = true;
}

void CGifImage::PutByte(CImageStream* stream, BYTE b)
{
    PutBytes(stream, &b, 1);
}

void CGifImage::PutWord(CImageStream* stream, WORD w)
{
    const BYTE b[2] = {static_cast<BYTE>(w & 0xFF), static_cast<BYTE>(w >> 8)};
    PutBytes(stream, b, 2);
}

void CGifImage::WriteTable(CImageStream* stream, int bits)
{
    const int size = 1 << bits;
    std::vector<BYTE> rgb(static_cast<std::size_t>(size) * 3);
    for (int i = 0; i < size; ++i) {
        const DWORD c = GetPaletteColor(i);
        rgb[i * 3 + 0] = static_cast<BYTE>(c >> 16);
        rgb[i * 3 + 1] = static_cast<BYTE>(c >> 8);
        rgb[i * 3 + 2] = static_cast<BYTE>(c);
    }
    PutBytes(stream, rgb.data(), rgb.size());
}

void CGifImage::WriteHeader(CImageStream* stream)
{
    const int bits = TableBits();
    PutBytes(stream, "GIF89a", 6);
    PutWord(stream, static_cast<WORD>(GetWidth()));
    PutWord(stream, static_cast<WORD>(GetHeight()));
    PutByte(stream, static_cast<BYTE>(0x80 | (((bits - 1) << 5) & 0xE0) | (bits - 1)));
    PutByte(stream, 0);  // background colour index
    PutByte(stream, 0);  // pixel aspect ratio
    WriteTable(stream, bits);
}

void CGifImage::WriteLoopBlock(CImageStream* stream)
{
    static constexpr BYTE kHead[] = {0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E',
                                     '2',  '.',  '0',  0x03, 0x01};
    PutBytes(stream, kHead, sizeof kHead);
    PutWord(stream, static_cast<WORD>(m_loops));
    PutByte(stream, 0);
}

void CGifImage::WriteGraphicControl(CImageStream* stream)
{
    const LONG trans = GetTransIndex();
    PutByte(stream, 0x21);
    PutByte(stream, 0xF9);
    PutByte(stream, 0x04);
    PutByte(stream, static_cast<BYTE>(((GetDisposal() & 7) << 2) | (trans != -1 ? 1 : 0)));
    PutWord(stream, static_cast<WORD>(GetFrameDelay() & 0xFFFF));
    PutByte(stream, trans != -1 ? static_cast<BYTE>(trans) : 0xFF);
    PutByte(stream, 0);
}

void CGifImage::WriteImage(CImageStream* stream, bool localTable)
{
    WriteImageHead(stream, localTable);
    CompressPixels(stream);
    PutByte(stream, 0);
}

void CGifImage::WriteImageHead(CImageStream* stream, bool localTable)
{
    const int bits = TableBits();
    PutByte(stream, 0x2C);
    PutWord(stream, static_cast<WORD>(GetXOffset()));
    PutWord(stream, static_cast<WORD>(GetYOffset()));
    PutWord(stream, static_cast<WORD>(GetWidth()));
    PutWord(stream, static_cast<WORD>(GetHeight()));
    BYTE packed = m_interlace ? 0x40 : 0;
    if (localTable) packed = static_cast<BYTE>(packed | 0x80 | (bits - 1));
    PutByte(stream, packed);
    if (localTable) WriteTable(stream, bits);
    PutByte(stream, static_cast<BYTE>(std::max(bits, 2)));
}

namespace {

// A thread's encoder, kept from frame to frame: its table is too large to allocate per frame.
thread_local std::unique_ptr<LzwEncoder> t_encoder;

// A copy of cur in which every pixel that shows the same index as prev at the same place of the
// screen has cur's transparent index; null when cur has disposal other than 1 or no transparent
// index, when the two do not overlap, or when no pixel would change. Screen rows count from the
// top; the images keep their rows bottom-up.
std::unique_ptr<CDibImage> UnchangedPixelsTransparent(const CDibImage* prev, const CDibImage& cur)
{
    if (!prev || cur.GetDisposal() != 1 || cur.GetTransIndex() < 0) return nullptr;
    const LONG l = std::max(prev->GetXOffset(), cur.GetXOffset());
    const LONG t = std::max(prev->GetYOffset(), cur.GetYOffset());
    const LONG r = std::min(prev->GetXOffset() + prev->GetWidth(), cur.GetXOffset() + cur.GetWidth());
    const LONG b = std::min(prev->GetYOffset() + prev->GetHeight(), cur.GetYOffset() + cur.GetHeight());
    if (l >= r || t >= b) return nullptr;
    const BYTE trans = static_cast<BYTE>(cur.GetTransIndex());
    // Row by row: the overlap's indices of both pictures are read out, compared, and the
    // changed row is written back whole. The copy is made at the first changed row: most frames
    // of a moving picture change nothing here and need none.
    std::unique_ptr<CDibImage> copy;
    const std::size_t n = static_cast<std::size_t>(r - l);
    std::vector<BYTE> now(n), before(n);
    for (LONG s = t; s < b; ++s) {
        const LONG prevRow = prev->GetHeight() - 1 - (s - prev->GetYOffset());
        const LONG curRow = cur.GetHeight() - 1 - (s - cur.GetYOffset());
        cur.GetRowIndices(curRow, l - cur.GetXOffset(), r - l, now.data());
        prev->GetRowIndices(prevRow, l - prev->GetXOffset(), r - l, before.data());
        bool changed = false;
        for (std::size_t i = 0; i < n; ++i)
            if (now[i] != trans && before[i] == now[i]) {
                now[i] = trans;
                changed = true;
            }
        if (!changed) continue;
        if (!copy) copy = std::make_unique<CDibImage>(cur);
        copy->SetRowIndices(curRow, l - cur.GetXOffset(), r - l, now.data());
    }
    return copy;
}

}  // namespace

void CGifImage::CompressPixels(CImageStream* stream)
{
    const int initBits = std::max(TableBits(), 2) + 1;
    const LONG w = std::max<LONG>(GetWidth(), 0);
    const LONG h = std::max<LONG>(GetHeight(), 0);
    const std::vector<LONG> rows = RowOrder(h, m_interlace != 0);
    const bool bytes = GetBpp() == 8 && GetBits() != nullptr;
    std::vector<BYTE> unpacked(bytes ? 0 : static_cast<std::size_t>(w));
    auto rowAt = [&](std::size_t r) -> const BYTE* {
        const LONG y = h - 1 - rows[r];
        if (bytes) return GetBits() + static_cast<std::size_t>(y) * GetEffWidth();
        GetRowIndices(y, 0, w, unpacked.data());
        return unpacked.data();
    };
    if (!t_encoder) t_encoder = std::make_unique<LzwEncoder>();
    t_encoder->Compress(stream, initBits, static_cast<std::size_t>(w), static_cast<std::size_t>(h), rowAt);
}

void CGifImage::WriteComment(CImageStream* stream)
{
    if (m_comment.empty()) return;
    const std::size_t n = std::min<std::size_t>(m_comment.size(), 255);
    PutByte(stream, 0x21);
    PutByte(stream, 0xFE);
    PutByte(stream, static_cast<BYTE>(n));
    PutBytes(stream, m_comment.data(), n);
    PutByte(stream, 0);
}

bool CGifImage::EncodeFrames(CImageStream* stream, CDibImage* const* frames, int count,
                             bool localTables)
{
    if (!stream) {
        SetLastError("invalid file pointer");
        return false;
    }
    if (!frames || count <= 0 || !frames[0]) {
        SetLastError("multipage GIF, no images!");
        return false;
    }

    CGifFrameWriter writer(*this, stream, localTables);
    if (!writer.Begin(*frames[0])) return writer.End();
    // Frames are compressed on every core, each into a buffer of its own, and written here in
    // frame order.
    std::vector<std::unique_ptr<CMemoryStream>> data(static_cast<std::size_t>(count));
    bool badPointer = false;
    std::atomic<bool> stopped{false};  // asked by the pool's threads too
    RunFramesInOrder(
        count,
        [&](int k) {
            if (!frames[k]) return;
            data[static_cast<std::size_t>(k)] = writer.Compress(*frames[k], k == 0 ? nullptr : frames[k - 1]);
        },
        [&](int k) {
            if (!frames[k]) {
                badPointer = true;
                stopped = true;
                return;
            }
            if (!writer.Write(*frames[k], *data[static_cast<std::size_t>(k)])) stopped = true;
            data[static_cast<std::size_t>(k)].reset();
        },
        [&] { return stopped.load(); });
    if (badPointer) {
        ReleaseThreadEncoder();
        SetLastError("Bad image pointer");
        return false;
    }
    return writer.End();
}

std::unique_ptr<CMemoryStream> CGifImage::CompressFrame(const CDibImage& frame, const CDibImage* before, int interlace)
{
    // With one shared table equal indices mean equal colours, so a pixel that repeats the frame
    // before it can become transparent. Whether that pays depends on the picture: on a photo
    // with a small change it leaves long runs of one index, but on flat shapes that move it cuts
    // the plain runs of the shapes into more pieces than it joins. So such a frame is compressed
    // both ways and the shorter kept; the pictures shown are the same either way.
    auto compress = [&](const CDibImage* image) {
        CGifImage one;
        one.Ghost(image);
        one.m_interlace = interlace;
        auto out = std::make_unique<CMemoryStream>();
        // Codes of 12 bits for every pixel, and the block lengths, are as much as the data can
        // take.
        const std::size_t pixels = static_cast<std::size_t>(std::max<LONG>(image->GetWidth(), 0)) *
                                   static_cast<std::size_t>(std::max<LONG>(image->GetHeight(), 0));
        out->Reserve(pixels / 2 * 3 + pixels / 128 + 64);
        one.CompressPixels(out.get());
        return out;
    };
    auto out = compress(&frame);
    // Only a frame that leaves the one before in place and has a transparent index can show it
    // through (see UnchangedPixelsTransparent).
    if (before)
        if (std::unique_ptr<CDibImage> seeThrough = UnchangedPixelsTransparent(before, frame)) {
            auto other = compress(seeThrough.get());
            if (other->Data().size() <= out->Data().size()) out = std::move(other);
        }
    return out;
}

void CGifImage::ReleaseThreadEncoder() { t_encoder.reset(); }

bool CGifImage::EncodeToFile(std::FILE* file, CDibImage* const* frames, int count, bool localTables)
{
    if (!file) {
        SetLastError("invalid file pointer");
        return false;
    }
    CImageFileStream stream(file);
    return EncodeFrames(&stream, frames, count, localTables);
}


// ---------------------------------------------------------------------------------------------
// Decoding

// The stream read through a 16 KB read-ahead buffer. Sync puts the stream back at the logical
// position, so that whoever reads next starts right after what the decoder consumed.
class CGifImage::Reader {
public:
    explicit Reader(CImageStream* stream) : m_stream(stream), m_bufStart(stream->Tell())
    {
        if (m_bufStart < 0) m_bufStart = 0;
    }

    bool Byte(BYTE& b)
    {
        if (m_pos == m_fill && !Refill()) return false;
        b = m_buf[m_pos++];
        return true;
    }

    bool Bytes(BYTE* out, std::size_t n) { return BytesRead(out, n) == n; }

    // Reads up to n bytes; fewer only where the stream ends.
    std::size_t BytesRead(BYTE* out, std::size_t n)
    {
        std::size_t read = 0;
        while (read < n) {
            if (m_pos == m_fill && !Refill()) break;
            const std::size_t k = std::min(n - read, m_fill - m_pos);
            std::memcpy(out + read, m_buf.data() + m_pos, k);
            m_pos += k;
            read += k;
        }
        return read;
    }

    bool Skip(std::size_t n)
    {
        while (n) {
            if (m_pos == m_fill && !Refill()) return false;
            const std::size_t k = std::min(n, m_fill - m_pos);
            m_pos += k;
            n -= k;
        }
        return true;
    }

    // Skips data sub-blocks up to and including the zero-length terminator; false when the
    // stream ends first.
    bool SkipSubBlocks()
    {
        for (;;) {
            BYTE len;
            if (!Byte(len)) return false;
            if (len == 0) return true;
            if (!Skip(len)) return false;
        }
    }

    // Gathers data sub-blocks; terminated tells whether the zero-length block was met.
    void ReadSubBlocks(std::vector<BYTE>& data, bool& terminated)
    {
        terminated = false;
        for (;;) {
            BYTE len;
            if (!Byte(len)) return;
            if (len == 0) {
                terminated = true;
                return;
            }
            // A block the file's end cuts keeps the bytes it has: they still decode to pixels.
            const std::size_t at = data.size();
            data.resize(at + len);
            const std::size_t got = BytesRead(data.data() + at, len);
            if (got < len) {
                data.resize(at + got);
                return;
            }
        }
    }

    std::int64_t Pos() const { return m_bufStart + static_cast<std::int64_t>(m_pos); }

    void SeekTo(std::int64_t pos)
    {
        m_stream->Seek(pos, SEEK_SET);
        m_bufStart = pos;
        m_pos = m_fill = 0;
    }

    void Sync() { m_stream->Seek(Pos(), SEEK_SET); }

private:
    bool Refill()
    {
        m_bufStart += static_cast<std::int64_t>(m_fill);
        m_pos = 0;
        m_fill = m_stream->Read(m_buf.data(), 1, m_buf.size());
        return m_fill > 0;
    }

    CImageStream* m_stream;
    std::vector<BYTE> m_buf = std::vector<BYTE>(16384);
    std::size_t m_fill = 0;
    std::size_t m_pos = 0;
    std::int64_t m_bufStart = 0;
};

namespace {

int BitsForTable(int entries)
{
    if (entries <= 2) return 1;
    if (entries <= 16) return 4;
    return 8;
}

struct Descriptor {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    BYTE packed = 0;
};

Descriptor ParseDescriptor(const BYTE* d)
{
    Descriptor r;
    r.left = d[0] | d[1] << 8;
    r.top = d[2] | d[3] << 8;
    r.width = d[4] | d[5] << 8;
    r.height = d[6] | d[7] << 8;
    r.packed = d[8];
    return r;
}

}  // namespace

bool CGifImage::ReadExtension(Reader& reader, FrameControl& control)
{
    BYTE label;
    if (!reader.Byte(label)) return false;
    BYTE len;
    if (!reader.Byte(len)) return false;
    if (len == 0) return true;  // an extension with no data at all
    BYTE block[255];
    if (!reader.Bytes(block, len)) return false;
    if (label == 0xF9 && len == 4) {
        m_gce.flags = block[0];
        m_gce.delay = static_cast<WORD>(block[1] | block[2] << 8);
        m_gce.transIndex = block[3];
        control.transIndex = (m_gce.flags & 1) ? m_gce.transIndex : -1;
        control.delay = m_gce.delay;
        control.disposal = (m_gce.flags >> 2) & 7;
        m_lastTransSeen = (m_gce.flags & 1) != 0;
        m_lastTransByte = m_gce.transIndex;
    } else if (label == 0xFE) {
        m_comment.assign(reinterpret_cast<const char*>(block),
                         strnlen(reinterpret_cast<const char*>(block), len));
    } else if (label == 0xFF && len == 11 &&
               (std::memcmp(block, "NETSCAPE2.0", 11) == 0 || std::memcmp(block, "ANIMEXTS1.0", 11) == 0)) {
        BYTE sub;
        if (!reader.Byte(sub)) return false;
        if (sub == 0) return true;
        BYTE data[255];
        if (!reader.Bytes(data, sub)) return false;
        if (sub == 3 && data[0] == 1) {
            m_loops = data[1] | data[2] << 8;
            m_hasLoopBlock = true;
        }
    }
    return reader.SkipSubBlocks();
}

// What decoding the stream will hold, in bytes, as far as its headers tell.
struct CGifImage::DecodeCost {
    // Set by the caller: the screen's table and size decide the frames' depth and whether the
    // frames are tiles of one true-colour picture.
    bool hasGlobal = false;
    int globalEntries = 2;
    // Every frame as an all-frames decode keeps it.
    std::uint64_t frames = 0;
    // The most held at once while one frame is read, besides the frames kept.
    std::uint64_t working = 0;
    // Where the stream ended inside a block; -1 when it did not.
    std::int64_t cutAt = -1;
};

namespace {

// The bytes of a paletted or 24-bit image as CDibImage::Create allocates them, with the object.
std::uint64_t DibBytes(std::uint64_t width, std::uint64_t height, int bpp)
{
    const std::uint64_t colours = bpp == 1 ? 2 : bpp == 4 ? 16 : bpp == 8 ? 256 : 0;
    return sizeof(CDibImage) + CDibImage::kHeaderSize + colours * 4 + (width * bpp + 31) / 32 * 4 * height;
}

}  // namespace

int CGifImage::CountFramesFrom(Reader& reader, bool* globalOnly, DecodeCost* cost)
{
    if (globalOnly) *globalOnly = true;
    int count = 0;
    // The image the decoder holds after each frame (a composed frame takes the size and, when
    // widened, the depth of the one before); mirrors the decoding pass below.
    std::uint64_t heldW = 0, heldH = 0;
    int heldBpp = 0;
    std::uint64_t canvas = 0;
    bool trueColour = false;
    // Graphic control values belong to the decoding pass; here they only tell which frames
    // will be composed over the one before.
    FrameControl control;
    const GraphicControl gce = m_gce;
    const bool lastSeen = m_lastTransSeen;
    const BYTE lastByte = m_lastTransByte;
    for (;;) {
        BYTE b;
        if (!reader.Byte(b) || b == 0x3B) break;
        if (b == 0x21) {
            if (!ReadExtension(reader, control)) {
                if (cost) cost->cutAt = reader.Pos();
                break;
            }
        } else if (b == 0x2C) {
            BYTE d[9];
            if (!reader.Bytes(d, 9)) {
                if (cost) cost->cutAt = reader.Pos();
                break;
            }
            const Descriptor desc = ParseDescriptor(d);
            if (desc.width > kMaxSide || desc.height > kMaxSide) {
                GifDecodeNote note;
                note.trouble = GifTrouble::kFrameTooLarge;
                note.frame = count;
                note.offset = reader.Pos() - 10;
                note.width = desc.width;
                note.height = desc.height;
                Refuse(note);
                count = -1;
                break;
            }
            if (desc.packed & 0x80) {
                if (!reader.Skip(static_cast<std::size_t>(2 << (desc.packed & 7)) * 3)) {
                    if (cost) cost->cutAt = reader.Pos();
                    break;
                }
                if (globalOnly) *globalOnly = false;
            }
            if (cost) {
                const int bpp = BitsForTable((desc.packed & 0x80) ? 2 << (desc.packed & 7) : cost->globalEntries);
                const std::uint64_t w = static_cast<std::uint64_t>(desc.width), h = static_cast<std::uint64_t>(desc.height);
                if (count == 0 && !cost->hasGlobal && desc.width != m_screenWidth && desc.height != m_screenHeight) {
                    trueColour = true;
                    canvas = DibBytes(static_cast<std::uint64_t>(m_screenWidth), static_cast<std::uint64_t>(m_screenHeight), 24);
                }
                std::uint64_t working = DibBytes(w, h, bpp);
                if (count > 0 && control.disposal == 1 && !trueColour) {
                    // The frame is drawn over a copy of the one before, widened first when
                    // its table needs more bits.
                    working += DibBytes(heldW, heldH, heldBpp);
                    if (bpp > heldBpp) {
                        working += DibBytes(heldW, heldH, 8);
                        heldBpp = 8;
                    }
                } else {
                    heldW = w;
                    heldH = h;
                    heldBpp = bpp;
                }
                cost->frames += DibBytes(heldW, heldH, heldBpp);
                cost->working = std::max(cost->working, working + canvas);
            }
            ++count;
            control = FrameControl{};
            BYTE codeSize;
            if (!reader.Byte(codeSize) || !reader.SkipSubBlocks()) {
                if (cost) cost->cutAt = reader.Pos();
                break;
            }
        }
    }
    m_gce = gce;
    m_lastTransSeen = lastSeen;
    m_lastTransByte = lastByte;
    return count;
}

int CGifImage::CountFrames(CImageStream* stream, bool* globalOnly)
{
    if (!stream) return 0;
    const std::int64_t start = stream->Tell();
    Reader reader(stream);
    const int n = CountFramesFrom(reader, globalOnly, nullptr);
    stream->Seek(start, SEEK_SET);
    return n;
}

namespace {

// The decoder's working memory, kept by each thread from frame to frame: a fresh buffer the size
// of a frame costs a page fault every few thousand pixels, more than decoding them.
struct LzwDecodeScratch {
    // Where each code's string was last written, as an offset into pixels, and its length.
    std::array<std::uint32_t, kMaxMaxCode> at{};
    std::array<std::uint16_t, kMaxMaxCode> length{};
    // The 256 one-byte strings of the literal codes, then the frame's pixels in stream order,
    // then room for the longest string and for the 16-byte copies that write short ones.
    std::unique_ptr<BYTE[]> pixels;
    std::size_t capacity = 0;
};

thread_local std::unique_ptr<LzwDecodeScratch> t_decodeScratch;

constexpr std::size_t kLiterals = 256;
constexpr std::size_t kCopyChunk = 16;
// A thread keeps at most this much between decodes; a larger frame's buffer goes when the stream
// is decoded.
constexpr std::size_t kKeptScratchBytes = (4u << 20) + (64u << 10);

// Copies a string that lies wholly before dst (src + length <= dst) in 16-byte steps. The steps
// may read past the string's end and write past dst + length: what they write there is
// overwritten by the strings that follow, or lies past the picture.
inline void CopyString(BYTE* dst, const BYTE* src, std::size_t length)
{
    std::size_t done = 0;
    do {
        BYTE chunk[kCopyChunk];
        std::memcpy(chunk, src + done, kCopyChunk);
        std::memcpy(dst + done, chunk, kCopyChunk);
        done += kCopyChunk;
    } while (done < length);
}

inline std::uint64_t Load64Le(const BYTE* p)
{
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::big) {
        std::uint64_t r = 0;
        for (int i = 0; i < 8; ++i) r = r << 8 | p[7 - i];
        v = r;
    }
    return v;
}

// How the codes of a frame ran out, and what they wrote.
struct LzwRun {
    enum class End { kDataEnd, kEndCode, kFull };
    End end = End::kDataEnd;
    std::size_t pixels = 0;  // written, in stream order
    // Codes beyond the next free slot; decoded all the same, but the picture is damaged.
    int badCodes = 0;
    // The pixels written before the first of them (looked for only when kFindDamage).
    std::size_t beforeDamage = 0;
};

// Decodes the LZW codes of a frame (size bytes, followed by eight readable bytes) into the
// scratch's pixels, in stream order, up to total pixels.
template <bool kFindDamage>
LzwRun RunLzwCodes(const BYTE* data, std::size_t size, int minCodeSize, std::size_t total, LzwDecodeScratch& scratch)
{
    BYTE* const base = scratch.pixels.get();
    BYTE* const out = base + kLiterals;
    std::uint32_t* const at = scratch.at.data();
    std::uint16_t* const length = scratch.length.data();

    const int clear = 1 << minCodeSize;
    const int eoi = clear + 1;
    for (int c = 0; c < clear; ++c) {
        at[c] = static_cast<std::uint32_t>(c);
        length[c] = 1;
    }

    LzwRun run;
    int codeWidth = minCodeSize + 1;
    int avail = clear + 2;
    int limit = 1 << codeWidth;
    // The string written last: always the string of the previous code (none after a clear
    // code). The next table entry is that string and the first byte of the one written next,
    // and the two lie side by side in the output.
    bool havePrevious = false;
    std::uint32_t prevAt = 0;
    std::size_t prevLength = 0;
    std::size_t x = 0;  // pixels written, in stream order
    int badCodes = 0;
    std::size_t bitPos = 0;
    const std::size_t totalBits = size * 8;
    auto ended = [&](LzwRun::End end) {
        run.end = end;
        run.pixels = x;
        run.badCodes = badCodes;
        return run;
    };

    for (;;) {
        if (bitPos + static_cast<std::size_t>(codeWidth) > totalBits) return ended(LzwRun::End::kDataEnd);
        // Codes are packed least significant bit first; the eight bytes from the code's first
        // byte hold it (the data is followed by eight readable bytes).
        int code = static_cast<int>((Load64Le(data + (bitPos >> 3)) >> (bitPos & 7)) & ((1u << codeWidth) - 1));
        bitPos += static_cast<std::size_t>(codeWidth);

        if (static_cast<unsigned>(code - clear) < 2) {
            if (code == eoi) return ended(LzwRun::End::kEndCode);
            codeWidth = minCodeSize + 1;
            avail = clear + 2;
            limit = 1 << codeWidth;
            havePrevious = false;
            continue;
        }
        const std::uint32_t here = static_cast<std::uint32_t>(kLiterals + x);
        std::size_t n;
        if (!havePrevious) {
            // Only a literal can follow a clear code; anything else is damage, read as 0.
            if (code >= avail) {
                code = 0;
                if constexpr (kFindDamage)
                    if (!badCodes) run.beforeDamage = x;
                ++badCodes;
            }
            out[x] = static_cast<BYTE>(code);
            n = 1;
            havePrevious = true;
        } else {
            if (code < avail) {
                n = length[code];
                CopyString(out + x, base + at[code], n);
            } else {
                // The string of the previous code followed by its own first byte; a code beyond
                // the next free slot is damage, decoded the same way.
                if constexpr (kFindDamage)
                    if (code > avail && !badCodes) run.beforeDamage = x;
                badCodes += code > avail;
                n = prevLength + 1;
                CopyString(out + x, base + prevAt, prevLength);
                out[x + prevLength] = base[prevAt];
            }
            if (avail < kMaxMaxCode) {
                at[avail] = prevAt;
                length[avail] = static_cast<std::uint16_t>(prevLength + 1);
                ++avail;
                if (avail >= limit && codeWidth < kMaxBits) {
                    ++codeWidth;
                    limit <<= 1;
                }
            }
        }
        prevAt = here;
        prevLength = n;
        x += n;
        // Whatever runs past the last pixel is dropped.
        if (x >= total) return ended(LzwRun::End::kFull);
    }
}

}  // namespace

bool CGifImage::DecodePixels(const BYTE* data, std::size_t size, bool terminated, int minCodeSize, bool rowsZero)
{
    const LONG width = GetWidth();
    const LONG height = GetHeight();
    MutableInfo().decodedPixels = -1;
    MutableInfo().interlaced = m_interlace != 0;
    if (width <= 0 || height <= 0) return true;
    const std::size_t w = static_cast<std::size_t>(width);
    BYTE* const bits = GetBits();
    const std::size_t stride = GetEffWidth();
    // Decode refuses other sizes before it gets here (a larger one cannot address pixels of at
    // most 8 bits); one that is missing leaves no pixels.
    if (minCodeSize < 2 || minCodeSize > 8) {
        if (!rowsZero) std::memset(bits, 0, stride * static_cast<std::size_t>(height));
        MutableInfo().decodedPixels = 0;
        return false;
    }

    const std::size_t total = w * static_cast<std::size_t>(height);
    if (!t_decodeScratch) t_decodeScratch = std::make_unique<LzwDecodeScratch>();
    LzwDecodeScratch& scratch = *t_decodeScratch;
    const std::size_t need = kLiterals + total + kMaxMaxCode + 2 * kCopyChunk;
    if (scratch.capacity < need) {
        // Not zeroed: every byte that reaches the picture is written by the decoder first.
        scratch.pixels.reset(new BYTE[need]);
        scratch.capacity = need;
        for (std::size_t i = 0; i < kLiterals; ++i) scratch.pixels[i] = static_cast<BYTE>(i);
    }
    BYTE* const out = scratch.pixels.get() + kLiterals;

    // The first count pixels in stream order go to their rows of the picture, and every other
    // byte of the rows (the pixels the data never reached, the rows' padding) becomes 0: the
    // frame was created without clearing, so each byte is written once. Rows that came zero
    // are left alone past the data: a large frame whose data ends early costs only its data.
    const bool interlaced = m_interlace != 0;
    // The pixels written before the first damaged code; what follows it is not the picture.
    std::size_t beforeDamage = total;
    auto store = [&](std::size_t count) {
        const std::size_t own = std::min(count, beforeDamage);
        MutableInfo().decodedPixels = own < total ? static_cast<LONG>(own) : -1;
        const std::vector<LONG> rows = RowOrder(height, interlaced);
        const bool bytes = GetBpp() == 8;
        for (std::size_t r = 0, from = 0; r < rows.size(); ++r, from += w) {
            const std::size_t n = from < count ? std::min(w, count - from) : 0;
            if (n == 0 && rowsZero) continue;
            const LONG y = height - 1 - rows[r];
            BYTE* const row = bits + static_cast<std::size_t>(y) * stride;
            if (bytes) {
                std::memcpy(row, out + from, n);
                if (!rowsZero) std::memset(row + n, 0, stride - n);
            } else {
                if (!rowsZero) std::memset(row, 0, stride);
                if (n) SetRowIndices(y, 0, static_cast<LONG>(n), out + from);
            }
        }
    };

    LzwRun run = RunLzwCodes<false>(data, size, minCodeSize, total, scratch);
    // A damaged frame is decoded once more to find where its damage starts: the loop that only
    // counts the damage keeps the clean frames, nearly all of them, as fast as they were (finding
    // the place within it cost them a sixth of their speed).
    if (run.badCodes) beforeDamage = RunLzwCodes<true>(data, size, minCodeSize, total, scratch).beforeDamage;
    switch (run.end) {
    case LzwRun::End::kDataEnd:
        // A zero-length block ends the data as the end code would; the stream running out
        // drops the partial row.
        store(terminated ? run.pixels : run.pixels - run.pixels % w);
        return false;
    case LzwRun::End::kEndCode:
        store(run.pixels);
        return false;
    case LzwRun::End::kFull:
        break;
    }
    store(total);
    return run.badCodes == 0;
}

bool CGifImage::DecodeFirst(CImageStream* stream)
{
    return Decode(stream, nullptr, false, nullptr);
}

bool CGifImage::NoteDamage(GifTrouble trouble, int frame, std::int64_t offset)
{
    if (!m_note) {
        m_note.trouble = trouble;
        m_note.frame = frame;
        m_note.offset = offset;
    }
    return true;
}

bool CGifImage::Refuse(const GifDecodeNote& note)
{
    m_note = note;
    return false;
}

namespace {

GifDecodeNote Note(GifTrouble trouble, int frame = -1, std::int64_t offset = 0)
{
    GifDecodeNote note;
    note.trouble = trouble;
    note.frame = frame;
    note.offset = offset;
    return note;
}

// A raw frame's LZW data read from the stream, to be decoded into its slot on the frame pool.
struct SlotDecode {
    std::vector<BYTE> data;  // followed by eight readable bytes
    std::size_t size = 0;
    bool terminated = false;
    bool rowsZero = false;
    int codeSize = 0;
    int interlace = 0;
    // What damage found in it would have been noted as: where the stream stood after its data,
    // and whether anything was noted before it (the first note stands).
    std::int64_t offset = 0;
    bool notedBefore = false;
    bool intact = true;
    bool submitted = false;
};

// All of a stream's frames decoded on the pool threads hold at most this much decoding memory
// together; a decode whose frames need more (or are few and small) stays on the calling thread.
constexpr std::uint64_t kPoolDecodeBytes = 64u << 20;
constexpr std::uint64_t kLeastPoolDecodeBytes = 1u << 20;

}  // namespace

std::uint64_t CGifImage::AllFramesBudgetNow()
{
    // A machine short of memory takes less: half of what is free, as the importers ask.
    return std::max<std::uint64_t>(std::min<std::uint64_t>(kAllFramesBudget, GetAvailablePhysicalMemory() / 2), 1);
}

bool CGifImage::Decode(CImageStream* stream, std::vector<CDibImage>* frames, bool allFrames,
                       bool* globalOnly)
{
    m_note = GifDecodeNote{};
    if (frames) frames->clear();
    if (!stream) return Refuse(Note(GifTrouble::kUnreadable));
    // The frames share one decoding buffer; a large one is not kept past the stream.
    struct TrimScratch {
        ~TrimScratch()
        {
            if (t_decodeScratch && t_decodeScratch->capacity > kKeptScratchBytes) t_decodeScratch.reset();
        }
    } trimScratch;
    Reader reader(stream);
    BYTE screen[13];
    if (!reader.Bytes(screen, 13)) {
        // Whatever was read stands in the buffer: a GIF signature cut short is a cut file.
        const std::int64_t got = reader.Pos();
        const bool signature = got >= 4 && std::memcmp(screen, "GIF8", 4) == 0;
        return Refuse(Note(signature ? GifTrouble::kCut : GifTrouble::kBadHeader, -1, got));
    }
    if (std::memcmp(screen, "GIF8", 4) != 0) return Refuse(Note(GifTrouble::kBadHeader));
    m_screenWidth = screen[6] | screen[7] << 8;
    m_screenHeight = screen[8] | screen[9] << 8;
    if (m_screenWidth > kMaxSide || m_screenHeight > kMaxSide) {
        GifDecodeNote note = Note(GifTrouble::kScreenTooLarge, -1, 6);
        note.width = m_screenWidth;
        note.height = m_screenHeight;
        return Refuse(note);
    }
    const BYTE screenPacked = screen[10];
    const bool hasGlobal = (screenPacked & 0x80) != 0;
    const int globalSize = 2 << (screenPacked & 7);
    std::vector<BYTE> globalTable(static_cast<std::size_t>(globalSize) * 3, 0);
    if (hasGlobal && !reader.Bytes(globalTable.data(), globalTable.size()))
        return Refuse(Note(GifTrouble::kCut, -1, reader.Pos()));

    m_loops = 0;
    m_hasLoopBlock = false;
    m_comment.clear();
    m_lastTransSeen = false;
    const std::int64_t afterScreen = reader.Pos();
    DecodeCost cost;
    cost.hasGlobal = hasGlobal;
    cost.globalEntries = globalSize;
    const int count = CountFramesFrom(reader, globalOnly, &cost);
    if (count < 0) return false;  // a frame larger than any picture may be; noted there
    MutableInfo().frameCount = count;
    if (GetCurrentFrame() < 0 || GetCurrentFrame() >= count)
        return Refuse(cost.cutAt >= 0 ? Note(GifTrouble::kCut, count, cost.cutAt) : Note(GifTrouble::kNoFrames));
    const std::uint64_t budget = AllFramesBudgetNow();
    if (cost.working > budget) return Refuse(Note(GifTrouble::kOverBudget));
    if (allFrames) {
        if (cost.frames + cost.working > budget) return Refuse(Note(GifTrouble::kOverBudget));
        if (m_pictureBudget > 0 && m_screenWidth > 0 && m_screenHeight > 0 &&
            static_cast<std::uint64_t>(count) * static_cast<std::uint64_t>(m_screenWidth) *
                    static_cast<std::uint64_t>(m_screenHeight) * 4 >
                m_pictureBudget)
            return Refuse(Note(GifTrouble::kOverBudget));
        if (frames) frames->assign(static_cast<std::size_t>(count), CDibImage());
        SetCurrentFrame(count);
    }
    reader.SeekTo(afterScreen);

    // Raw frames are independent of each other: each one that goes to its slot is decoded there
    // on the frame pool while this thread reads the stream on (the LZW decode was most of an
    // import's time on one core). Damage they hold is noted afterwards as it would have been.
    std::vector<SlotDecode> slotDecodes;
    std::unique_ptr<CFramePipeline> slotPool;
    if (m_rawFrames && frames && allFrames && count > 1 && m_decodeThreads != 1) {
        const bool worth = count > 2 && cost.frames >= kLeastPoolDecodeBytes && cost.working * 2 <= kPoolDecodeBytes;
        const int threads = m_decodeThreads > 1 ? m_decodeThreads
                            : worth ? FramePoolThreadsWithin(static_cast<std::size_t>(cost.working), static_cast<std::size_t>(kPoolDecodeBytes))
                                    : 1;
        if (threads >= 2) {
            slotDecodes.resize(static_cast<std::size_t>(count));
            slotPool = std::make_unique<CFramePipeline>(count, [&slotDecodes, frames](int i) {
                SlotDecode& job = slotDecodes[static_cast<std::size_t>(i)];
                CDibImage& slot = (*frames)[static_cast<std::size_t>(i)];
                CGifImage into;
                slot.HandOverPixels(into);
                into.m_interlace = job.interlace;
                job.intact = into.DecodePixels(job.data.data(), job.size, job.terminated, job.codeSize, job.rowsZero);
                into.HandOverPixels(slot);
                std::vector<BYTE>().swap(job.data);
                // A pool thread's buffer goes with it, but not before the pool ends.
                if (t_decodeScratch && t_decodeScratch->capacity > kKeptScratchBytes) t_decodeScratch.reset();
            }, threads);
        }
    }
    // Whatever way this ends, no slot is left while the pool may still write it.
    struct WaitForSlots {
        std::vector<SlotDecode>& jobs;
        std::unique_ptr<CFramePipeline>& pool;
        ~WaitForSlots()
        {
            if (!pool) return;
            for (std::size_t i = 0; i < jobs.size(); ++i) {
                try {
                    if (jobs[i].submitted) pool->Wait(static_cast<int>(i));
                } catch (...) {
                }
            }
            pool.reset();
        }
    } waitForSlots{slotDecodes, slotPool};

    FrameControl control;
    LONG firstTrans = -1;
    bool trueColour = false;
    CDibImage canvas;
    int k = 0;
    bool reached = false;
    int handedOver = -1;  // the frame whose pixels went to its slot last
    // Where the stream ends inside a block, the frames before stay and the cut is noted.
    auto cut = [&]() { NoteDamage(GifTrouble::kCut, k, reader.Pos()); };
    for (;;) {
        if (GetInfo().escape) return false;
        BYTE b;
        if (!reader.Byte(b) || b == 0x3B) break;
        if (b == 0x21) {
            if (!ReadExtension(reader, control)) {
                cut();
                break;
            }
            continue;
        }
        if (b != 0x2C) {
            // A lone zero is padding some writers leave after image data; anything else is
            // what is left of a block the damage made unreadable.
            if (b != 0) NoteDamage(GifTrouble::kStrayBytes, -1, reader.Pos() - 1);
            continue;
        }

        BYTE d[9];
        if (!reader.Bytes(d, 9)) {
            cut();
            break;
        }
        const Descriptor desc = ParseDescriptor(d);
        if (desc.width > kMaxSide || desc.height > kMaxSide) {
            GifDecodeNote note = Note(GifTrouble::kFrameTooLarge, k, reader.Pos() - 10);
            note.width = desc.width;
            note.height = desc.height;
            return Refuse(note);
        }
        const bool hasLocal = (desc.packed & 0x80) != 0;
        const int tableSize = hasLocal ? 2 << (desc.packed & 7) : globalSize;
        std::vector<BYTE> localTable;
        if (hasLocal) {
            localTable.resize(static_cast<std::size_t>(tableSize) * 3);
            if (!reader.Bytes(localTable.data(), localTable.size())) {
                cut();
                break;
            }
        }
        // A local table belongs to its own image; later images fall back on the global one.
        const std::vector<BYTE>& table = hasLocal ? localTable : globalTable;
        const bool haveTable = hasLocal || hasGlobal;

        if (k == 0 && !hasGlobal && desc.width != m_screenWidth && desc.height != m_screenHeight) {
            // Frames of a true-colour stream are tiles of one picture: draw them all into it.
            trueColour = true;
            SetCurrentFrame(std::max<LONG>(count - 1, GetCurrentFrame()));
            canvas.CopyInfo(*this);
            if (!canvas.Create(m_screenWidth, m_screenHeight, 24, 2)) return Refuse(Note(GifTrouble::kOutOfMemory, k));
        }

        std::unique_ptr<CDibImage> base;
        const bool compose = !m_rawFrames && k > 0 && control.disposal == 1 && !trueColour && IsValid();
        if (compose) {
            // The frame before becomes the base as it stands: its pixels move rather than being
            // copied, since this image is created anew for the next frame's indices anyway.
            base = std::make_unique<CDibImage>();
            base->Transfer(*this);
            CopyInfo(*base);
        }
        if (k == 0) firstTrans = control.transIndex;

        Info& info = MutableInfo();
        info.transIndex = control.transIndex;
        info.frameDelay = control.delay;
        SetDisposal(control.disposal);
        // DecodePixels writes every byte of the rows.
        bool rowsZero = false;
        if (!CreateForWriter(desc.width, desc.height, BitsForTable(tableSize), 2, rowsZero))
            return Refuse(Note(GifTrouble::kOutOfMemory, k));
        if (haveTable) {
            SetPaletteRgbTriples(table.data(), static_cast<DWORD>(tableSize));
            if (control.transIndex >= 0)
                for (DWORD i = static_cast<DWORD>(tableSize); i < GetNumColors(); ++i)
                    SetPaletteColor(static_cast<int>(i), 255, 255, 255, 0);
        }
        m_interlace = (desc.packed & 0x40) ? 1 : 0;

        BYTE codeSize = 0;
        std::vector<BYTE> data;
        bool terminated = false;
        const bool haveCodeSize = reader.Byte(codeSize);
        // A code size the pixels cannot have leaves nothing to decode: the frame would be a
        // flat picture that only looks like one, so the file is refused, as giflib and the
        // browsers refuse it.
        if (haveCodeSize && (codeSize < 2 || codeSize > 8)) {
            if (GetBits() && !rowsZero) std::memset(GetBits(), 0, static_cast<std::size_t>(GetEffWidth()) * static_cast<std::size_t>(GetHeight()));
            GifDecodeNote note = Note(GifTrouble::kBadCodeSize, k, reader.Pos() - 1);
            note.codeSize = codeSize;
            return Refuse(note);
        }
        if (haveCodeSize) reader.ReadSubBlocks(data, terminated);
        const std::size_t dataSize = data.size();
        data.resize(dataSize + 8);  // the decoder reads eight bytes at a time
        // The frames that go to their slots (below) are decoded there by the pool.
        SlotDecode* deferred = slotPool && !trueColour && k + 1 < count && static_cast<std::size_t>(k) < frames->size()
                                   ? &slotDecodes[static_cast<std::size_t>(k)]
                                   : nullptr;
        const bool intact = deferred || DecodePixels(data.data(), dataSize, terminated, codeSize, rowsZero);
        if (deferred) {
            deferred->data = std::move(data);
            deferred->size = dataSize;
            deferred->terminated = terminated;
            deferred->rowsZero = rowsZero;
            deferred->codeSize = codeSize;
            deferred->interlace = m_interlace;
            deferred->offset = reader.Pos();
            deferred->notedBefore = static_cast<bool>(m_note);
        }
        if (!terminated) {
            cut();
        } else if (!intact) {
            NoteDamage(GifTrouble::kBadData, k, reader.Pos());
        }

        info.frameLeft = desc.left;
        info.frameTop = desc.top;
        info.frameWidth = desc.width;
        info.frameHeight = desc.height;

        if (compose) {
            // The new frame is drawn over the one before it. When its table needs more bits
            // than the base has, the base is widened first so that no index is cut.
            if (GetBpp() > base->GetBpp()) {
                auto wide = std::make_unique<CDibImage>();
                wide->CopyInfo(*base);
                if (!wide->Create(base->GetWidth(), base->GetHeight(), 8, 2, base->GetColorLimit()))
                    return Refuse(Note(GifTrouble::kOutOfMemory, k));
                wide->SetDisposal(base->GetDisposal());
                for (DWORD i = 0; i < base->GetNumColors(); ++i)
                    wide->SetPaletteColor(static_cast<int>(i), base->GetPaletteColor(static_cast<int>(i)));
                std::vector<BYTE> row(static_cast<std::size_t>(base->GetWidth()));
                for (LONG y = 0; y < base->GetHeight(); ++y) {
                    base->GetRowIndices(y, 0, base->GetWidth(), row.data());
                    wide->SetRowIndices(y, 0, base->GetWidth(), row.data());
                }
                base = std::move(wide);
            }
            // Only the part of the frame that falls inside the base is drawn.
            const LONG bh = base->GetHeight();
            const LONG x0 = desc.left, x1 = std::min<LONG>(desc.left + desc.width, base->GetWidth());
            const LONG y0 = desc.top, y1 = std::min<LONG>(desc.top + desc.height, bh);
            std::vector<BYTE> row(x1 > x0 ? static_cast<std::size_t>(x1 - x0) : 0);
            // Where both hold the same bits per pixel and the frame starts on a byte of the
            // base's row, whole bytes are copied; only the pixels of a last part byte go one
            // by one.
            const int bpp = GetBpp();
            const bool bytewise = bpp == base->GetBpp() && (static_cast<std::int64_t>(x0) * bpp) % 8 == 0;
            const LONG wholeBytes = bytewise ? static_cast<LONG>((static_cast<std::int64_t>(x1 - x0) * bpp) / 8) : 0;
            const LONG bytePixels = bpp > 0 ? wholeBytes * 8 / bpp : 0;
            for (LONG sy = y0; sy < y1 && x0 < x1; ++sy) {
                const LONG fy = desc.height - 1 - (sy - desc.top);
                const LONG by = bh - 1 - sy;
                if (wholeBytes > 0)
                    std::memcpy(base->GetBits() + static_cast<std::size_t>(by) * base->GetEffWidth() +
                                    static_cast<std::size_t>(static_cast<std::int64_t>(x0) * bpp / 8),
                                GetBits() + static_cast<std::size_t>(fy) * GetEffWidth(), static_cast<std::size_t>(wholeBytes));
                if (x0 + bytePixels < x1) {
                    GetRowIndices(fy, x0 + bytePixels - desc.left, x1 - x0 - bytePixels, row.data());
                    base->SetRowIndices(by, x0 + bytePixels, x1 - x0 - bytePixels, row.data());
                }
            }
            base->SetTransIndex(firstTrans);
            base->SetFrameDelay(control.delay);
            base->SetDisposal(control.disposal);
            Transfer(*base);
            // The composed picture is whole, whatever the frame drawn into it lacked.
            MutableInfo().decodedPixels = -1;
            SetDisposal(control.disposal);
            if (haveTable) {
                const DWORD n = std::min<DWORD>(static_cast<DWORD>(tableSize), GetNumColors());
                for (DWORD i = 0; i < n; ++i)
                    SetPaletteColor(static_cast<int>(i), table[i * 3], table[i * 3 + 1], table[i * 3 + 2], 0);
            }
        }

        if (trueColour) {
            DWORD colours[256];
            for (int i = 0; i < 256; ++i) colours[i] = GetPaletteColor(i);
            const LONG x1 = std::min<LONG>(desc.left + desc.width, m_screenWidth);
            const LONG y1 = std::min<LONG>(desc.top + desc.height, m_screenHeight);
            std::vector<BYTE> indices(x1 > desc.left ? static_cast<std::size_t>(x1 - desc.left) : 0);
            for (LONG sy = desc.top; sy < y1 && x1 > desc.left; ++sy) {
                BYTE* row = canvas.GetBits() + static_cast<std::size_t>(m_screenHeight - 1 - sy) * canvas.GetEffWidth();
                const LONG fy = desc.height - 1 - (sy - desc.top);
                GetRowIndices(fy, 0, x1 - desc.left, indices.data());
                for (LONG sx = desc.left; sx < x1; ++sx) {
                    const DWORD c = colours[indices[static_cast<std::size_t>(sx - desc.left)]];
                    row[sx * 3 + 0] = static_cast<BYTE>(c);
                    row[sx * 3 + 1] = static_cast<BYTE>(c >> 8);
                    row[sx * 3 + 2] = static_cast<BYTE>(c >> 16);
                }
            }
        }

        if (frames && allFrames && static_cast<std::size_t>(k) < frames->size()) {
            CDibImage& slot = (*frames)[static_cast<std::size_t>(k)];
            // Raw frames are each decoded into rows created anew, so the frame's pixels move
            // into its slot rather than being copied (a copy cleared and wrote every byte of a
            // hundred frames again). The last frame a file holds stays here as well.
            if (m_rawFrames && !trueColour && k + 1 < count) {
                HandOverPixels(slot);
                handedOver = k;
            } else {
                slot = *this;
            }
            slot.SetDisposal(GetDisposal());
            if (deferred) {
                deferred->submitted = true;
                slotPool->Submit(k);
            }
        }
        control = FrameControl{};  // a graphic control block applies to the next image only
        if (k == GetCurrentFrame()) {
            reached = true;
            break;
        }
        ++k;
    }
    reader.Sync();
    if (slotPool) {
        // In frame order: an exception a decode threw is thrown here, as it was on this thread.
        for (std::size_t i = 0; i < slotDecodes.size(); ++i) {
            SlotDecode& job = slotDecodes[i];
            if (!job.submitted) continue;
            job.submitted = false;
            slotPool->Wait(static_cast<int>(i));
            // The first frame with damaged data that nothing was noted before is what the decode
            // would have noted first.
            if (!job.intact && job.terminated && !job.notedBefore) {
                m_note = Note(GifTrouble::kBadData, static_cast<int>(i), job.offset);
                for (SlotDecode& later : slotDecodes) later.notedBefore = true;
            }
        }
        slotPool.reset();
    }
    // A file cut after a frame that went to its slot leaves that frame here, as a copy had.
    if (handedOver >= 0 && !IsValid() && frames && static_cast<std::size_t>(handedOver) < frames->size())
        Copy((*frames)[static_cast<std::size_t>(handedOver)]);

    if (trueColour) {
        if (m_lastTransSeen) {
            canvas.SetTransColor(GetPaletteColor(m_lastTransByte));
            canvas.SetTransIndex(0);
        }
        Transfer(canvas);
        MutableInfo().frameCount = count;
        return true;
    }
    if (allFrames) return true;
    return reached && IsValid();
}
