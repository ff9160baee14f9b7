/*
 * Checks that StoredTextToUtf8 returns valid UTF-8 unchanged and otherwise converts GBK pairs,
 * turning a byte that forms no pair into the code point of its own value, and that IsValidUtf8
 * refuses malformed sequences.
 */
#include "platform/TextCodec.h"

#include <gtest/gtest.h>

namespace {

struct CodecCase {
    const char* name;
    std::string stored;
    std::string utf8;
};

TEST(TextCodec, StoredTextBecomesUtf8)
{
    // In FF 41 only the first byte is converted, to U+00FF (C3 BF); 41 is not swallowed and stays
    // A.
    const CodecCase cases[] = {
        {"ascii stays", "Motion\r\nB", "Motion\r\nB"},
        {"utf-8 stays", "\xE4\xB8\xAD\xE6\x96\x87", "\xE4\xB8\xAD\xE6\x96\x87"},  // 中文
        {"gbk pair", "\xB0\xA1", "\xE5\x95\x8A"},                               // 啊
        {"gbk between ascii", "A\xD6\xD0" "B", "A\xE4\xB8\xAD" "B"},            // A中B
        {"lone trailing lead byte", "A\xB0", "A\xC2\xB0"},                      // its own code, U+00B0
        {"0x80 is no lead byte", "\x80" "A", "\xC2\x80" "A"},
        {"pair gbk lacks", "\xFF\x41", "\xC3\xBF" "A"},
        {"empty", "", ""},
    };
    for (const CodecCase& c : cases) EXPECT_EQ(StoredTextToUtf8(c.stored), c.utf8) << c.name;
}

TEST(TextCodec, Utf8Validity)
{
    EXPECT_TRUE(IsValidUtf8("\xF0\x9F\x98\x80"));
    // C0 AF would decode to 2F, which fits in one byte.
    EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));          // overlong
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));      // surrogate
    EXPECT_FALSE(IsValidUtf8("\xE4\xB8"));          // cut short
    EXPECT_FALSE(IsValidUtf8("\xF4\x90\x80\x80"));  // past U+10FFFF
}

}  // namespace
