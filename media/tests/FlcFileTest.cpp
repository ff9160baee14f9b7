// FLC files: the layout and packets of our 32-bit variant, writing and reading it in every
// order, FLI and FLC files judged against ffmpeg's flic decoder, and damaged files that must
// fail or stop a frame without writing outside a buffer.

#include "media/FlcFile.h"
#include "media/tests/MediaTestUtil.h"
#include "media/tests/MovieTestUtil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

using movietest::FfmpegFrames;

namespace {

using Frame = std::vector<DWORD>;

// A small picture with a dot at (x, y) over a gradient.
Frame Scene(int w, int h, int dotX, int dotY)
{
    // Green is x * 16 and blue y * 16, so the callers' pictures, at most 9 wide and 5 high, keep
    // both within a byte and neighbours in a row differ, leaving no runs.
    Frame f(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            f[static_cast<std::size_t>(y) * w + x] = 0xFF000000u | static_cast<DWORD>((x * 16) << 8 | (y * 16));
    // The dot's alpha of 0x80 differs from the opaque gradient, so a lost alpha byte shows up.
    // Moving the dot changes two pixels, the old place and the new. The position must lie inside
    // the picture, as nothing checks it here.
    f[static_cast<std::size_t>(dotY) * w + dotX] = 0x80FF0000u;
    return f;
}

// Writes the frames in ascending order and gives up at the first refusal. It needs at least two
// frames, because Create refuses one, and pixels without padding, because it passes the width as
// the stride.
bool WriteMovie(const std::string& path, int w, int h, const std::vector<Frame>& frames)
{
    FlcHeader header;
    header.SetFrames(static_cast<int>(frames.size()));
    header.SetWidth(w);
    header.SetHeight(h);
    CFlcFile file;
    if (!file.Create(path, header)) return false;
    for (std::size_t i = 0; i < frames.size(); ++i)
        if (!file.WriteFrame(static_cast<int>(i), frames[i].data(), w)) return false;
    file.Close();
    return true;
}

// The packets of coded rows, as "R<n>" runs, "L<n>" literals and "S<n>" skips, rows split by '|'.
std::string Packets(const std::vector<BYTE>& data, int width, bool delta)
{
    std::ostringstream out;
    // Delta data begins with two 16-bit words, the first and the last changed row, which come
    // before the packets.
    std::size_t at = delta ? 4 : 0;
    int x = 0;
    while (at < data.size()) {
        const int n = data[at++];
        int count = 0;
        // In a delta a count byte of 0 announces a skip, and the byte after it says how many
        // pixels keep their old value.
        if (delta && n == 0) {
            count = data[at++];
            out << 'S' << count;
        } else if (n & 0x80) {
            // The low seven bits hold the count less one, so 0xFF is a run of 128 and 0xC7 one of
            // 72. A single 4-byte pixel follows, whatever the length.
            count = (n & 0x7F) + 1;
            at += 4;
            out << 'R' << count;
        } else {
            count = n;
            // A literal carries its pixels in full: a count of 2 is followed by 8 bytes.
            at += static_cast<std::size_t>(n) * 4;
            out << 'L' << count;
        }
        x += count;
        // A packet that runs over the end of its row leaves "!CROSSES!" in the text, so the
        // comparison with the expected string fails. For width 5, a skip of 4 and one literal
        // print "S4 L1|".
        out << (x == width ? "|" : x > width ? "!CROSSES!" : " ");
        if (x >= width) x = 0;
    }
    return out.str();
}

}  // namespace

// Checks the bytes of a finished two-frame file by hand, then reads the same file back, so that a
// mistake shared by writer and reader cannot hide.
TEST(FlcFile, ExportLayoutAndReadBack)
{
    CTestFolder folder;
    const std::string path = folder.File("two.flc");
    const std::vector<Frame> frames = {Scene(8, 4, 1, 1), Scene(8, 4, 5, 2)};
    ASSERT_TRUE(WriteMovie(path, 8, 4, frames));

    const std::vector<BYTE> bytes = ReadFile(path);
    FlcHeader h;
    std::copy_n(bytes.begin(), FlcHeader::kSize, h.bytes.begin());
    // The size and flags are non-zero in a finished file; one closed too early has 0 in both, as
    // WriteOrderAndIncompleteFiles checks.
    EXPECT_EQ(h.FileSize(), bytes.size());
    EXPECT_EQ(h.Flags(), 3);
    EXPECT_EQ(h.Type(), 0x0B02);
    EXPECT_EQ(h.Depth(), 32);
    EXPECT_EQ(h.Frames(), 2);
    // Header, a 3-entry table, then key frame, delta and ring delta back to back.
    auto entry = [&](int i, int field) {
        // Table entries are 8 bytes, an offset (field 0) and a size (field 1), both little-endian;
        // going from byte 3 down to 0 builds the value whatever the machine's byte order.
        DWORD v = 0;
        for (int b = 3; b >= 0; --b) v = (v << 8) | bytes[static_cast<std::size_t>(128 + i * 8 + field * 4 + b)];
        return v;
    };
    // Two frames need three entries, the last for the ring delta, so the key frame starts at 128 +
    // 24 = 152.
    EXPECT_EQ(entry(0, 0), 128u + 3 * 8);
    EXPECT_EQ(entry(1, 0), entry(0, 0) + entry(0, 1));
    EXPECT_EQ(entry(2, 0), entry(1, 0) + entry(1, 1));
    // The last entry ends where the file ends, so no bytes are left over after the ring delta.
    EXPECT_EQ(entry(2, 0) + entry(2, 1), bytes.size());
    // The dot moved: the delta and the ring delta each change rows 1 to 2.
    for (int e : {1, 2}) {
        // The dots sit at (1, 1) and (5, 2), so going either way between the frames touches rows 1
        // and 2. Byte 0 is the low byte of the first changed row, byte 2 that of the last.
        EXPECT_EQ(bytes[entry(e, 0)], 1);
        EXPECT_EQ(bytes[entry(e, 0) + 2], 2);
    }

    for (bool memory : {false, true}) {
        CFlcFile file;
        FlcHeader read;
        ASSERT_TRUE(file.Open(path, &read, memory));
        EXPECT_EQ(read.bytes, h.bytes);
        Frame got(frames[0].size());
        // The order goes forward, back to the first frame, forward again and then asks for the
        // same frame twice.
        for (int i : {0, 1, 0, 1, 1}) {
            ASSERT_TRUE(file.ReadFrame(i, got.data(), 8));
            EXPECT_EQ(got, frames[static_cast<std::size_t>(i)]) << "frame " << i << " memory " << memory;
        }
    }
}

// Pins the exact packets the coder chooses, then decodes them, because a different split could
// still decode to the right picture and go unnoticed.
TEST(FlcFile, PacketLayout)
{
    const DWORD a = 0xFF102030, b = 0xFF405060;
    // Builds pixels from (count, colour) pairs: {{1, a}, {1, b}, {3, a}} gives a b a a a.
    auto row = [](std::initializer_list<std::pair<int, DWORD>> spans) {
        Frame f;
        for (auto [n, p] : spans) f.insert(f.end(), static_cast<std::size_t>(n), p);
        return f;
    };
    Frame alternating(200);
    // No two neighbours are equal, so runs are impossible and 200 pixels must come out as literals
    // of 127, 72 and 1.
    for (std::size_t i = 0; i < alternating.size(); ++i) alternating[i] = (i & 1) ? a : b;

    struct Case {
        const char* name;
        int w, h;
        Frame prev, next;  // prev empty: a key frame
        const char* packets;
    };
    // A run holds at most 128 pixels, hence R128 R72 for 200 equal ones. In the last case the
    // first two pixels differ from the previous frame and from each other, giving L2, and the four
    // untouched ones become S4.
    const Case cases[] = {
        {"200 equal pixels", 200, 1, {}, row({{200, a}}), "R128 R72|"},
        {"alternating row", 200, 1, {}, alternating, "L127 L72 L1|"},
        {"runs stop at each row", 5, 2, {}, row({{10, a}}), "R5|R5|"},
        {"literal before a run", 5, 1, {}, row({{1, a}, {1, b}, {3, a}}), "L2 R3|"},
        {"delta: changed runs stop at each row", 5, 2, row({{10, a}}), row({{10, b}}), "R5|R5|"},
        {"delta: literal stops at an unchanged pixel", 6, 1, row({{6, a}}), row({{1, b}, {1, 0}, {4, a}}), "L2 S4|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> out;
        if (c.prev.empty())
            CFlcFile::CodeKeyFrame(c.next.data(), c.w, c.h, c.w, out);
        else
            CFlcFile::CodeDelta(c.next.data(), c.w, c.prev.data(), c.w, c.w, c.h, out);
        EXPECT_EQ(Packets(out, c.w, !c.prev.empty()), c.packets);
        // A delta leaves skipped pixels alone, so it must be decoded over the previous frame; a
        // key frame fills the whole picture and can start from zeros.
        Frame decoded = c.prev.empty() ? Frame(c.next.size(), 0) : c.prev;
        if (c.prev.empty())
            EXPECT_TRUE(CFlcFile::DecodeKeyFrame(out.data(), out.size(), decoded.data(), c.w, c.h));
        else
            EXPECT_TRUE(CFlcFile::DecodeDelta(out.data(), out.size(), decoded.data(), c.w, c.h));
        EXPECT_EQ(decoded, c.next);
    }

    // Deltas of equal frames, and of a change in the last pixel only.
    Frame prev = Scene(5, 3, 0, 0), same = prev, last = prev;
    // Flipping one bit of blue is the smallest change a pixel can have, and the coder must still
    // see it.
    last.back() ^= 1;
    std::vector<BYTE> out;
    // False means that nothing changed, yet four bytes are still written: first row 3, the height,
    // and last row 0. That empty range must decode as no change at all.
    EXPECT_FALSE(CFlcFile::CodeDelta(same.data(), 5, prev.data(), 5, 5, 3, out));
    EXPECT_EQ(out, (std::vector<BYTE>{3, 0, 0, 0}));
    Frame decoded = prev;
    EXPECT_TRUE(CFlcFile::DecodeDelta(out.data(), out.size(), decoded.data(), 5, 3));
    EXPECT_EQ(decoded, prev);
    // The buffer is emptied so that the checks below read the new delta and not the one before.
    out.clear();
    EXPECT_TRUE(CFlcFile::CodeDelta(last.data(), 5, prev.data(), 5, 5, 3, out));
    // Only row 2 changed, so it is both the first and the last row, and its packets skip four
    // pixels and give one.
    EXPECT_EQ(out[0], 2);
    EXPECT_EQ(out[2], 2);
    EXPECT_EQ(Packets(out, 5, true), "S4 L1|");
}

// Frames must be written in order, with a restart from frame 0 allowed until the last one is
// written; a file closed before that cannot be opened.
TEST(FlcFile, WriteOrderAndIncompleteFiles)
{
    CTestFolder folder;
    const int w = 4, h = 3;
    FlcHeader header;
    header.SetFrames(3);
    header.SetWidth(w);
    header.SetHeight(h);
    // g0 has its dot elsewhere than f0, so reading frame 0 back tells whether the first or the
    // second key frame is in the table.
    const Frame f0 = Scene(w, h, 0, 0), f1 = Scene(w, h, 1, 1), f2 = Scene(w, h, 2, 2), g0 = Scene(w, h, 3, 2);

    const std::string path = folder.File("order.flc");
    {
        CFlcFile file;
        ASSERT_TRUE(file.Create(path, header));
        EXPECT_TRUE(file.WriteFrame(0, f0.data(), w));
        // Frame 2 is refused while frame 1 is missing, and index 3 lies past the three frames.
        // Neither refusal may disturb the writer, which still accepts frame 1 next.
        EXPECT_FALSE(file.WriteFrame(2, f2.data(), w));
        EXPECT_FALSE(file.WriteFrame(3, f2.data(), w));
        EXPECT_TRUE(file.WriteFrame(1, f1.data(), w));
        // Starting over appends a new key frame; the old data stays unreferenced.
        EXPECT_TRUE(file.WriteFrame(0, g0.data(), w));
        // Frame 1 has to be written again after the restart, because its delta must now start from
        // g0 instead of f0.
        EXPECT_TRUE(file.WriteFrame(1, f1.data(), w));
        EXPECT_TRUE(file.WriteFrame(2, f2.data(), w));
        // Once the last frame is written the file is complete, and even a restart from frame 0 is
        // refused.
        EXPECT_FALSE(file.WriteFrame(0, f0.data(), w));
        EXPECT_FALSE(file.WriteFrame(3, f0.data(), w));
        file.Close();
    }
    CFlcFile reader;
    ASSERT_TRUE(reader.Open(path, nullptr, false));
    Frame got(f0.size());
    // Frame 0 must be g0, the key frame written last.
    const Frame* expected[] = {&g0, &f1, &f2};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(reader.ReadFrame(i, got.data(), w));
        EXPECT_EQ(got, *expected[i]) << i;
    }
    // The reader refuses an index equal to the frame count, a stride smaller than the width and a
    // null buffer.
    EXPECT_FALSE(reader.ReadFrame(3, got.data(), w));
    EXPECT_FALSE(reader.ReadFrame(0, got.data(), w - 1));
    EXPECT_FALSE(reader.ReadFrame(0, nullptr, w));
    reader.Close();

    // Closing before the last frame leaves flags 0, size 0 and a zero table.
    const std::string cut = folder.File("cut.flc");
    {
        CFlcFile file;
        ASSERT_TRUE(file.Create(cut, header));
        EXPECT_TRUE(file.WriteFrame(0, f0.data(), w));
        EXPECT_TRUE(file.WriteFrame(1, f1.data(), w));
        file.Close();
    }
    const std::vector<BYTE> bytes = ReadFile(cut);
    FlcHeader cutHeader;
    std::copy_n(bytes.begin(), FlcHeader::kSize, cutHeader.bytes.begin());
    EXPECT_EQ(cutHeader.Flags(), 0);
    EXPECT_EQ(cutHeader.FileSize(), 0u);
    // Three frames and the ring delta take four entries of 8 bytes, hence the 32 bytes that must
    // still be zero.
    EXPECT_TRUE(std::all_of(bytes.begin() + 128, bytes.begin() + 128 + 32, [](BYTE v) { return v == 0; }));
    CFlcFile refused;
    EXPECT_FALSE(refused.Open(cut, nullptr, false));
    EXPECT_FALSE(refused.Open(cut, nullptr, true));

    // A single frame is refused at creation.
    header.SetFrames(1);
    // The header still holds a valid size, so the frame count of 1 is the reason for the refusal.
    CFlcFile single;
    EXPECT_FALSE(single.Create(folder.File("one.flc"), header));
}

// Any order of reads must give the same pictures as reading from the start, and neither reader nor
// writer may treat the padding between rows as picture.
TEST(FlcFile, ReadOrdersAndStrides)
{
    CTestFolder folder;
    const int w = 9, h = 5;
    std::vector<Frame> frames;
    for (int i = 0; i < 7; ++i) frames.push_back(Scene(w, h, i, i % h));
    // The delta from frame 2 to frame 3 is therefore an empty one, and reading must pass through
    // it to reach the later frames.
    frames[3] = frames[2];  // an unchanged frame
    const std::string path = folder.File("walk.flc");
    ASSERT_TRUE(WriteMovie(path, w, h, frames));

    // These cover a step back, a jump to a frame without reading those before it, a backward jump,
    // a repeated frame, and going from the last frame to the first and back.
    const std::vector<std::vector<int>> orders = {{0, 1, 2, 1}, {5}, {5, 3}, {2, 2, 3, 4}, {6, 0, 6}};
    const int stride = w + 3;
    for (bool memory : {false, true})
        for (const auto& order : orders) {
            CFlcFile file;
            ASSERT_TRUE(file.Open(path, nullptr, memory));
            for (int i : order) {
                // A new buffer for each read means that the reader cannot count on finding the
                // previous frame in the caller's memory when it applies a delta.
                Frame got(static_cast<std::size_t>(stride) * h, 0xDEADBEEF);
                ASSERT_TRUE(file.ReadFrame(i, got.data(), stride));
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < stride; ++x) {
                        // Of the 12 pixels in a buffer row, the first 9 are picture and the last 3
                        // must keep their filler.
                        const DWORD want = x < w ? frames[static_cast<std::size_t>(i)][static_cast<std::size_t>(y) * w + x]
                                                 : 0xDEADBEEF;
                        ASSERT_EQ(got[static_cast<std::size_t>(y) * stride + x], want) << i << " at " << x << "," << y;
                    }
            }
        }

