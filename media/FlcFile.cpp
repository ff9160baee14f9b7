/*
 * Reads and writes animations in a 32-bit form with a table of frame positions, and reads the
 * 256-colour FLI and FLC forms. A writer calls Create, then WriteFrame with ascending indexes,
 * then Close, which puts in the header and table that make the file readable. A reader calls Open,
 * ReadFrame in any order, then Close. In both directions m_frame holds the whole current picture,
 * because frames after the first are stored as changes to the one before; m_currentFrame tells
 * which picture that is, and m_state keeps writing and reading apart.
 */
#include "media/FlcFile.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include <sys/types.h>

static_assert(std::endian::native == std::endian::little, "pixels are copied as little-endian words");

namespace {

// The top bit of a packet's first byte marks a run, which leaves 7 bits for the count.
constexpr int kMaxPacket = 127;

// One packet: its count byte, then n pixels.
inline void PutPacket(std::vector<BYTE>& out, int head, const DWORD* p, int n)
{
    const std::size_t at = out.size();
    out.resize(at + 1 + static_cast<std::size_t>(n) * 4);
    // A run passes one pixel and puts its length in head, so n is the number of pixels stored, not
    // the number covered.
    out[at] = static_cast<BYTE>(head);
    std::memcpy(out.data() + at + 1, p, static_cast<std::size_t>(n) * 4);
}

inline void Put16(std::vector<BYTE>& out, int v)
{
    out.push_back(static_cast<BYTE>(v));
    out.push_back(static_cast<BYTE>(v >> 8));
}

inline int Get16(const BYTE* p) { return p[0] | (p[1] << 8); }
inline DWORD Get32(const BYTE* p) { return static_cast<DWORD>(Get16(p)) | (static_cast<DWORD>(Get16(p + 2)) << 16); }

// Codes a row from left to right as runs and literals. The row A A A B becomes 0x82 A, then 1 B:
// the run's byte holds the repeats after the first pixel, so runs cover 2 to 128 pixels.
void CodeKeyRow(const DWORD* p, int w, std::vector<BYTE>& out)
{
    int x = 0;
    while (x < w) {
        int r = 0;
        while (r < kMaxPacket && x + r + 1 < w && p[x + r + 1] == p[x]) ++r;
        if (r >= 1) {
            PutPacket(out, 0x80 | r, p + x, 1);
            x += r + 1;
        } else if (x == w - 1) {
            // A last pixel standing alone is a literal of one. Taking it out here lets the loop
            // below look one pixel ahead without leaving the row.
            PutPacket(out, 1, p + x, 1);
            ++x;
        } else {
            // The literal stops before a run, at 127 pixels, or before the row's last pixel.
            int k = 0, length = 0;
            // The first two pixels differ here, or a run would have been found, so the length is
            // at least 1 and x moves on. For A B C C the equal pair is met at k = 2: the literal
            // is A B and the run C C follows. No packet starts with a 0 byte, which DecodeKeyFrame
            // relies on to tell the raw form.
            for (;;) {
                if (p[x + k] == p[x + k + 1]) { length = k; break; }
                if (k == kMaxPacket) { length = kMaxPacket; break; }
                if (x + k + 1 == w - 1) { length = k + 1; break; }
                ++k;
            }
            PutPacket(out, length, p + x, length);
            x += length;
        }
    }
}

// Codes a row against the same row of the previous picture, with a skip packet, a 0 and a count,
// besides runs and literals. From 1 1 1 1 1 to 1 2 3 3 1 it writes skip 1, literal 2, run 0x81 of
// 3, skip 1.
void CodeDeltaRow(const DWORD* n, const DWORD* p, int w, std::vector<BYTE>& out)
{
    int x = 0;
    while (x < w) {
        if (n[x] == p[x]) {
            int skip = 0;
            while (skip < kMaxPacket && x + skip < w && n[x + skip] == p[x + skip]) ++skip;
            out.push_back(0);
            out.push_back(static_cast<BYTE>(skip));
            x += skip;
            continue;
        }
        // A run takes in changed pixels only, so it ends at the first pixel that can be skipped
        // instead, even if the colour goes on.
        int r = 0;
        while (r < kMaxPacket && x + r + 1 < w && n[x + r + 1] != p[x + r + 1] && n[x + r + 1] == n[x]) ++r;
        if (r >= 1) {
            PutPacket(out, 0x80 | r, n + x, 1);
            x += r + 1;
        } else if (x == w - 1) {
            PutPacket(out, 1, n + x, 1);
            ++x;
        } else {
            int k = 0, length = 0;
            for (;;) {
                // This test must come before the next one. When the following pixel is unchanged
                // and also equals the current one, the next test would give length 0 at k = 0, and
                // x would stay where it is for good.
                if (n[x + k + 1] == p[x + k + 1]) { length = k + 1; break; }
                if (n[x + k + 1] == n[x + k]) { length = k; break; }
                if (k == kMaxPacket - 1) { length = kMaxPacket - 1; break; }
                if (x + k + 1 == w - 1) { length = k + 1; break; }
                ++k;
            }
            PutPacket(out, length, n + x, length);
            x += length;
        }
    }
}

// A palette colour; near-black entries come out transparent.
inline DWORD PaletteColour(int r, int g, int b)
{
    const DWORD alpha = (r < 16 && g < 16 && b < 16) ? 0u : 0xFF000000u;
    return alpha | (static_cast<DWORD>(r) << 16) | (static_cast<DWORD>(g) << 8) | static_cast<DWORD>(b);
}

// Bytes of the largest coded frame: 4 a pixel, one count byte for every packet a row can hold
// (each covers at least one pixel), and the 4 bytes of a delta's row words.
std::uint64_t CodedBound(int width, int height)
{
    // The dearest packet is a literal of one pixel, 5 bytes for that pixel; a skip takes 2 bytes.
    return static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 5u + 4u;
}

}  // namespace

