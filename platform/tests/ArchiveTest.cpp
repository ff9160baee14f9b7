/*
 * Checks the bytes CArchive writes and how it reads them back, or refuses them when they are
 * damaged. Store runs a callback on a storing archive over a memory file and returns the bytes;
 * the tests compare these with literal values and feed them to a second, loading archive. The
 * scalar bytes carry no type marks, so loading has to name the same types in the same order as
 * storing. The last test works on CMemFile alone.
 */
#include "platform/Archive.h"
#include "platform/Exceptions.h"
#include "platform/MemFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<BYTE> Store(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    {
        // The inner scope ends the archive before Detach takes the bytes, so nothing refers to the
        // file by then.
        CArchive ar(&file, CArchive::store);
        write(ar);
        ar.Close();
    }
    return file.Detach();
}

}  // namespace

TEST(Archive, StringLengthPrefixes)
{
    struct Case {
        std::size_t length;
        std::vector<BYTE> prefix;
    };
    // Lengths up to 254 take one byte, 255 to 65533 take 0xFF and a little-endian word, and longer
    // ones take 0xFF, the word 0xFFFF and four bytes. 65534 already needs the long form, because
    // as a word it would be 0xFFFE, the mark of a UTF-16 string. 70000 is 0x00011170, stored as 70
    // 11 01 00.
    const Case cases[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {65533, {0xFF, 0xFD, 0xFF}},
        {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {65535, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        std::string s(c.length, 'x');
        // Cycling letters make a payload that is shifted by a byte compare unequal, which a run of
        // one letter would hide.
        for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>('a' + i % 26);
        const auto bytes = Store([&](CArchive& ar) { ar << s; });
        ASSERT_EQ(bytes.size(), c.prefix.size() + c.length);
        EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.begin() + c.prefix.size()), c.prefix);
        CMemFile in(bytes);
        CArchive ar(&in, CArchive::load);
        std::string back;
        ar >> back;
        EXPECT_EQ(back, s);
        EXPECT_EQ(ar.BytesLeft(), 0u);
    }
}

