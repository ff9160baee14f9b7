#include "gif/GifImage.h"

#include "gif/ImageFileStream.h"

#include <algorithm>
#include <array>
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

// The GIF variant of LZW: codes grow from the initial width to 12 bits, and a full table is
// cleared at once.
class LzwEncoder {
public:
    LzwEncoder(CImageStream* stream, int initBits) : m_stream(stream), m_initBits(initBits)
    {
        m_nBits = initBits;
        m_maxCode = (1 << m_nBits) - 1;
        m_clearCode = 1 << (initBits - 1);
        m_eofCode = m_clearCode + 1;
        m_freeEnt = m_clearCode + 2;
    }

    // rowAt(r) gives the r-th row of pixel indices in stream order; every row has width bytes.
    template <class RowAt> void Compress(std::size_t width, std::size_t rows, RowAt rowAt)
    {
        ClearDictionary();
        Output(m_clearCode);
        if (width == 0 || rows == 0) {
            Output(m_eofCode);
            return;
        }
        int ent = -1;
        for (std::size_t r = 0; r < rows; ++r) {
            const BYTE* p = rowAt(r);
            std::size_t x = 0;
            if (ent < 0) ent = p[x++];
            for (; x < width; ++x) {
                const std::uint32_t c = p[x];
                const std::uint32_t fcode = c << kMaxBits | static_cast<std::uint32_t>(ent);
                const std::uint64_t want = m_generation << 20 | fcode;
                std::uint32_t slot = Slot(fcode);
                bool found = false;
                for (std::uint64_t e; ((e = m_dictionary[slot]) >> 32) == m_generation;
                     slot = (slot + 1) & (kDictionarySize - 1)) {
                    if (e >> kMaxBits == want) {
                        ent = static_cast<int>(e & (kMaxMaxCode - 1));
                        found = true;
                        break;
                    }
                }
                if (found) continue;
                Output(ent);
                ent = static_cast<int>(c);
                if (m_freeEnt < kMaxMaxCode) {
                    m_dictionary[slot] = want << kMaxBits | static_cast<std::uint64_t>(m_freeEnt++);
                } else {
                    ClearDictionary();
                    m_freeEnt = m_clearCode + 2;
                    m_clearFlag = true;
                    Output(m_clearCode);
                }
            }
        }
        Output(ent);
        Output(m_eofCode);
    }

private:
    // The string table as an open-addressed hash of (pixel << 12 | prefix code) -> code, one
    // word a slot: generation << 32 | key << 12 | code. A slot of an older generation is empty,
    // so clearing the full table (every few thousand codes on busy pictures) is one increment
    // instead of wiping 64 KB. Half full at most, so probes stay short.
    static constexpr std::uint32_t kDictionarySize = 8192;
    static std::uint32_t Slot(std::uint32_t fcode) { return (fcode * 0x9E3779B1u) >> 19; }
    void ClearDictionary()
    {
        if (++m_generation > 0xFFFFFFFFu) {
            // Stale slots could carry the reused number; start again from a wiped table.
            m_dictionary.fill(0);
            m_generation = 1;
        }
    }

    void Output(int code)
    {
        m_accum |= static_cast<std::uint64_t>(code) << m_curBits;
        m_curBits += m_nBits;
        while (m_curBits >= 8) {
            CharOut(static_cast<BYTE>(m_accum & 0xFF));
            m_accum >>= 8;
            m_curBits -= 8;
        }
        if (m_freeEnt > m_maxCode || m_clearFlag) {
            if (m_clearFlag) {
                m_nBits = m_initBits;
                m_maxCode = (1 << m_nBits) - 1;
                m_clearFlag = false;
            } else {
                ++m_nBits;
                m_maxCode = m_nBits == kMaxBits ? kMaxMaxCode : (1 << m_nBits) - 1;
            }
        }
        if (code == m_eofCode) {
            while (m_curBits > 0) {
                CharOut(static_cast<BYTE>(m_accum & 0xFF));
                m_accum >>= 8;
                m_curBits -= 8;
            }
            FlushPacket();
        }
    }