// Destroying a writer after its last frame still completes the file, because Close does that work.
CFlcFile::~CFlcFile() { Close(); }

void CFlcFile::CodeKeyFrame(const DWORD* pixels, int width, int height, int stride, std::vector<BYTE>& out)
{
    // Rows are coded one by one, so no packet written here crosses a row's end. The stride counts
    // pixels, not bytes.
    for (int y = 0; y < height; ++y) CodeKeyRow(pixels + static_cast<std::size_t>(y) * stride, width, out);
}

// Writes the first and last changed row as two 16-bit words, then codes the rows between them.
// False means that the pictures are equal; out has a valid, empty delta then.
bool CFlcFile::CodeDelta(const DWORD* next, int nextStride, const DWORD* prev, int prevStride, int width, int height,
                         std::vector<BYTE>& out)
{
    int first = -1, last = -1;
    for (int y = 0; y < height && first < 0; ++y) {
        const DWORD* n = next + static_cast<std::size_t>(y) * nextStride;
        const DWORD* p = prev + static_cast<std::size_t>(y) * prevStride;
        if (std::memcmp(n, p, static_cast<std::size_t>(width) * 4) != 0) first = y;
    }
    // Equal pictures are written as first = height and last = 0, so the loop in DecodeDelta
    // doesn't run. The four bytes also give the table entry a size other than 0, which Close
    // requires of a finished file.
    if (first < 0) {
        Put16(out, height);
        Put16(out, 0);
        return false;
    }
    // This search can't fail: row first is known to differ, so it stops there at the latest.
    for (int y = height - 1; y >= first && last < 0; --y) {
        const DWORD* n = next + static_cast<std::size_t>(y) * nextStride;
        const DWORD* p = prev + static_cast<std::size_t>(y) * prevStride;
        if (std::memcmp(n, p, static_cast<std::size_t>(width) * 4) != 0) last = y;
    }
    Put16(out, first);
    Put16(out, last);
    // Unchanged rows inside the range are coded too, as skips: a row of 300 pixels takes skips of
    // 127, 127 and 46, or 6 bytes.
    for (int y = first; y <= last; ++y)
        CodeDeltaRow(next + static_cast<std::size_t>(y) * nextStride, prev + static_cast<std::size_t>(y) * prevStride,
                     width, out);
    return true;
}

