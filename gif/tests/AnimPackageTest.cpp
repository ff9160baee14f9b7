// The animation package's resources: the frame blob, the settings record, and the package writer
// with its closing picture, sound and failure handling. The program under test carries the
// player as "IDR_EXERES", as the real program does.

#include "gif/AnimPackage.h"

#include "gif/ImageFileStream.h"
#include "gif/tests/GifTestUtil.h"
#include "media/ImageFile.h"
#include "platform/ExeResources.h"
#include "platform/MessageBox.h"
#include "platform/TestFolder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

using giftest::MakeFrame;

// Reads four bytes as a little-endian number. The top byte is widened before the shift, because a
// byte of 128 or more moved up by 24 would run into the sign of an int. There is no range check,
// so at + 3 must lie inside the vector.
std::uint32_t Le32(const std::vector<BYTE>& b, std::size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// One frame record after unpacking: raw is the length the record declares for its inflated block,
// packed the length of its zlib stream, and block the inflated bytes.
struct Record {
    std::uint32_t raw = 0, packed = 0;
    std::vector<BYTE> block;
};

// Walks a blob's records, inflating each.
std::vector<Record> Records(const std::vector<BYTE>& blob)
{
    std::vector<Record> out;
    // The blob opens with three words, width, height and record count, so the first record starts
    // at byte 12.
    std::size_t pos = 12;
    for (std::uint32_t i = 0; i < Le32(blob, 8); ++i) {
        Record r;
        r.raw = Le32(blob, pos);
        r.packed = Le32(blob, pos + 4);
        EXPECT_EQ(0, blob[pos + 8] | blob[pos + 9] | blob[pos + 10]) << "the filler is zero";
        r.block.resize(r.raw);
        // uncompress reads this as the room in the block and overwrites it with the bytes
        // produced, so the comparison below catches a stream shorter than declared.
        uLongf length = r.raw;
        EXPECT_EQ(Z_OK, uncompress(r.block.data(), &length, blob.data() + pos + 11, r.packed));
        EXPECT_EQ(r.raw, length);
        // A record is an 11-byte head (raw, packed, three filler bytes) and then its stream. With
        // one stream of 20 bytes the walk ends at 12 + 11 + 20 = 43.
        pos += 11 + r.packed;
        out.push_back(std::move(r));
    }
    // The last record must end exactly at the end of the blob, so trailing bytes and wrong packed
    // lengths both show up here.
    EXPECT_EQ(blob.size(), pos);
    return out;
}

// A file that cannot be opened comes back as an empty vector, not as an error.
std::vector<BYTE> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Replaces whatever the file held before. A failed write is not reported here.
void WriteFile(const std::string& path, const std::vector<BYTE>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A complete 52-byte PCM wave: mono, 11025 Hz, 16 bits, four samples. The RIFF size is 44, the
// whole length less the first 8 bytes.
std::vector<BYTE> SmallWave()
{
    std::vector<BYTE> w = {'R', 'I', 'F', 'F', 44, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                           1, 0, 1, 0, 0x11, 0x2B, 0, 0, 0x22, 0x56, 0, 0, 2, 0, 16, 0,
                           'd', 'a', 't', 'a', 8, 0, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0};
    return w;
}

// Captures message boxes instead of showing them.
struct BoxCatcher {
    std::vector<std::string> texts;
    // The handler in place before this object, put back by the destructor so that later tests are
    // not caught too.
    MessageBoxHandler previous;
    BoxCatcher()
    {
        // The lambda holds this object's address, so the catcher must stay where it was built for
        // as long as the handler is installed.
        previous = SetMessageBoxHandler([this](void*, const std::string& text, const std::string&, UINT) {
            texts.push_back(text);
            return IDOK;
        });
    }
    ~BoxCatcher() { SetMessageBoxHandler(previous); }
};

// The smallest useful input for the writer tests. The frame is freed on return, so only the
// finished bytes leave the function.
std::vector<BYTE> OneFrameBlob()
{
    auto frame = MakeFrame(8, 4, 2, [](int x, int y) { return x + y; });
    frame->SetFrameDelay(7);
    return BuildAnimationBlob({frame.get()}, 8, 4);
}

}  // namespace

TEST(AnimPackage, OneFrameBlobIsHeaderHeadAndStream)
{
    auto frame = MakeFrame(5, 3, 16, [](int x, int y) { return x * 3 + y; });
    frame->SetFrameDelay(12);
    const std::vector<BYTE> blob = BuildAnimationBlob({frame.get()}, 5, 3);
    // 23 is the 12-byte header plus one 11-byte record head. Stopping here on a shorter blob keeps
    // the fixed-offset reads below in range.
    ASSERT_GE(blob.size(), 23u);
    EXPECT_EQ(5u, Le32(blob, 0));
    EXPECT_EQ(3u, Le32(blob, 4));
    EXPECT_EQ(1u, Le32(blob, 8));
    // The packed length is the second word of the first record, at 12 + 4.
    const std::uint32_t packed = Le32(blob, 16);
    EXPECT_EQ(12u + 11u + packed, blob.size());
    const auto records = Records(blob);
    ASSERT_EQ(1u, records.size());
    const auto& b = records[0].block;
    EXPECT_EQ(16u, Le32(b, 0));
    EXPECT_EQ(12u, Le32(b, 4));
    // Palette entries are blue, green, red, 255.
    const DWORD c = frame->GetPaletteColor(3);
    // The block has an 8-byte head before the palette, and entries take four bytes, so entry 3
    // starts at 8 + 12. The 16 entries fill 64 bytes and the rows come after them.
    EXPECT_EQ(static_cast<BYTE>(c), b[8 + 12]);
    EXPECT_EQ(static_cast<BYTE>(c >> 8), b[8 + 13]);
    EXPECT_EQ(static_cast<BYTE>(c >> 16), b[8 + 14]);
    EXPECT_EQ(255, b[8 + 15]);
    // The rows follow as stored, bottom row first.
    EXPECT_EQ(0, std::memcmp(b.data() + 8 + 64, frame->GetBits(0), 4 * 3));
}

TEST(AnimPackage, StridesAndRawSizes)
{
    struct Case {
        int width, height, colours;
        std::size_t stride;
    };
    // Rows are padded to whole groups of four bytes. 33 pixels at one bit need 5 bytes and take 8;
    // 9 pixels at four bits also need 5 and take 8; 3 pixels at four bits need 2 and take 4.
    const Case cases[] = {{33, 2, 2, 8}, {3, 5, 16, 4}, {1, 1, 2, 4}, {7, 3, 256, 8}, {9, 4, 16, 8}};
    for (const Case& c : cases) {
        auto frame = MakeFrame(c.width, c.height, c.colours, [](int x, int y) { return x ^ y; });
        EXPECT_EQ(c.stride, frame->GetEffWidth()) << c.width << " x " << c.colours;
        const auto records = Records(BuildAnimationBlob({frame.get()}, c.width, c.height));
        ASSERT_EQ(1u, records.size());
        // Head, palette and padded rows. The first case gives 8 + 4 * 2 + 8 * 2 = 32.
        EXPECT_EQ(8 + 4 * c.colours + c.stride * c.height, records[0].raw) << c.width << " x " << c.colours;
    }
}

TEST(AnimPackage, SettingsRecordLengthAndDefaults)
{
    using namespace AnimAttribOffset;
    const AnimAttribBlock block;
    const std::vector<BYTE> empty = BuildAnimAttrib(block, "");
    // 126 fixed bytes and the closing zero of an empty text. The last two fixed bytes, at 124,
    // hold the text length.
    ASSERT_EQ(127u, empty.size());
    EXPECT_EQ(0, empty[126]);
    EXPECT_EQ(0, empty[124] | empty[125]);
    const std::vector<BYTE> text = BuildAnimAttrib(block, "Hello\r\nthere");
    // The text has 5 + 2 + 5 = 12 characters, with the line break kept as two. The stored length
    // leaves out the final zero, while the record's size includes it.
    ASSERT_EQ(12u + 127u, text.size());
    EXPECT_EQ(12, text[124] | (text[125] << 8));
    EXPECT_EQ("Hello\r\nthere", std::string(reinterpret_cast<const char*>(text.data()) + 126));
    EXPECT_EQ(0, text.back());

    EXPECT_EQ("Arial", block.GetFaceName());
    // Matched to the list below by position, so a new field needs its value at the same place in
    // both. Note that closing starts as 1 and sound as 0: the writer has to change them to fit
    // what it really stores, which later tests rely on.
    const int expected[] = {24, 48, 0, 1, 1, 0, 1, 5, 9, 1, 256, 256, 1, 1, 255, 0};
    const int actual[] = {block.GetWord(kFontWidth), block.GetWord(kFontHeight), block.GetInt(kItalic),
                          block.GetInt(kBold), block.GetInt(kClosing), block.GetInt(kSound),
                          block.GetInt(kSoundIsWave), block.GetInt(kStartPos), block.GetInt(kEndPos),
                          block.GetInt(kClosingSizeMode), block.GetInt(kClosingWidth), block.GetInt(kClosingHeight),
                          block.GetInt(kLoopMode), block.GetInt(kLoopCount), block.GetInt(kTextColor),
                          block.GetInt(kTransColor)};
    for (std::size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(expected[i], actual[i]) << "field " << i;
}

TEST(AnimPackage, WrittenPackageCarriesTheResources)
{
    // The writer starts the package with the player, so without one every later check would fail
    // for an unrelated reason.
    ASSERT_GT(GetPlayerExeSize(), 0u) << "the test program carries no player";
    CTestFolder folder;
    const std::string sound = folder.File("Tune.WAV");
    WriteFile(sound, SmallWave());
    const std::string target = folder.File("show.exe");
    const std::vector<BYTE> blob = OneFrameBlob();
    AnimAttribBlock block;
    const std::vector<BYTE> attrib = BuildAnimAttrib(block, "Bye");
    ASSERT_TRUE(WriteExePackage(target, sound, "", attrib, blob));

    struct stat st{};
    ASSERT_EQ(0, ::stat(target.c_str(), &st));
    EXPECT_NE(0u, st.st_mode & S_IXUSR) << "the package is executable";

    CResourceTable table;
    ASSERT_EQ(CResourceTable::ReadResult::ok, table.ReadFromFile(target));
    // The player's own bytes come first, unchanged.
    const std::vector<BYTE> bytes = ReadFile(target);
    // A null module means the running test program itself, which carries the player resource.
    HRSRC player = FindResourceA(nullptr, "IDR_EXERES", "EXERES");
    ASSERT_TRUE(player);
    // Only a lower bound, since the resources add to the player's size.
    ASSERT_GE(bytes.size(), player->data.size());
    EXPECT_EQ(0, std::memcmp(bytes.data(), player->data.data(), 64));

    const ResourceEntry* frames = table.Find("IMAGE_DATA", "IDR_IMAGE_DATA1");
    const ResourceEntry* wave = table.Find("WAVE", "IDR_WAVE");
    const ResourceEntry* settings = table.Find("IMAGE_DATA", "IDR_ANIM_ATTRIB");
    ASSERT_TRUE(frames && wave && settings);
    EXPECT_EQ(nullptr, table.Find("IMAGE_DATA", "IDR_IMAGE_DATA2"));
    // 1033 is the Windows language identifier for US English.
    for (const ResourceEntry* e : {frames, wave, settings}) EXPECT_EQ(1033, e->language);
    EXPECT_EQ(blob, frames->data);
    EXPECT_EQ(SmallWave(), wave->data);
    // 126 fixed bytes, the three letters of "Bye" and the final zero.
    ASSERT_EQ(130u, settings->data.size());
    EXPECT_EQ(1u, Le32(settings->data, AnimAttribOffset::kSound));
    EXPECT_EQ(1u, Le32(settings->data, AnimAttribOffset::kSoundIsWave));
    EXPECT_EQ(0u, Le32(settings->data, AnimAttribOffset::kClosing)) << "no picture, no closing";
}

TEST(AnimPackage, SoundKindFollowsTheEnding)
{
    CTestFolder folder;
    struct Case {
        const char* name;
        std::uint32_t wave;
    };
    // The last name has no dot and still counts as wave, so the ending is compared as bare
    // letters, whatever their case. All files hold the same wave bytes, which leaves the name as
    // the only thing that can decide.
    for (const Case c : {Case{"a.WAV", 1}, Case{"b.wav", 1}, Case{"c.Wav", 1}, Case{"d.mp3", 0}, Case{"e.ogg", 0}, Case{"wav", 1}}) {
        const std::string sound = folder.File(c.name);
        WriteFile(sound, SmallWave());
        const std::string target = folder.File("p.bin");
        ASSERT_TRUE(WriteExePackage(target, sound, "", BuildAnimAttrib(AnimAttribBlock(), ""), OneFrameBlob()));
        CResourceTable table;
        ASSERT_EQ(CResourceTable::ReadResult::ok, table.ReadFromFile(target));
        const ResourceEntry* settings = table.Find("IMAGE_DATA", "IDR_ANIM_ATTRIB");
        ASSERT_TRUE(settings);
        EXPECT_EQ(c.wave, Le32(settings->data, AnimAttribOffset::kSoundIsWave)) << c.name;
        EXPECT_EQ(1u, Le32(settings->data, AnimAttribOffset::kSound)) << c.name;
    }
}

TEST(AnimPackage, UnreadableSoundGivesAPackageWithoutSound)
{
    CTestFolder folder;
    BoxCatcher boxes;
    const std::string missing = folder.File("gone.mp3");
    const std::string target = folder.File("p.bin");
    // A missing sound does not fail the write: the package is made, the sound flag ends up 0, and
    // one message names the file.
    ASSERT_TRUE(WriteExePackage(target, missing, "", BuildAnimAttrib(AnimAttribBlock(), ""), OneFrameBlob()));
    CResourceTable table;
    ASSERT_EQ(CResourceTable::ReadResult::ok, table.ReadFromFile(target));
    EXPECT_EQ(nullptr, table.Find("WAVE", "IDR_WAVE"));
    const ResourceEntry* settings = table.Find("IMAGE_DATA", "IDR_ANIM_ATTRIB");
    ASSERT_TRUE(settings);
    EXPECT_EQ(0u, Le32(settings->data, AnimAttribOffset::kSound));
    ASSERT_EQ(1u, boxes.texts.size());
    EXPECT_EQ(missing + " could not read!", boxes.texts[0]);
}

TEST(AnimPackage, ClosingPictureAndItsTransparentColour)
{
    using namespace AnimAttribOffset;
    CTestFolder folder;
    BoxCatcher boxes;
    // Two colours equally near white (distance 2 each); the first met must be chosen.
    const int w = 20, h = 10;
    std::vector<DWORD> pixels(w * h, 0xFF000000);
    // Pixels 0 to 99 get the first near-white and 100 to 179 the second. The last 20 stay black,
    // far from white.
    for (int i = 0; i < w * h / 2; ++i) pixels[i] = 0xFFFFFFFD;          // R 255, G 255, B 253
    for (int i = w * h / 2; i < w * h - 20; ++i) pixels[i] = 0xFFFDFFFF;  // R 253, G 255, B 255
    const std::string picture = folder.File("style.png");
    CImageFile file;
    ASSERT_TRUE(file.Save(picture, 0, 0, w, h, pixels.data()));

    AnimAttribBlock block;
    // The stored size differs from the 20 x 10 picture on purpose, so that scaling, or overwriting
    // the stored size, would be noticed.
    block.SetInt(kClosingSizeMode, 0);
    block.SetInt(kClosingWidth, 300);
    block.SetInt(kClosingHeight, 200);
    const std::string target = folder.File("p.bin");
    ASSERT_TRUE(WriteExePackage(target, "", picture, BuildAnimAttrib(block, ""), OneFrameBlob()));
    CResourceTable table;
    ASSERT_EQ(CResourceTable::ReadResult::ok, table.ReadFromFile(target));
    const ResourceEntry* closing = table.Find("IMAGE_DATA", "IDR_IMAGE_DATA2");
    const ResourceEntry* settings = table.Find("IMAGE_DATA", "IDR_ANIM_ATTRIB");
    ASSERT_TRUE(closing && settings);
    EXPECT_EQ(1033, closing->language);
    EXPECT_EQ(1u, Le32(settings->data, kClosing));
    // The first palette entry at distance 2 from white is the one chosen.
    const auto stored = Records(closing->data);
    ASSERT_EQ(1u, stored.size());
    // Zero can stand for "not found yet" because a found colour always has 255 in its top byte.
    std::uint32_t firstTie = 0;
    for (int i = 0; i < 256 && !firstTie; ++i) {
        const BYTE* e = stored[0].block.data() + 8 + 4 * i;
        // Entries are stored blue first, but the setting keeps red in the lowest byte. The pixel
        // with R 255, G 255, B 253 therefore becomes 0xFFFDFFFF here.
        if ((255 - e[0]) + (255 - e[1]) + (255 - e[2]) == 2) firstTie = e[2] | (e[1] << 8) | (e[0] << 16) | 0xFF000000u;
    }
    // Either near-white may come first in the palette, so both are accepted; what matters is that
    // the setting agrees with the palette's order.
    ASSERT_TRUE(firstTie == 0xFFFDFFFFu || firstTie == 0xFFFFFFFDu) << std::hex << firstTie;
    EXPECT_EQ(firstTie, Le32(settings->data, kTransColor)) << std::hex << Le32(settings->data, kTransColor);
    // Size mode 0: the picture keeps its size, and the stored size stays as it was.
    EXPECT_EQ(static_cast<std::uint32_t>(w), Le32(closing->data, 0));
    EXPECT_EQ(static_cast<std::uint32_t>(h), Le32(closing->data, 4));
    EXPECT_EQ(300u, Le32(settings->data, kClosingWidth));
    EXPECT_EQ(200u, Le32(settings->data, kClosingHeight));
    const auto records = Records(closing->data);
    ASSERT_EQ(1u, records.size());
    // 8 + 1024 + 200 = 1232; a row of 20 one-byte pixels needs no padding.
    EXPECT_EQ(8u + 4 * 256 + 20 * 10, records[0].raw) << "a closing picture always has 256 entries";

    // Size mode 1 scales it to the stored size.
    block.SetInt(kClosingSizeMode, 1);
    // A tall target for a wide picture: both sides must be met exactly, so the proportions are not
    // kept.
    block.SetInt(kClosingWidth, 48);
    block.SetInt(kClosingHeight, 60);
    ASSERT_TRUE(WriteExePackage(target, "", picture, BuildAnimAttrib(block, ""), OneFrameBlob()));
    ASSERT_EQ(CResourceTable::ReadResult::ok, table.ReadFromFile(target));
    // Looked up again because the table has just been read anew from the rewritten package.
    closing = table.Find("IMAGE_DATA", "IDR_IMAGE_DATA2");
    ASSERT_TRUE(closing);
    EXPECT_EQ(48u, Le32(closing->data, 0));
    EXPECT_EQ(60u, Le32(closing->data, 4));
    EXPECT_TRUE(boxes.texts.empty());
}

TEST(AnimPackage, NoOrUnreadablePictureClearsTheClosing)
{
    CTestFolder folder;
    BoxCatcher boxes;
    const std::string broken = folder.File("broken.gif");
    // The signature and a single byte more, so the file ends inside the screen size.
    WriteFile(broken, {'G', 'I', 'F', '8', '9', 'a', 1});
    const std::string target = folder.File("p.bin");
    // No picture, a missing one, a damaged one and a file that is no picture. All four still give
    // a package, with the closing flag turned from its default 1 to 0.
    for (const std::string& picture : {std::string(), folder.File("missing.gif"), broken, folder.File("notes.txt")}) {
        WriteFile(folder.File("notes.txt"), {'x'});
        ASSERT_TRUE(WriteExePackage(target, "", picture, BuildAnimAttrib(AnimAttribBlock(), ""), OneFrameBlob()));
        CResourceTable table;
        ASSERT_EQ(CResourceTable::ReadResult::ok, table.ReadFromFile(target));
        EXPECT_EQ(nullptr, table.Find("IMAGE_DATA", "IDR_IMAGE_DATA2")) << picture;
        const ResourceEntry* settings = table.Find("IMAGE_DATA", "IDR_ANIM_ATTRIB");
        ASSERT_TRUE(settings);
        EXPECT_EQ(0u, Le32(settings->data, AnimAttribOffset::kClosing)) << picture;
    }
    ASSERT_EQ(1u, boxes.texts.size()) << "only the damaged picture is reported";
    EXPECT_EQ(broken + " could not read!", boxes.texts[0]);
}

TEST(AnimPackage, FailureAtAnyStepLeavesTheTargetAsItWas)
{
    CTestFolder folder;
    BoxCatcher boxes;
    const std::string sound = folder.File("s.wav");
    WriteFile(sound, SmallWave());
    const std::string target = folder.File("keep.exe");
    const std::vector<BYTE> original = {'o', 'l', 'd', 0, 1, 2, 3};
    // Steps: the player copy, the frames, the sound, the settings, the rename.
    for (int step = 1; step <= 5; ++step) {
        // Restored in each round, so that one step's damage cannot hide or cause a failure in the
        // next.
        WriteFile(target, original);
        SetPackageWriteFailureForTest(step);
        EXPECT_FALSE(WriteExePackage(target, sound, "", BuildAnimAttrib(AnimAttribBlock(), ""), OneFrameBlob()))
            << "step " << step;
        // Switched off before the checks. The expectation above does not stop the test on failure,
        // so this line is reached and the forced failure cannot leak into later writes.
        SetPackageWriteFailureForTest(0);
        EXPECT_EQ(original, ReadFile(target)) << "step " << step;
        int files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
            (void)entry;
            ++files;
        }
        // The two files are the sound and the target itself.
        EXPECT_EQ(2, files) << "no temporary file is left after step " << step;
    }
    // One message for each failed step.
    ASSERT_EQ(5u, boxes.texts.size());
    EXPECT_NE(std::string::npos, boxes.texts[0].find(target));
    // Without a failure the same call succeeds.
    EXPECT_TRUE(WriteExePackage(target, sound, "", BuildAnimAttrib(AnimAttribBlock(), ""), OneFrameBlob()));
}

TEST(AnimPackage, EstimateOfAClosingPicture)
{
    CTestFolder folder;
    auto frame = MakeFrame(6, 4, 16, [](int x, int y) { return x + 2 * y; });
    CGifImage gif;
    const std::vector<BYTE> bytes = giftest::Encode(gif, {frame.get()}, false);
    const std::string path = folder.File("s.gif");
    WriteFile(path, bytes);
    CGifImage decoded;
    CImageFileStream stream(path, "rb");
    // The expected size is computed from the picture as read back from the file, since the
    // estimate also has only the path to work from.
    ASSERT_TRUE(decoded.DecodeFirst(&stream));
    EXPECT_EQ(static_cast<int>(BuildAnimationBlob({&decoded}, 6, 4).size()), EstimateClosingPictureSize(path));
    // An undecodable picture counts as an empty image: 12 + 11 + the stream of an 8-byte block.
    const int empty = EstimateClosingPictureSize(folder.File("none.gif"));
    // Together the bounds allow a stream of 1 to 16 bytes after the 23 fixed ones, without
    // depending on zlib's exact output.
    EXPECT_GT(empty, 23);
    EXPECT_LT(empty, 40);
}