    // Tall frames of alternating pixels, the worst case of the coder, written with a stride.
    const int tw = 64, th = 4096, wide = tw + 5;
    std::vector<Frame> tall(2, Frame(static_cast<std::size_t>(wide) * th, 0x12345678));
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x) {
            // Neighbours differ, so there are no runs, and the second frame swaps the two colours,
            // so no pixel can be skipped either.
            tall[0][static_cast<std::size_t>(y) * wide + x] = ((x + y) & 1) ? 0xFF00FF00u : 0xFF0000FFu;
            tall[1][static_cast<std::size_t>(y) * wide + x] = ((x + y) & 1) ? 0xFF0000FFu : 0xFF00FF00u;
        }
    const std::string tallPath = folder.File("tall.flc");
    FlcHeader header;
    header.SetFrames(2);
    header.SetWidth(tw);
    header.SetHeight(th);
    CFlcFile writer;
    // WriteMovie cannot be used here, since it passes the width as the stride.
    ASSERT_TRUE(writer.Create(tallPath, header));
    ASSERT_TRUE(writer.WriteFrame(0, tall[0].data(), wide));
    ASSERT_TRUE(writer.WriteFrame(1, tall[1].data(), wide));
    writer.Close();
    CFlcFile reader;
    ASSERT_TRUE(reader.Open(tallPath, nullptr, true));
    for (int i : {1, 0}) {
        // The filler equals the padding of the source frames, so comparing whole buffers also
        // proves that the padding was left alone.
        Frame got(static_cast<std::size_t>(wide) * th, 0x12345678);
        ASSERT_TRUE(reader.ReadFrame(i, got.data(), wide));
        EXPECT_EQ(got, tall[static_cast<std::size_t>(i)]) << i;
    }
}