// Fills the picture packet by packet until all pixels are set. Packets are counted against the
// whole picture, so they may run over a row's end. On false, the pixels decoded up to the damage
// have already been written.
bool CFlcFile::DecodeKeyFrame(const BYTE* data, std::size_t size, DWORD* pixels, int width, int height)
{
    const std::size_t total = static_cast<std::size_t>(width) * height;
    if (size >= 1 && data[0] == 0) {
        // The raw form: every pixel as it stands.
        if (size - 1 < total * 4) return false;
        std::memcpy(pixels, data + 1, total * 4);
        return true;
    }
    std::size_t at = 0, pos = 0;
    while (pos < total) {
        if (at >= size) return false;
        const int n = data[at++];
        if (n & 0x80) {
            const std::size_t count = static_cast<std::size_t>(n & 0x7F) + 1;
            // Both the bytes left and the pixels left are checked before anything is copied. The
            // subtractions can't wrap, since at and pos stay within their limits.
            if (size - at < 4 || count > total - pos) return false;
            const DWORD pixel = Get32(data + at);
            at += 4;
            std::fill_n(pixels + pos, count, pixel);
            pos += count;
        } else {
            const std::size_t count = static_cast<std::size_t>(n);
            // The remaining bytes are divided by 4 instead of multiplying the count. A count of 0
            // is refused, as it marks the raw form and only at the start.
            if (count == 0 || (size - at) / 4 < count || count > total - pos) return false;
            std::memcpy(pixels + pos, data + at, count * 4);
            at += count * 4;
            pos += count;
        }
    }
    return true;
}

// Changes pixels from the previous picture into the next one in place, so the caller must pass
// exactly the picture that the delta was coded against. Rows lie close together, with no stride of
// their own.
bool CFlcFile::DecodeDelta(const BYTE* data, std::size_t size, DWORD* pixels, int width, int height)
{
    if (size < 4) return false;
    const int first = Get16(data), last = Get16(data + 2);
    std::size_t at = 4;
    for (int y = first; y <= last; ++y) {
        // Tested inside the loop so that an empty delta, whose first row equals the height, is
        // accepted. With a last row that is too large, the rows up to the height are applied
        // before the failure.
        if (y >= height) return false;
        DWORD* row = pixels + static_cast<std::size_t>(y) * width;
        int x = 0;
        while (x < width) {
            if (at >= size) return false;
            const int n = data[at++];
            if (n == 0) {
                if (at >= size) return false;
                const int skip = data[at++];
                // A skip leaves the old pixels in place; it may end at the row's end but not pass
                // it.
                if (skip == 0 || skip > width - x) return false;
                x += skip;
            } else if (n & 0x80) {
                const int count = (n & 0x7F) + 1;
                if (size - at < 4 || count > width - x) return false;
                std::fill_n(row + x, count, Get32(data + at));
                at += 4;
                x += count;
            } else {
                if ((size - at) / 4 < static_cast<std::size_t>(n) || n > width - x) return false;
                std::memcpy(row + x, data + at, static_cast<std::size_t>(n) * 4);
                at += static_cast<std::size_t>(n) * 4;
                x += n;
            }
        }
    }
    return true;
}