TEST(Archive, ScalarsAreLittleEndianWithoutPadding)
{
    const auto bytes = Store([](CArchive& ar) {
        ar << static_cast<BYTE>(1) << static_cast<std::int16_t>(-2) << static_cast<std::int32_t>(0x01020304)
           << 1.5f << static_cast<std::uint32_t>(0xFFFFFFFFu);
    });
    // -2 gives FE FF, and 1.5f is 0x3FC00000, stored as 00 00 C0 3F. The 15 bytes are 1 + 2 + 4 +
    // 4 + 4, so nothing is inserted after the leading single byte.
    const std::vector<BYTE> expect = {0x01, 0xFE, 0xFF, 0x04, 0x03, 0x02, 0x01, 0x00, 0x00, 0xC0, 0x3F,
                                      0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(bytes, expect);
    CMemFile in(bytes);
    CArchive ar(&in, CArchive::load);
    BYTE b; std::int16_t s; std::int32_t i; float f; std::uint32_t u;
    ar >> b >> s >> i >> f >> u;
    EXPECT_EQ(b, 1);
    EXPECT_EQ(s, -2);
    EXPECT_EQ(i, 0x01020304);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(u, 0xFFFFFFFFu);
}

TEST(Archive, DamagedInputRaisesTheTypedError)
{
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
        std::function<void(CArchive&)> read;
    };
    // The huge length passes both markers and then claims 0x7FFFFFFF characters with none behind
    // it. The checked count escapes to 32 bits and asks for 65536 elements from an empty rest. The
    // string array promises three strings, but its one remaining byte holds only an empty one.
    const std::vector<Case> cases = {
        {"truncated int", {0x01, 0x02}, [](CArchive& ar) { std::int32_t v; ar >> v; }},
        {"string longer than data", {0x05, 'a', 'b'}, [](CArchive& ar) { std::string s; ar >> s; }},
        {"huge 32-bit string length", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F},
         [](CArchive& ar) { std::string s; ar >> s; }},
        {"negative count", {0xFF, 0xFF, 0xFF, 0xFF}, [](CArchive& ar) { ar.ReadInt32Count(1); }},
        {"count beyond data", {0x10, 0x00, 0x00, 0x00, 0x01}, [](CArchive& ar) { ar.ReadInt32Count(4); }},
        {"checked word count beyond data", {0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00},
         [](CArchive& ar) { ar.ReadCheckedCount(1); }},
        {"string array count beyond data", {0x03, 0x00, 0x00}, [](CArchive& ar) {
             std::vector<std::string> v;
             ar.SerializeStringArray(v);
         }},
        {"empty", {}, [](CArchive& ar) { BYTE b; ar >> b; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMemFile in(c.bytes);
        CArchive ar(&in, CArchive::load);
        EXPECT_THROW(c.read(ar), CArchiveException);
    }
}

TEST(Archive, CountsAndStringArraysRoundTrip)
{
    std::vector<std::string> strings = {"", "one", std::string(300, 'z')};
    const auto bytes = Store([&](CArchive& ar) {
        ar.WriteCount(3);
        ar.WriteCount(70000);
        ar.SerializeStringArray(strings);
    });
    // 3 fits in a word, so 70000 starts at byte 2, with the word 0xFFFF announcing a 32-bit count.
    EXPECT_EQ(bytes[0], 3);
    EXPECT_EQ(bytes[2], 0xFF);
    EXPECT_EQ(bytes[3], 0xFF);
    CMemFile in(bytes);
    CArchive ar(&in, CArchive::load);
    EXPECT_EQ(ar.ReadCount(), 3u);
    EXPECT_EQ(ar.ReadCount(), 70000u);
    std::vector<std::string> back;
    // The same call stores or loads depending on the archive's direction.
    ar.SerializeStringArray(back);
    EXPECT_EQ(back, strings);
}

TEST(Archive, Utf16MarkedStringsBecomeUtf8)
{
    // 0xFF, 0xFFFE marker, then length 2 and the UTF-16 units of "é€".
    const std::vector<BYTE> bytes = {0xFF, 0xFE, 0xFF, 0x02, 0xE9, 0x00, 0xAC, 0x20};
    CMemFile in(bytes);
    CArchive ar(&in, CArchive::load);
    // U+00E9 becomes C3 A9 and U+20AC becomes E2 82 AC, so two units turn into five bytes.
    EXPECT_EQ(ar.ReadString(), "\xC3\xA9\xE2\x82\xAC");
}

// A memory file written at its end, inside, across its end and past it after a seek: the gap
// reads as zeros, and room reserved ahead changes none of it.
TEST(Archive, MemoryFileWritesAtEveryPosition)
{
    // The contents go from abcabc to aXYabc, then aXYabPQR as the third write overlaps the last
    // byte and grows the file to 8. Seeking to 10 leaves bytes 8 and 9 as the zero gap before Z.
    for (const std::size_t reserve : {std::size_t{0}, std::size_t{1} << 20}) {
        SCOPED_TRACE(reserve);
        CMemFile file;
        file.Reserve(reserve);
        const BYTE abc[] = {'a', 'b', 'c'};
        file.Write(abc, 3);
        file.Write(abc, 3);
        file.Seek(1, CFile::begin);
        file.Write("XY", 2);
        file.Seek(5, CFile::begin);
        file.Write("PQR", 3);
        file.Seek(10, CFile::begin);
        file.Write("Z", 1);
        EXPECT_EQ(file.GetPosition(), 11u);
        EXPECT_EQ(file.Data(), (std::vector<BYTE>{'a', 'X', 'Y', 'a', 'b', 'P', 'Q', 'R', 0, 0, 'Z'}));
    }
}