    void CharOut(BYTE c)
    {
        m_packet[m_packetCount++] = c;
        if (m_packetCount >= 255) FlushPacket();
    }

    void FlushPacket()
    {
        if (m_packetCount == 0) return;
        const BYTE n = static_cast<BYTE>(m_packetCount);
        m_stream->Write(&n, 1, 1);
        m_stream->Write(m_packet.data(), 1, static_cast<std::size_t>(m_packetCount));
        m_packetCount = 0;
    }

    CImageStream* m_stream;
    int m_initBits;
    int m_nBits;
    int m_maxCode;
    int m_clearCode;
    int m_eofCode;
    int m_freeEnt;
    bool m_clearFlag = false;
    std::uint64_t m_accum = 0;
    int m_curBits = 0;
    std::array<std::uint64_t, kDictionarySize> m_dictionary{};
    std::uint64_t m_generation = 0;  // 0 marks the zeroed table's slots, so the first clear makes it 1
    std::array<BYTE, 256> m_packet{};
    int m_packetCount = 0;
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
    const int codeSize = std::max(bits, 2);
    PutByte(stream, static_cast<BYTE>(codeSize));
    CompressPixels(stream, codeSize + 1);
    PutByte(stream, 0);
}

void CGifImage::CompressPixels(CImageStream* stream, int initBits)
{
    const LONG w = std::max<LONG>(GetWidth(), 0);
    const LONG h = std::max<LONG>(GetHeight(), 0);
    const std::vector<LONG> rows = RowOrder(h, m_interlace != 0);
    const bool bytes = GetBpp() == 8 && GetBits() != nullptr;
    std::vector<BYTE> unpacked(bytes ? 0 : static_cast<std::size_t>(w));
    auto rowAt = [&](std::size_t r) -> const BYTE* {
        const LONG y = h - 1 - rows[r];
        if (bytes) return GetBits() + static_cast<std::size_t>(y) * GetEffWidth();
        for (LONG x = 0; x < w; ++x) unpacked[static_cast<std::size_t>(x)] = GetPixelIndex(x, y);
        return unpacked.data();
    };
    auto encoder = std::make_unique<LzwEncoder>(stream, initBits);
    encoder->Compress(static_cast<std::size_t>(w), static_cast<std::size_t>(h), rowAt);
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

    // With one shared table equal indices mean equal colours, so a pixel that repeats the frame
    // before it can become transparent. That pass works on copies: the frames passed in belong
    // to the frame caches, which previews and later exports reuse.
    std::vector<CDibImage*> use(frames, frames + count);
    std::vector<std::unique_ptr<CDibImage>> changed;
    bool runPass = false;
    if (!localTables)
        for (int k = 0; k < count; ++k)
            if (frames[k] && frames[k]->GetDisposal() == 1 && frames[k]->GetTransIndex() >= 0)
                runPass = true;
    if (runPass) {
        for (int k = 1; k < count; ++k) {
            const CDibImage* prev = frames[k - 1];
            const CDibImage* cur = frames[k];
            if (!prev || !cur || cur->GetDisposal() != 1 || cur->GetTransIndex() < 0) continue;
            const LONG l = std::max(prev->GetXOffset(), cur->GetXOffset());
            const LONG t = std::max(prev->GetYOffset(), cur->GetYOffset());
            const LONG r = std::min(prev->GetXOffset() + prev->GetWidth(), cur->GetXOffset() + cur->GetWidth());
            const LONG b = std::min(prev->GetYOffset() + prev->GetHeight(), cur->GetYOffset() + cur->GetHeight());
            if (l >= r || t >= b) continue;
            auto copy = std::make_unique<CDibImage>(*cur);
            const BYTE trans = static_cast<BYTE>(cur->GetTransIndex());
            for (LONG s = t; s < b; ++s) {
                const LONG prevRow = prev->GetHeight() - 1 - (s - prev->GetYOffset());
                const LONG curRow = cur->GetHeight() - 1 - (s - cur->GetYOffset());
                for (LONG sx = l; sx < r; ++sx) {
                    const LONG cx = sx - cur->GetXOffset();
                    if (prev->GetPixelIndex(sx - prev->GetXOffset(), prevRow) == cur->GetPixelIndex(cx, curRow))
                        copy->SetPixelIndex(cx, curRow, trans);
                }
            }
            use[k] = copy.get();
            changed.push_back(std::move(copy));
        }
    }

    CGifImage view;
    view.Ghost(use[0]);
    view.m_writeFailed = false;
    view.WriteHeader(stream);
    if (m_loops != 1) {
        view.m_loops = std::max(0, m_loops - 1);
        view.WriteLoopBlock(stream);
    }
    for (int k = 0; k < count; ++k) {
        if (!use[k]) {
            SetLastError("Bad image pointer");
            return false;
        }
        view.Ghost(use[k]);
        view.m_interlace = m_interlace;
        view.SetDisposal(use[k]->GetDisposal());
        view.WriteGraphicControl(stream);
        view.WriteImage(stream, localTables);
        if (view.m_writeFailed || stream->Error()) break;
    }
    if (!view.m_writeFailed && !stream->Error()) {
        WriteComment(stream);
        PutByte(stream, 0x3B);
    }
    const bool flushed = stream->Flush();
    if (view.m_writeFailed || m_writeFailed || !flushed || stream->Error()) {
        m_writeFailed = false;
        SetLastError("Write Error in GIF file");
        return false;
    }
    return true;
}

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

    bool Bytes(BYTE* out, std::size_t n)
    {
        while (n) {
            if (m_pos == m_fill && !Refill()) return false;
            const std::size_t k = std::min(n, m_fill - m_pos);
            std::memcpy(out, m_buf.data() + m_pos, k);
            out += k;
            m_pos += k;
            n -= k;
        }
        return true;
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
            const std::size_t at = data.size();
            data.resize(at + len);
            if (!Bytes(data.data() + at, len)) {
                data.resize(at);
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
            if (!ReadExtension(reader, control)) break;
        } else if (b == 0x2C) {
            BYTE d[9];
            if (!reader.Bytes(d, 9)) break;
            const Descriptor desc = ParseDescriptor(d);
            if (desc.width > kMaxSide || desc.height > kMaxSide) {
                count = -1;
                break;
            }
            if (desc.packed & 0x80) {
                if (!reader.Skip(static_cast<std::size_t>(2 << (desc.packed & 7)) * 3)) break;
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
            if (!reader.Byte(codeSize) || !reader.SkipSubBlocks()) break;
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

void CGifImage::DecodePixels(const std::vector<BYTE>& data, bool terminated, int minCodeSize)
{
    const LONG width = GetWidth();
    const LONG height = GetHeight();
    if (width <= 0 || height <= 0 || minCodeSize < 2 || minCodeSize > 9) return;

    const int bpp = GetBpp();
    const BYTE mask = static_cast<BYTE>((1 << std::min(bpp, 8)) - 1);
    const std::vector<LONG> rows = RowOrder(height, m_interlace != 0);
    std::vector<BYTE> row(static_cast<std::size_t>(width));
    std::size_t rowsDone = 0;
    LONG x = 0;

    auto storeRow = [&](LONG count) {
        const LONG y = height - 1 - rows[rowsDone];
        if (bpp == 8) {
            std::memcpy(GetBits() + static_cast<std::size_t>(y) * GetEffWidth(), row.data(), static_cast<std::size_t>(count));
        } else {
            for (LONG i = 0; i < count; ++i) SetPixelIndex(i, y, row[static_cast<std::size_t>(i)] & mask);
        }
        ++rowsDone;
    };

    const int clear = 1 << minCodeSize;
    const int eoi = clear + 1;
    int codeWidth = minCodeSize + 1;
    int avail = clear + 2;
    int limit = 1 << codeWidth;
    std::vector<WORD> prefix(4096, 0);
    std::vector<BYTE> suffix(4096, 0);
    std::vector<BYTE> stack(4096);
    // Every code's string length: a literal's is 1, an entry's one more than its prefix's.
    std::vector<WORD> lengths(4096, 1);
    int oldCode = -1;
    BYTE firstChar = 0;
    std::size_t bitPos = 0;
    const std::size_t totalBits = data.size() * 8;

    // Emits one pixel; false once every row is stored.
    auto emit = [&](BYTE v) -> bool {
        if (rowsDone >= rows.size()) return false;
        row[static_cast<std::size_t>(x)] = v;
        if (++x == width) {
            storeRow(width);
            x = 0;
            if (rowsDone >= rows.size()) return false;
        }
        return true;
    };

    for (;;) {
        if (bitPos + static_cast<std::size_t>(codeWidth) > totalBits) {
            // A zero-length block ends the data as the end code would; the stream running out
            // drops the partial row.
            if (terminated && x > 0 && rowsDone < rows.size()) storeRow(x);
            return;
        }
        // Codes are packed least significant bit first; three bytes always hold one.
        const std::size_t at = bitPos >> 3;
        std::uint32_t window = data[at];
        if (at + 1 < data.size()) window |= static_cast<std::uint32_t>(data[at + 1]) << 8;
        if (at + 2 < data.size()) window |= static_cast<std::uint32_t>(data[at + 2]) << 16;
        int code = static_cast<int>((window >> (bitPos & 7)) & ((1u << codeWidth) - 1));
        bitPos += static_cast<std::size_t>(codeWidth);

        if (code == clear) {
            codeWidth = minCodeSize + 1;
            avail = clear + 2;
            limit = 1 << codeWidth;
            oldCode = -1;
            continue;
        }
        if (code == eoi) {
            if (x > 0 && rowsDone < rows.size()) storeRow(x);
            return;
        }
        if (oldCode < 0) {
            if (code >= avail) code = 0;
            firstChar = static_cast<BYTE>(code);
            oldCode = code;
            if (!emit(firstChar)) return;
            continue;
        }

        const int inCode = code;
        bool grows = false;
        // The string's length, and its last character when it is the previous string followed
        // by that string's first character.
        std::size_t length;
        if (code >= avail) {
            grows = true;
            length = static_cast<std::size_t>(lengths[static_cast<std::size_t>(oldCode)]) + 1;
        } else {
            length = lengths[static_cast<std::size_t>(code)];
        }
        if (static_cast<std::size_t>(x) + length <= static_cast<std::size_t>(width) && rowsDone < rows.size()) {
            // The whole string lands in the current row: written back to front straight from
            // the table, with no stack and no per-pixel checks.
            BYTE* out = row.data() + x;
            std::size_t at = length;
            if (grows) {
                out[--at] = firstChar;
                code = oldCode;
            }
            while (code >= clear) {
                out[--at] = suffix[static_cast<std::size_t>(code)];
                code = prefix[static_cast<std::size_t>(code)];
            }
            firstChar = static_cast<BYTE>(code);
            out[--at] = firstChar;
            x += static_cast<LONG>(length);
            if (x == width) {
                storeRow(width);
                x = 0;
                if (rowsDone >= rows.size()) return;
            }
        } else {
            std::size_t sp = 0;
            if (grows) {
                // The string of the previous code followed by its own first character; a code
                // beyond the next free slot is damage, decoded the same way.
                stack[sp++] = firstChar;
                code = oldCode;
            }
            while (code >= clear) {
                if (sp >= stack.size() || code >= 4096) return;  // damaged: keep the rows so far
                stack[sp++] = suffix[static_cast<std::size_t>(code)];
                code = prefix[static_cast<std::size_t>(code)];
            }
            if (sp >= stack.size()) return;
            firstChar = static_cast<BYTE>(code);
            stack[sp++] = firstChar;
            while (sp) {
                if (!emit(stack[--sp])) return;
            }
        }
        if (avail < 4096) {
            prefix[static_cast<std::size_t>(avail)] = static_cast<WORD>(oldCode);
            suffix[static_cast<std::size_t>(avail)] = firstChar;
            lengths[static_cast<std::size_t>(avail)] = static_cast<WORD>(lengths[static_cast<std::size_t>(oldCode)] + 1);
            oldCode = grows ? avail : inCode;
            ++avail;
            if (avail >= limit && codeWidth < kMaxBits) {
                ++codeWidth;
                limit <<= 1;
            }
        } else {
            oldCode = grows ? oldCode : inCode;
        }
    }
}

bool CGifImage::DecodeFirst(CImageStream* stream)
{
    return Decode(stream, nullptr, false, nullptr);
}

bool CGifImage::Decode(CImageStream* stream, std::vector<CDibImage>* frames, bool allFrames,
                       bool* globalOnly)
{
    if (frames) frames->clear();
    if (!stream) return false;
    Reader reader(stream);
    BYTE screen[13];
    if (!reader.Bytes(screen, 13) || std::memcmp(screen, "GIF8", 4) != 0) return false;
    m_screenWidth = screen[6] | screen[7] << 8;
    m_screenHeight = screen[8] | screen[9] << 8;
    if (m_screenWidth > kMaxSide || m_screenHeight > kMaxSide) return false;
    const BYTE screenPacked = screen[10];
    const bool hasGlobal = (screenPacked & 0x80) != 0;
    const int globalSize = 2 << (screenPacked & 7);
    std::vector<BYTE> globalTable(static_cast<std::size_t>(globalSize) * 3, 0);
    if (hasGlobal && !reader.Bytes(globalTable.data(), globalTable.size())) return false;

    m_loops = 0;
    m_hasLoopBlock = false;
    m_comment.clear();
    m_lastTransSeen = false;
    const std::int64_t afterScreen = reader.Pos();
    DecodeCost cost;
    cost.hasGlobal = hasGlobal;
    cost.globalEntries = globalSize;
    const int count = CountFramesFrom(reader, globalOnly, &cost);
    if (count < 0) return false;  // a frame larger than any picture may be
    MutableInfo().frameCount = count;
    if (GetCurrentFrame() < 0 || GetCurrentFrame() >= count) return false;
    if (cost.working > kAllFramesBudget) return false;
    if (allFrames) {
        if (cost.frames + cost.working > kAllFramesBudget) return false;
        if (frames) frames->assign(static_cast<std::size_t>(count), CDibImage());
        SetCurrentFrame(count);
    }
    reader.SeekTo(afterScreen);

    FrameControl control;
    LONG firstTrans = -1;
    bool trueColour = false;
    CDibImage canvas;
    int k = 0;
    bool reached = false;
    for (;;) {
        if (GetInfo().escape) return false;
        BYTE b;
        if (!reader.Byte(b) || b == 0x3B) break;
        if (b == 0x21) {
            if (!ReadExtension(reader, control)) break;
            continue;
        }
        if (b != 0x2C) continue;

        BYTE d[9];
        if (!reader.Bytes(d, 9)) break;
        const Descriptor desc = ParseDescriptor(d);
        if (desc.width > kMaxSide || desc.height > kMaxSide) return false;
        const bool hasLocal = (desc.packed & 0x80) != 0;
        const int tableSize = hasLocal ? 2 << (desc.packed & 7) : globalSize;
        std::vector<BYTE> localTable;
        if (hasLocal) {
            localTable.resize(static_cast<std::size_t>(tableSize) * 3);
            if (!reader.Bytes(localTable.data(), localTable.size())) break;
        }
        // A local table belongs to its own image; later images fall back on the global one.
        const std::vector<BYTE>& table = hasLocal ? localTable : globalTable;
        const bool haveTable = hasLocal || hasGlobal;

        if (k == 0 && !hasGlobal && desc.width != m_screenWidth && desc.height != m_screenHeight) {
            // Frames of a true-colour stream are tiles of one picture: draw them all into it.
            trueColour = true;
            SetCurrentFrame(std::max<LONG>(count - 1, GetCurrentFrame()));
            canvas.CopyInfo(*this);
            if (!canvas.Create(m_screenWidth, m_screenHeight, 24, 2)) return false;
        }

        std::unique_ptr<CDibImage> base;
        const bool compose = k > 0 && control.disposal == 1 && !trueColour && IsValid();
        if (compose) base = std::make_unique<CDibImage>(*this);
        if (k == 0) firstTrans = control.transIndex;

        Info& info = MutableInfo();
        info.transIndex = control.transIndex;
        info.frameDelay = control.delay;
        SetDisposal(control.disposal);
        if (!Create(desc.width, desc.height, BitsForTable(tableSize), 2, 0)) return false;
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
        if (haveCodeSize) reader.ReadSubBlocks(data, terminated);
        DecodePixels(data, terminated, codeSize);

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
                    return false;
                wide->SetDisposal(base->GetDisposal());
                for (DWORD i = 0; i < base->GetNumColors(); ++i)
                    wide->SetPaletteColor(static_cast<int>(i), base->GetPaletteColor(static_cast<int>(i)));
                for (LONG y = 0; y < base->GetHeight(); ++y)
                    for (LONG x = 0; x < base->GetWidth(); ++x) wide->SetPixelIndex(x, y, base->GetPixelIndex(x, y));
                base = std::move(wide);
            }
            // Only the part of the frame that falls inside the base is drawn.
            const LONG bh = base->GetHeight();
            const LONG x0 = desc.left, x1 = std::min<LONG>(desc.left + desc.width, base->GetWidth());
            const LONG y0 = desc.top, y1 = std::min<LONG>(desc.top + desc.height, bh);
            const bool bytes = GetBpp() == 8 && base->GetBpp() == 8;
            for (LONG sy = y0; sy < y1 && x0 < x1; ++sy) {
                const LONG fy = desc.height - 1 - (sy - desc.top);
                if (bytes) {
                    std::memcpy(base->GetBits() + static_cast<std::size_t>(bh - 1 - sy) * base->GetEffWidth() + x0,
                                GetBits() + static_cast<std::size_t>(fy) * GetEffWidth(), static_cast<std::size_t>(x1 - x0));
                    continue;
                }
                for (LONG sx = x0; sx < x1; ++sx) base->SetPixelIndex(sx, bh - 1 - sy, GetPixelIndex(sx - desc.left, fy));
            }
            base->SetTransIndex(firstTrans);
            base->SetFrameDelay(control.delay);
            base->SetDisposal(control.disposal);
            Transfer(*base);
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
            for (LONG sy = desc.top; sy < y1; ++sy) {
                BYTE* row = canvas.GetBits() + static_cast<std::size_t>(m_screenHeight - 1 - sy) * canvas.GetEffWidth();
                const LONG fy = desc.height - 1 - (sy - desc.top);
                for (LONG sx = desc.left; sx < x1; ++sx) {
                    const DWORD c = colours[GetPixelIndex(sx - desc.left, fy)];
                    row[sx * 3 + 0] = static_cast<BYTE>(c);
                    row[sx * 3 + 1] = static_cast<BYTE>(c >> 8);
                    row[sx * 3 + 2] = static_cast<BYTE>(c >> 16);
                }
            }
        }

        if (frames && allFrames && static_cast<std::size_t>(k) < frames->size()) {
            CDibImage& slot = (*frames)[static_cast<std::size_t>(k)];
            slot = *this;
            slot.SetDisposal(GetDisposal());
        }
        control = FrameControl{};  // a graphic control block applies to the next image only
        if (k == GetCurrentFrame()) {
            reached = true;
            break;
        }
        ++k;
    }
    reader.Sync();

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