// Starts a file with a header and an empty table. The caller's header is changed too: type and
// depth are set to the 32-bit form, size and flags to 0. At least two frames are needed.
int CFlcFile::Create(const std::string& path, FlcHeader& header)
{
    if (m_state != kClosed) return 0;
    const int frames = header.Frames(), width = header.Width(), height = header.Height();
    if (frames < 2 || width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return 0;
    m_file = std::fopen(path.c_str(), "w+b");
    if (!m_file) return 0;
    m_path = path;
    header.SetFileSize(0);
    // The flags stay 0 on disk until Close has a whole animation, so Open refuses a file whose
    // writing was broken off.
    header.SetFlags(0);
    header.SetType(kType32);
    header.SetDepth(32);
    m_header = header;
    m_pixelCount = static_cast<std::size_t>(width) * height;
    try {
        // Entry 0 is the key frame, entries 1 to frames - 1 are deltas, and the extra last entry
        // is the delta that leads back to the first frame.
        m_table.assign(static_cast<std::size_t>(frames) + 1, Entry{});
        m_frame.assign(m_pixelCount, 0);
        // Reserving the largest coded size means that a lack of memory shows here, where the file
        // can still be removed, and not while a frame is being coded.
        m_work.reserve(static_cast<std::size_t>(CodedBound(width, height)));
    } catch (const std::bad_alloc&) {
        std::fclose(m_file);
        m_file = nullptr;
        std::remove(path.c_str());
        m_table.clear();
        m_frame.clear();
        return 0;
    }
    // Holds the table's place, 8 bytes an entry: 10 frames make 11 entries and 88 bytes. The frame
    // data starts behind it, and Close writes the real table over it.
    const std::vector<BYTE> zeros(m_table.size() * 8, 0);
    if (std::fwrite(m_header.bytes.data(), 1, FlcHeader::kSize, m_file) != FlcHeader::kSize ||
        std::fwrite(zeros.data(), 1, zeros.size(), m_file) != zeros.size()) {
        std::fclose(m_file);
        m_file = nullptr;
        std::remove(path.c_str());
        m_table.clear();
        m_frame.clear();
        return 0;
    }
    m_fileLength = FlcHeader::kSize + zeros.size();
    m_currentFrame = -1;
    m_state = kWriting;
    return 1;
}

// Adds m_work at the end of the file and notes its place in the table. The entry and m_fileLength
// change only after a complete write, so after a failed one the next data goes to the same place.
bool CFlcFile::AppendFrameData(int entry)
{
    // The table stores offsets and sizes in 32 bits, so the file may not grow beyond what they can
    // express.
    if (m_fileLength + m_work.size() > std::numeric_limits<DWORD>::max()) return false;
    if (fseeko(m_file, static_cast<off_t>(m_fileLength), SEEK_SET) != 0) return false;
    if (std::fwrite(m_work.data(), 1, m_work.size(), m_file) != m_work.size()) return false;
    m_table[static_cast<std::size_t>(entry)] = {static_cast<DWORD>(m_fileLength), static_cast<DWORD>(m_work.size())};
    m_fileLength += m_work.size();
    return true;
}

int CFlcFile::WriteFrame(int index, const DWORD* pixels, int stride)
{
    const int frames = m_header.Frames(), width = m_header.Width(), height = m_header.Height();
    if (m_state != kWriting || m_frame.empty() || !pixels || index < 0 || index >= frames || stride < width) return 0;
    // Frames must follow one another because each delta builds on the picture before it. Index 0
    // is also accepted again before the last frame is written, and starts a new sequence with a
    // key frame.
    if (index != 0 && index != m_currentFrame + 1) return 0;
    m_work.clear();
    if (index == 0)
        CodeKeyFrame(pixels, width, height, stride, m_work);
    else
        CodeDelta(pixels, stride, m_frame.data(), width, width, height, m_work);
    // This copy has to come after the coding: until then m_frame holds the previous picture, which
    // CodeDelta compares with. It also removes the caller's stride.
    for (int y = 0; y < height; ++y)
        std::memcpy(m_frame.data() + static_cast<std::size_t>(y) * width, pixels + static_cast<std::size_t>(y) * stride,
                    static_cast<std::size_t>(width) * 4);
    if (!AppendFrameData(index)) return 0;
    m_currentFrame = index;
    // The first picture is kept for the ring delta, which can't be coded before the last frame is
    // known.
    if (index == 0) m_keyFrame = m_frame;
    if (index == frames - 1) {
        // The ring delta leads from the last frame back to the first.
        m_work.clear();
        CodeDelta(m_keyFrame.data(), width, m_frame.data(), width, width, height, m_work);
        const bool ok = AppendFrameData(frames);
        // Besides freeing memory, the empty m_frame marks the sequence as finished: WriteFrame
        // refuses further frames, even index 0.
        m_frame.clear();
        m_frame.shrink_to_fit();
        m_keyFrame.clear();
        m_keyFrame.shrink_to_fit();
        m_currentFrame = -1;
        if (!ok) return 0;
    }
    return 1;
}

// Opens a file for reading, either streaming from disk or loaded whole into memory. On failure the
// object stays closed, and header is left as it was.
int CFlcFile::Open(const std::string& path, FlcHeader* header, bool inMemory)
{
    if (m_state != kClosed) return 0;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return 0;
    auto fail = [&]() {
        std::fclose(file);
        m_memory.clear();
        m_table.clear();
        return 0;
    };
    if (fseeko(file, 0, SEEK_END) != 0) return fail();
    const off_t length = ftello(file);
    if (length < FlcHeader::kSize || fseeko(file, 0, SEEK_SET) != 0) return fail();
    // Set this early because Fetch checks its ranges against it, also for the table below.
    m_fileLength = static_cast<std::uint64_t>(length);
    FlcHeader h;
    if (inMemory) {
        try {
            m_memory.resize(static_cast<std::size_t>(length));
        } catch (const std::bad_alloc&) {
            return fail();
        }
        if (std::fread(m_memory.data(), 1, m_memory.size(), file) != m_memory.size()) return fail();
        std::memcpy(h.bytes.data(), m_memory.data(), FlcHeader::kSize);
    } else if (std::fread(h.bytes.data(), 1, FlcHeader::kSize, file) != FlcHeader::kSize) {
        return fail();
    }
    const int type = h.Type(), frames = h.Frames(), width = h.Width(), height = h.Height();
    // Only files with the complete flags are accepted; Create writes 0 there and Close sets them
    // at the end.
    if (h.Flags() != kFlagsComplete || (type != kTypeFli && type != kTypeFlc && type != kType32)) return fail();
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide || frames < (type == kType32 ? 2 : 1))
        return fail();
    // Fetch works from m_file and m_inMemory, so these are set before the table is read.
    m_file = file;
    m_inMemory = inMemory;
    m_header = h;
    if (type == kType32) {
        const std::size_t entries = static_cast<std::size_t>(frames) + 1;
        std::vector<BYTE> scratch;
        const BYTE* table = Fetch(FlcHeader::kSize, entries * 8, scratch);
        if (!table) {
            // fail closes the same file through the local pointer, so the member is cleared first
            // and doesn't keep a closed file.
            m_file = nullptr;
            return fail();
        }
        m_table.resize(entries);
        for (std::size_t i = 0; i < entries; ++i) {
            m_table[i] = {Get32(table + i * 8), Get32(table + i * 8 + 4)};
            // Every entry must lie inside the file.
            if (static_cast<std::uint64_t>(m_table[i].offset) + m_table[i].size > m_fileLength) {
                m_file = nullptr;
                return fail();
            }
        }
    } else {
        m_palette.assign(256, 0);
        // The palette forms have no table used here. The list begins with the first frame's
        // offset, and FindFliFrame extends it as later frames are asked for.
        m_fliFrames.assign(1, type == kTypeFlc ? h.FirstFrameOffset() : FlcHeader::kSize);
    }
    if (header) *header = h;
    // All data is in m_memory now, and Fetch won't touch the file again.
    if (inMemory) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    m_pixelCount = static_cast<std::size_t>(width) * height;
    m_frame.assign(m_pixelCount, 0);
    m_currentFrame = -1;
    m_state = kReading;
    return 1;
}