namespace {

// FLI and FLC files of 8-bit frames, as old animation programs wrote them.
Bytes FliChunk(int type, const std::vector<BYTE>& body)
{
    // The chunk size counts its own 6 header bytes, so an empty body, as in the clear chunk, gives
    // 6.
    return Bytes().u32(static_cast<std::uint32_t>(6 + body.size())).u16(type).add(body);
}

Bytes FliFrame(std::initializer_list<Bytes> chunks)
{
    Bytes body;
    for (const Bytes& c : chunks) body.add(c.v);
    // The frame size includes the 16-byte frame header: size, magic word, chunk count and 8 zero
    // bytes.
    return Bytes().u32(static_cast<std::uint32_t>(16 + body.v.size())).u16(0xF1FA).u16(static_cast<int>(chunks.size()))
        .fill(8, 0).add(body.v);
}

// The header and the hand-made chunk bodies both depend on this size; changing it means rewriting
// the packets in FliFrames.
constexpr int kFliW = 16, kFliH = 8;

std::vector<BYTE> FliFile(int type, const std::vector<Bytes>& frames)
{
    Bytes all;
    for (const Bytes& f : frames) all.add(f.v);
    Bytes h;
    // FLI counts its delay in 1/70 second and FLC in milliseconds, so 5 and 70 play at nearly the
    // same speed.
    h.u32(static_cast<std::uint32_t>(128 + all.v.size())).u16(type).u16(static_cast<int>(frames.size()))
        .u16(kFliW).u16(kFliH).u16(8).u16(3).u32(type == CFlcFile::kTypeFli ? 5 : 70);
    // The fills are worked out from the length so far: zeros up to offset 80, where the start of
    // the first frame is stored, then zeros up to the full 128 bytes.
    h.fill(80 - h.v.size(), 0).u32(128);
    h.fill(128 - h.v.size(), 0);
    return h.add(all.v).v;
}

// Five frames using every chunk the reader knows: 256- and 64-level palettes, byte run, byte
// delta, word delta (with a line skip and a last-pixel word), clear and uncompressed.
std::vector<Bytes> FliFrames()
{
    Bytes palette;
    // One packet, skipping no entries and setting five. Entries 0 and 4 have all their levels
    // below 16, which the reader turns into alpha 0.
    palette.u16(1).u8(0).u8(5);
    for (int c : {0, 0, 0, 200, 10, 10, 10, 200, 10, 10, 10, 200, 8, 15, 3}) palette.u8(c);
    Bytes brun;
    for (int y = 0; y < kFliH; ++y) {
        brun.u8(2).u8(8).u8(y % 4).u8(0xF8);  // 8 of index y % 4, then 8 literal bytes
        for (int v : {0, 1, 2, 3, 4, 3, 2, 1}) brun.u8(v);
    }
    Bytes lc;
    // Starts at row 2 and covers two rows. Row 2 skips 1 pixel, takes 3, 3, 1 as they stand, skips
    // 2 and repeats index 2 four times (0xFC is -4); row 3 has no packets. The sign means the
    // opposite of what it does in the byte run, where a negative count marks literals.
    lc.u16(2).u16(2).u8(2).u8(1).u8(3).u8(3).u8(3).u8(1).u8(2).u8(0xFC).u8(2).u8(0);
    Bytes ss2;
    // 0xFFFF is -1 and skips row 0 without counting as one of the two rows. 0x8004 sets the last
    // pixel of row 1 to index 4, and then one packet writes two words, the indices 1 to 4.
    ss2.u16(2).u16(0xFFFF).u16(0x8004).u16(1).u8(0).u8(2).u8(1).u8(2).u8(3).u8(4);
    // Row 2 skips 4 pixels and repeats the word (2, 3) three times, as 0xFD is -3, which fills
    // pixels 4 to 9.
    ss2.u16(1).u8(4).u8(0xFD).u8(2).u8(3);
    Bytes palette64;
    // Skips entry 0 and sets entries 1 and 2 in levels of 0 to 63; the other entries keep their
    // colours from frame 0.
    palette64.u16(1).u8(1).u8(2).u8(63).u8(32).u8(0).u8(1).u8(2).u8(3);
    Bytes copy;
    for (int i = 0; i < kFliW * kFliH; ++i) copy.u8(i % 5);
    return {FliFrame({FliChunk(4, palette.v), FliChunk(15, brun.v)}), FliFrame({FliChunk(12, lc.v)}),
            FliFrame({FliChunk(7, ss2.v)}), FliFrame({FliChunk(13, {})}),
            FliFrame({FliChunk(11, palette64.v), FliChunk(16, copy.v)})};
}

}  // namespace

