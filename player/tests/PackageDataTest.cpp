// Reading a package's resources: frames are unpacked with every count and length checked.

#include "player/PackageData.h"
#include "player/tests/PlayerTestUtil.h"

#include <gtest/gtest.h>

using namespace playertest;

// One blob carries three 33 x 3 frames of 2, 16 and 256 colours; they must come back as 1, 4 and 8
// bits per pixel, in order and with their own delays.
TEST(PackageData, UnpacksFramesOfEveryDepth)
{
    const std::vector<std::uint8_t> blob =
        Blob(33, 3, {{FrameBlock(33, 3, 2, 5, 1)}, {FrameBlock(33, 3, 16, 20, 9)}, {FrameBlock(33, 3, 256, 0, 200)}});
    PackageFrames frames;
    std::string error;
    ASSERT_TRUE(DecompressFrames(blob.data(), blob.size(), frames, error)) << error;
    EXPECT_EQ(33, frames.width);
    EXPECT_EQ(3, frames.height);
    ASSERT_EQ(3u, frames.frames.size());
    const int bits[] = {1, 4, 8};
    const int delays[] = {5, 20, 0};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(bits[i], frames.frames[i].BitsPerPixel());
        EXPECT_EQ(delays[i], frames.frames[i].Delay());
    }
    // Rows are padded to four bytes: 33 one-bit pixels need 5 bytes and take 8, while three 4-bit
    // pixels need 2 and take 4.
    EXPECT_EQ(8u, PackageStride(33, 1));
    EXPECT_EQ(4u, PackageStride(3, 4));
    // Two 4-bit pixels of value 9 share the first byte.
    EXPECT_EQ(0x99, frames.frames[1].Rows()[0]);
}

// Each case spoils one thing about a small blob. A refusal must return false, give a reason and
// leave no frames behind, even when the damage comes late in the data.
TEST(PackageData, DamagedFramesAreRefused)
{
    const auto good = FrameBlock(4, 2, 16, 3);
    auto badColours = FrameBlock(4, 2, 16, 3);
    // Overwrites the block's leading 16 with 3, a colour count that fits none of the three depths.
    Set32(badColours, 0, 3);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> blob;
    };
    std::vector<Case> cases = {
        {"shorter than the header", {1, 0, 0, 0, 1, 0}},
        {"width 0", Blob(0, 2, {{good}})},
        {"height above 4096", Blob(4, 4097, {{good}})},
        {"no frames", Blob(4, 2, {})},
        {"count larger than the records", Blob(4, 2, {{good}}, 5)},
        {"negative count", Blob(4, 2, {{good}}, 0xFFFFFFFF)},
        {"packed size past the end", Blob(4, 2, {{good, -1, 100000}})},
        {"raw size not matching", Blob(4, 2, {{good, static_cast<std::int64_t>(good.size()) + 4}})},
        {"stream that does not inflate", Blob(4, 2, {{good, -1, -1, true}})},
        {"three colours", Blob(4, 2, {{badColours}})},
    };
    // The counts and lengths at the front stay as they were; the last record simply ends three
    // bytes early.
    auto truncated = Blob(4, 2, {{good}});
    truncated.resize(truncated.size() - 3);
    cases.push_back({"truncated blob", truncated});
    for (const Case& c : cases) {
        // Fresh for each case, so an error text left by the case before cannot satisfy the checks.
        PackageFrames frames;
        std::string error;
        EXPECT_FALSE(DecompressFrames(c.blob.data(), c.blob.size(), frames, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_TRUE(frames.frames.empty()) << c.what;
    }
}

TEST(PackageData, SettingsAreCheckedAndRead)
{
    Settings s;
    s.text = "Hi\r\nyou";
    s.closingWidth = 300;
    s.textColor = 0x00123456;
    const auto bytes = Attrib(s);
    // The text has 7 characters, CR and LF included, so the record is 134 bytes long.
    ASSERT_EQ(s.text.size() + 127, bytes.size());
    PackageSettings out;
    std::string error;
    ASSERT_TRUE(ParseAnimAttrib(bytes.data(), bytes.size(), out, error)) << error;
    // The face name and the font height of 16 are not set in this test; they come from the
    // helpers' defaults.
    EXPECT_EQ("DejaVu Sans", out.faceName);
    EXPECT_EQ(16, out.fontHeight);
    EXPECT_EQ(300, out.closingWidth);
    EXPECT_EQ(0x00123456u, out.textColor);
    EXPECT_EQ("Hi\r\nyou", out.text);

    auto shortRecord = bytes;
    // One byte less than the 127 that a record with an empty text takes.
    shortRecord.resize(126);
    auto longText = bytes;
    longText[124] = 200;
    auto unterminated = bytes;
    // Leaves no zero byte among the first 64 that could end a string there.
    for (int i = 0; i < 64; ++i) unterminated[i] = 'A';
    for (const auto* bad : {&shortRecord, &longText, &unterminated})
        EXPECT_FALSE(ParseAnimAttrib(bad->data(), bad->size(), out, error));
}