// Gives a pointer to size bytes at offset, or null when they don't lie inside the file or can't be
// read. From memory it points straight into m_memory; from disk it points into scratch and holds
// until that buffer is used again.
const BYTE* CFlcFile::Fetch(std::uint64_t offset, std::uint64_t size, std::vector<BYTE>& scratch)
{
    // Written as a subtraction so that a huge size from a damaged file can't wrap the sum and
    // pass.
    if (offset > m_fileLength || size > m_fileLength - offset) return nullptr;
    if (m_inMemory) return m_memory.data() + offset;
    static const BYTE kNothing = 0;
    if (size == 0) return &kNothing;  // an empty chunk is still there
    scratch.resize(static_cast<std::size_t>(size));
    if (fseeko(m_file, static_cast<off_t>(offset), SEEK_SET) != 0) return nullptr;
    if (std::fread(scratch.data(), 1, scratch.size(), m_file) != scratch.size()) return nullptr;
    return scratch.data();
}

// Brings m_frame to the wanted frame, then copies it out. Frames are not decoded into dest,
// because the next one needs the previous picture unchanged. With a stride above the width, the
// pixels between the rows are left alone.
int CFlcFile::ReadFrame(int index, DWORD* dest, int stride)
{
    const int width = m_header.Width(), height = m_header.Height();
    if (m_state != kReading || m_frame.empty() || stride < width || index < 0 || index >= m_header.Frames() || !dest)
        return 0;
    const bool ok = m_header.Type() == kType32 ? ReadFrame32(index) : ReadFrameFli(index);
    if (!ok) return 0;
    if (stride == width) {
        std::memcpy(dest, m_frame.data(), m_pixelCount * 4);
    } else {
        for (int y = 0; y < height; ++y)
            std::memcpy(dest + static_cast<std::size_t>(y) * stride, m_frame.data() + static_cast<std::size_t>(y) * width,
                        static_cast<std::size_t>(width) * 4);
    }
    return 1;
}