// The same frames are stored under both file types and compared pixel by pixel with another
// decoder, which also catches errors that the test's own idea of the format would share with the
// reader.
TEST(FlcFile, FliAndFlcMatchFfmpegFlicDecoder)
{
    CTestFolder folder;
    for (int type : {CFlcFile::kTypeFli, CFlcFile::kTypeFlc}) {
        SCOPED_TRACE(type);
        const std::string path = folder.File(type == CFlcFile::kTypeFli ? "old.fli" : "old.flc");
        WriteFile(path, FliFile(type, FliFrames()));
        const std::vector<BYTE> judge = FfmpegFrames(path, "rgb24");
        const std::size_t frameBytes = kFliW * kFliH * 3;
        // 16 x 8 pixels of 3 bytes are 384 bytes a frame, so 1920 in all; a wrong total would
        // shift every later comparison.
        ASSERT_EQ(judge.size(), 5 * frameBytes);

        for (bool memory : {false, true}) {
            CFlcFile file;
            FlcHeader header;
            ASSERT_TRUE(file.Open(path, &header, memory));
            EXPECT_EQ(header.Frames(), 5);
            Frame got(kFliW * kFliH);
            // After frame 4 has changed the palette, going back to frame 2 must bring back the
            // palette of frame 0 as well as the pixels.
            for (int i : {0, 1, 2, 3, 4, 2, 4}) {
                ASSERT_TRUE(file.ReadFrame(i, got.data(), kFliW));
                const BYTE* want = judge.data() + static_cast<std::size_t>(i) * frameBytes;
                for (std::size_t p = 0; p < got.size(); ++p) {
                    if (i == 2 && p == 2 * kFliW - 1) {
                        // ffmpeg puts the word delta's last-pixel byte in the row's padding,
                        // past the picture; the row's last pixel takes it.
                        ASSERT_EQ(got[p], 0x00080F03u);
                        continue;
                    }
                    const int r = (got[p] >> 16) & 0xFF, g = (got[p] >> 8) & 0xFF, b = got[p] & 0xFF;
                    // Worked out from our own colour, because ffmpeg's rgb24 output has no alpha
                    // to compare with.
                    const bool dark = r < 16 && g < 16 && b < 16;
                    // ffmpeg widens 6-bit levels by repeating their top bits; we multiply by 4.
                    ASSERT_NEAR(r, want[p * 3], 3) << "frame " << i << " pixel " << p;
                    // The tolerance of 3 is just enough: level 63 becomes 252 here and 255 in
                    // ffmpeg, and level 32 becomes 128 against 130.
                    ASSERT_NEAR(g, want[p * 3 + 1], 3) << "frame " << i << " pixel " << p;
                    ASSERT_NEAR(b, want[p * 3 + 2], 3) << "frame " << i << " pixel " << p;
                    ASSERT_EQ(got[p] >> 24, dark ? 0u : 0xFFu) << "frame " << i << " pixel " << p;
                }
                if (i == 3) {
                    EXPECT_EQ(got, Frame(got.size(), 0u)) << "clear fills with the dark entry 0";
                }
                if (i == 4) {
                    // Pixel 1 has index 1, whose levels 63, 32, 0 times 4 are 0xFC, 0x80, 0x00.
                    // This pins the exact value that the tolerance above leaves open.
                    EXPECT_EQ(got[1], 0xFFFC8000u);
                }
            }
        }
    }
}