bool CFlcFile::ReadFrame32(int index)
{
    const int width = m_header.Width(), height = m_header.Height();
    auto decode = [&](int entry) {
        const Entry& e = m_table[static_cast<std::size_t>(entry)];
        const BYTE* data = Fetch(e.offset, e.size, m_work);
        if (!data) return false;
        // A damaged frame ends its own decoding; what was decoded so far stays.
        if (entry == 0)
            DecodeKeyFrame(data, e.size, m_frame.data(), width, height);
        else
            DecodeDelta(data, e.size, m_frame.data(), width, height);
        return true;
    };
    if (index == m_currentFrame) return true;
    // Deltas lead forward only, so going back means starting again at the key frame. From frame 7,
    // reading 9 decodes 8 and 9, while reading 3 decodes 0, 1, 2 and 3.
    if (index == 0 || m_currentFrame < 0 || m_currentFrame > index) {
        if (!decode(0)) return false;
        m_currentFrame = 0;
    }
    // The counter moves one step after each decoded entry, so if a read fails it still names the
    // picture that m_frame holds.
    while (m_currentFrame < index) {
        if (!decode(m_currentFrame + 1)) return false;
        ++m_currentFrame;
    }
    return true;
}

// A frame begins with its own size, so the next one starts at offset plus size: from 128 with
// sizes 1000 and 400 the list becomes 128, 1128, 1528. Offsets once found are kept, so going back
// doesn't walk the file again.
bool CFlcFile::FindFliFrame(int index, std::uint64_t& offset)
{
    while (static_cast<int>(m_fliFrames.size()) <= index) {
        const std::uint64_t start = m_fliFrames.back();
        std::vector<BYTE> scratch;
        const BYTE* head = Fetch(start, 16, scratch);
        if (!head) return false;
        const DWORD size = Get32(head);
        // A size below the 16-byte frame header can't be right, and a size of 0 would add the same
        // offset again and again.
        if (size < 16) return false;
        m_fliFrames.push_back(start + size);
    }
    offset = m_fliFrames[static_cast<std::size_t>(index)];
    return true;
}

bool CFlcFile::ReadFrameFli(int index)
{
    if (index == m_currentFrame) return true;
    int from = m_currentFrame + 1;
    if (m_currentFrame < 0 || m_currentFrame > index) {
        // A replay starts from the first frame on a clear picture and palette.
        std::fill(m_frame.begin(), m_frame.end(), 0);
        std::fill(m_palette.begin(), m_palette.end(), 0);
        from = 0;
    }
    for (int i = from; i <= index; ++i) {
        std::uint64_t offset = 0;
        if (!FindFliFrame(i, offset)) {
            // The file ends before this frame: the picture holds what came before.
            m_currentFrame = -1;
            return false;
        }
        ApplyFliFrame(offset, true);
        m_currentFrame = i;
    }
    return true;
}

// Applies a frame's chunks to m_palette and m_frame in file order, so a palette chunk colours the
// picture chunks after it. With pixels false, palette chunks alone are applied. Damage ends the
// frame early and what was done stays.
void CFlcFile::ApplyFliFrame(std::uint64_t offset, bool pixels)
{
    std::vector<BYTE> scratch;
    const BYTE* head = Fetch(offset, 16, scratch);
    if (!head) return;
    // Both values are taken out now, because the chunk loop reads into the same scratch buffer and
    // may overwrite what head points to.
    const std::uint64_t frameSize = Get32(head);
    const int chunks = Get16(head + 6);
    // A frame size that reaches past the file's end is cut to it, so the chunks that are whole can
    // still be used.
    const std::uint64_t frameEnd = std::min(offset + frameSize, m_fileLength);
    std::uint64_t at = offset + 16;
    std::vector<BYTE> chunkData;
    for (int c = 0; c < chunks; ++c) {
        if (at + 6 > frameEnd) return;
        const BYTE* chunkHead = Fetch(at, 6, scratch);
        if (!chunkHead) return;
        const std::uint64_t chunkSize = Get32(chunkHead);
        const int type = Get16(chunkHead + 4);
        // The size includes the chunk's own 6-byte head. A smaller value would make the data size
        // below wrap, and with 0 the loop wouldn't advance.
        if (chunkSize < 6 || chunkSize > frameEnd - at) return;
        const bool palette = type == 4 || type == 11;
        const bool picture = type == 7 || type == 12 || type == 13 || type == 15 || type == 16;
        if (palette || (pixels && picture)) {
            const std::size_t size = static_cast<std::size_t>(chunkSize - 6);
            const BYTE* data = Fetch(at + 6, size, chunkData);
            if (!data) return;
            switch (type) {
            case 4: ApplyPalette(data, size, 1); break;
            // This chunk type has 6-bit components, so they are multiplied by 4: 63 becomes 252.
            case 11: ApplyPalette(data, size, 4); break;
            case 13: std::fill(m_frame.begin(), m_frame.end(), m_palette[0]); break;
            case 15: DecodeByteRun(data, size); break;
            case 16: {
                const std::size_t n = std::min(size, m_pixelCount);
                for (std::size_t i = 0; i < n; ++i) m_frame[i] = m_palette[data[i]];
                break;
            }
            case 12: DecodeByteDelta(data, size); break;
            case 7: DecodeWordDelta(data, size); break;
            default: break;
            }
        }
        at += chunkSize;
    }
}

void CFlcFile::ApplyPalette(const BYTE* data, std::size_t size, int scale)
{
    if (size < 2) return;
    const int packets = Get16(data);
    std::size_t at = 2;
    int entry = 0;
    for (int p = 0; p < packets; ++p) {
        if (size - at < 2) return;
        // The skip counts from the end of the previous packet. Skip 2 with count 3 sets entries 2,
        // 3 and 4, and a following skip of 1 goes on at entry 6. A count of 0 means all 256.
        entry += data[at];
        const int count = data[at + 1] == 0 ? 256 : data[at + 1];
        at += 2;
        for (int i = 0; i < count; ++i) {
            if (size - at < 3) return;
            // Colours past entry 255 are dropped, but their bytes are still consumed, so that the
            // next packet is read from the right place.
            if (entry < 256)
                m_palette[static_cast<std::size_t>(entry)] =
                    PaletteColour((data[at] * scale) & 0xFF, (data[at + 1] * scale) & 0xFF, (data[at + 2] * scale) & 0xFF);
            ++entry;
            at += 3;
        }
    }
}

// Fills the whole picture from the top row down. A row ends when its width is covered, not after a
// number of packets.
void CFlcFile::DecodeByteRun(const BYTE* data, std::size_t size)
{
    const int width = m_header.Width(), height = m_header.Height();
    std::size_t at = 0;
    for (int y = 0; y < height; ++y) {
        if (at >= size) return;
        ++at;  // the packet count, which old files got wrong
        DWORD* row = m_frame.data() + static_cast<std::size_t>(y) * width;
        int x = 0;
        while (x < width) {
            if (at >= size) return;
            const int c = static_cast<std::int8_t>(data[at++]);
            // A positive count repeats one pixel and a negative one copies that many: 0xFD is -3,
            // so three pixels follow. The delta chunks use the signs the other way round.
            if (c >= 0) {
                if (at >= size) return;
                if (c > width - x) return;
                std::fill_n(row + x, c, m_palette[data[at++]]);
                x += c;
            } else {
                const int n = -c;
                if (size - at < static_cast<std::size_t>(n) || n > width - x) return;
                for (int i = 0; i < n; ++i) row[x + i] = m_palette[data[at + static_cast<std::size_t>(i)]];
                at += static_cast<std::size_t>(n);
                x += n;
            }
        }
    }
}

// Changes a band of rows, given by its first row and row count. Each row is a list of packets with
// a skip and a signed count; pixels that no packet covers keep the previous picture.
void CFlcFile::DecodeByteDelta(const BYTE* data, std::size_t size)
{
    const int width = m_header.Width(), height = m_header.Height();
    if (size < 4) return;
    const int first = Get16(data), rows = Get16(data + 2);
    std::size_t at = 4;
    for (int y = first; y < first + rows; ++y) {
        if (y >= height || at >= size) return;
        DWORD* row = m_frame.data() + static_cast<std::size_t>(y) * width;
        const int packets = data[at++];
        int x = 0;
        for (int p = 0; p < packets; ++p) {
            if (size - at < 2) return;
            // The skip itself isn't checked. If it passes the width, width - x is negative and the
            // tests below stop before anything is written.
            x += data[at];
            const int s = static_cast<std::int8_t>(data[at + 1]);
            at += 2;
            if (s > 0) {
                if (size - at < static_cast<std::size_t>(s) || s > width - x) return;
                for (int i = 0; i < s; ++i) row[x + i] = m_palette[data[at + static_cast<std::size_t>(i)]];
                at += static_cast<std::size_t>(s);
                x += s;
            } else {
                if (at >= size || -s > width - x) return;
                std::fill_n(row + x, -s, m_palette[data[at++]]);
                x += -s;
            }
        }
    }
}