TEST(FlcFile, DamagedFilesFailOrStopAFrame)
{
    CTestFolder folder;
    const int w = 6, h = 4;
    const std::string good = folder.File("good.flc");
    ASSERT_TRUE(WriteMovie(good, w, h, {Scene(w, h, 0, 0), Scene(w, h, 5, 3), Scene(w, h, 2, 1)}));
    const std::vector<BYTE> valid = ReadFile(good);
    const std::vector<BYTE> fli = FliFile(CFlcFile::kTypeFlc, FliFrames());
    // The key frame starts at 160, after a table of four entries. Two bytes of its size are
    // enough, as 24 pixels take far less than 64 KB.
    const DWORD key = 128 + 4 * 8, delta1 = key + (valid[132] | valid[133] << 8);  // entry 1 follows the key frame
    // Past the file header and frame 0 come 16 bytes of frame header and 6 of chunk header, so
    // this is where the first-row word lies.
    const std::size_t lcBody = 128 + FliFrames()[0].v.size() + 16 + 6;  // frame 1's byte delta

    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
        bool opens;
    };
    // The vector is taken by value, so the valid file stays intact for the next case.
    auto patch = [](std::vector<BYTE> b, std::size_t at, std::initializer_list<int> values) {
        for (int v : values) b[at++] = static_cast<BYTE>(v);
        return b;
    };
    // Values are patched in low byte first: 0x30, 0x75 is 30000. Damage to the header, the table
    // or the length stops the 32-bit variant from opening, while damage inside packets shows only
    // when a frame is read. A plain FLC cut short still opens.
    std::vector<Case> cases = {
        {"empty", {}, false},
        {"header cut", std::vector<BYTE>(valid.begin(), valid.begin() + 100), false},
        {"table cut", std::vector<BYTE>(valid.begin(), valid.begin() + 140), false},
        {"frames cut", std::vector<BYTE>(valid.begin(), valid.end() - 10), false},
        {"width -1", patch(valid, 8, {0xFF, 0xFF}), false},
        {"height 30000", patch(valid, 10, {0x30, 0x75}), false},
        {"no frames", patch(valid, 6, {0, 0}), false},
        {"entry past the end", patch(valid, 128 + 8, {0xFF, 0xFF, 0, 0}), false},
        {"key run past the frame", patch(valid, key, {0xFF}), true},
        {"key literal past the data", patch(valid, key, {0x7F}), true},
        {"raw key frame too short", patch(valid, key, {0}), true},
        {"delta rows past the height", patch(valid, delta1, {0, 0, 0xFF, 0x7F}), true},
        {"delta first row past the height", patch(valid, delta1, {9, 0, 9, 0}), true},
        {"FLC cut in a chunk", std::vector<BYTE>(fli.begin(), fli.begin() + 200), true},
        {"FLC frame size 0", patch(fli, 128, {0, 0, 0, 0}), true},
        {"FLC chunk size huge", patch(fli, 128 + 16, {0xFF, 0xFF, 0xFF, 0x7F}), true},
        {"FLC chunk size 0", patch(fli, 128 + 16, {0, 0, 0, 0}), true},
        {"FLC width 30000", patch(fli, 8, {0x30, 0x75}), false},
        {"FLC byte delta rows past the height", patch(fli, lcBody, {6, 0, 0xFF, 0xFF}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.File("bad.flc");
        WriteFile(path, c.bytes);
        for (bool memory : {false, true}) {
            CFlcFile file;
            FlcHeader header;
            const int opened = file.Open(path, &header, memory);
            EXPECT_EQ(opened != 0, c.opens);
            if (!opened) continue;
            // Exactly sized buffers: the sanitizer catches any write past them.
            Frame got(static_cast<std::size_t>(file.GetWidth()) * file.GetHeight());
            // The results are ignored on purpose: a damaged frame may fail or stop partway, and
            // what counts is that nothing is written outside the buffer.
            for (int i = 0; i < file.GetFrameCount(); ++i) file.ReadFrame(i, got.data(), file.GetWidth());
            // Reading frame 0 once more makes the reader go on from whatever state the damaged
            // frames left behind.
            file.ReadFrame(0, got.data(), file.GetWidth());
        }
    }
}