// Like the byte delta, but it counts in pairs of pixels, and control words in front of a line can
// move down over unchanged rows. The line count covers the lines with packets, not the rows
// skipped.
void CFlcFile::DecodeWordDelta(const BYTE* data, std::size_t size)
{
    const int width = m_header.Width(), height = m_header.Height();
    if (size < 2) return;
    const int lines = Get16(data);
    std::size_t at = 2;
    int y = 0;
    for (int line = 0; line < lines; ++line) {
        // -1 means that no packet count has come yet; words are read until one with both top bits
        // clear supplies it.
        int packets = -1;
        while (packets < 0) {
            if (size - at < 2) return;
            const int word = Get16(data + at);
            at += 2;
            switch (word & 0xC000) {
            // With both top bits set the word is a negative 16-bit number of rows to skip: 0xFFFD
            // is -3, so y goes down by 3 rows.
            case 0xC000: y += -static_cast<std::int16_t>(word); break;
            case 0x8000:
                if (y < 0 || y >= height) return;
                // Sets the row's last pixel by itself, since pairs can't reach it when the width
                // is odd.
                m_frame[static_cast<std::size_t>(y) * width + width - 1] = m_palette[word & 0xFF];
                break;
            case 0x4000: break;
            default: packets = word; break;
            }
        }
        // Needed besides the check above, as a skip word may have moved y after it or come without
        // a last-pixel word.
        if (y < 0 || y >= height) return;
        DWORD* row = m_frame.data() + static_cast<std::size_t>(y) * width;
        int x = 0;
        for (int p = 0; p < packets; ++p) {
            if (size - at < 2) return;
            x += data[at];
            const int c = static_cast<std::int8_t>(data[at + 1]);
            at += 2;
            if (c > 0) {
                // The count is in pairs: c = 3 needs 6 bytes and 6 free pixels.
                if ((size - at) / 2 < static_cast<std::size_t>(c) || 2 * c > width - x) return;
                for (int i = 0; i < 2 * c; ++i) row[x + i] = m_palette[data[at + static_cast<std::size_t>(i)]];
                at += static_cast<std::size_t>(2 * c);
                x += 2 * c;
            } else if (c < 0) {
                if (size - at < 2 || -2 * c > width - x) return;
                // One pair of colours is repeated: c = -3 writes a b a b a b.
                const DWORD a = m_palette[data[at]], b = m_palette[data[at + 1]];
                at += 2;
                for (int i = 0; i < -c; ++i) {
                    row[x++] = a;
                    row[x++] = b;
                }
            }
        }
        // The step to the next row comes after the packets, so a skip word before the next line
        // counts from that row.
        ++y;
    }
}

// Ends writing or reading and empties the object, so that Create or Open can be called again. A
// second call does nothing.
void CFlcFile::Close()
{
    if (m_state == kClosed) return;
    if (m_state == kWriting && m_file) {
        // Written entries have neither field 0, as the data starts behind the header and the
        // smallest delta has 4 bytes. A single zero entry means that a frame or the ring delta is
        // missing; the header on disk then keeps its zero flags.
        const bool complete =
            std::all_of(m_table.begin(), m_table.end(), [](const Entry& e) { return e.offset != 0 && e.size != 0; });
        if (complete) {
            m_header.SetFileSize(static_cast<DWORD>(m_fileLength));
            m_header.SetFlags(kFlagsComplete);
            std::vector<BYTE> table(m_table.size() * 8);
            for (std::size_t i = 0; i < m_table.size(); ++i) {
                for (int b = 0; b < 4; ++b) {
                    table[i * 8 + b] = static_cast<BYTE>(m_table[i].offset >> (8 * b));
                    table[i * 8 + 4 + b] = static_cast<BYTE>(m_table[i].size >> (8 * b));
                }
            }
            // Header and table lie next to each other at the start of the file, so one seek serves
            // both writes, which replace what Create put there.
            if (fseeko(m_file, 0, SEEK_SET) == 0) {
                std::fwrite(m_header.bytes.data(), 1, FlcHeader::kSize, m_file);
                std::fwrite(table.data(), 1, table.size(), m_file);
            }
        }
    }
    // For an animation read from memory the pointer is already null, since Open closed the file.
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
    m_table.clear();
    m_frame.clear();
    m_frame.shrink_to_fit();
    m_keyFrame.clear();
    m_palette.clear();
    m_memory.clear();
    m_memory.shrink_to_fit();
    m_work.clear();
    m_work.shrink_to_fit();
    m_fliFrames.clear();
    m_inMemory = false;
    m_currentFrame = -1;
    m_state = kClosed;
}
