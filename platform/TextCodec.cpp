/*
 * Brings stored text to UTF-8. StoredTextToUtf8 keeps input that passes IsValidUtf8 and otherwise
 * walks the bytes, converting pairs through a shared iconv converter and writing each character
 * with AppendUtf8. The converter is opened on first use and used only under its lock.
 */
#include "platform/TextCodec.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>

namespace {

// One converter for the process; iconv descriptors keep shift state and are not thread-safe.
std::mutex g_lock;
iconv_t g_gbk = reinterpret_cast<iconv_t>(-1);
bool g_opened = false;

// The code point of a GBK pair, or 0 when the code page has none.
unsigned GbkPairToCodePoint(unsigned char lead, unsigned char trail)
{
    std::lock_guard<std::mutex> hold(g_lock);
    if (!g_opened) {
        // Set before the attempt, so a system without this conversion is asked only once; from
        // then on every pair yields 0.
        g_opened = true;
        g_gbk = iconv_open("UTF-32LE", "GBK");
    }
    if (g_gbk == reinterpret_cast<iconv_t>(-1)) return 0;
    // Returns the converter to its initial state, so a pair that failed earlier can't affect this
    // one.
    iconv(g_gbk, nullptr, nullptr, nullptr, nullptr);
    char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    unsigned char out[8] = {};
    char* inPtr = in;
    char* outPtr = reinterpret_cast<char*>(out);
    size_t inLeft = 2, outLeft = sizeof out;
    // Only a pair that is wholly consumed and yields exactly one four-byte code point counts.
    if (iconv(g_gbk, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0 ||
        sizeof out - outLeft != 4)
        return 0;
    // The output is little-endian: the pair D6 D0 gives 2D 4E 00 00, which is U+4E2D.
    return out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<unsigned>(out[3]) << 24);
}

}  // namespace

void AppendUtf8(std::string& out, unsigned cp)
{
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // Three bytes carry 4, 6 and 6 bits: U+4E2D becomes E4 B8 AD.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool IsValidUtf8(const std::string& bytes)
{
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        int more;
        unsigned cp;
        // C0 and C1 could only begin overlong forms, so they fall through to the refusal, as do
        // stray continuation bytes and F5 upwards.
        if (b >= 0xC2 && b <= 0xDF) {
            more = 1;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            more = 2;
            cp = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            more = 3;
            cp = b & 0x07;
        } else {
            return false;
        }
        if (n - i - 1 < static_cast<size_t>(more)) return false;
        for (int k = 1; k <= more; ++k) {
            const unsigned char c = static_cast<unsigned char>(bytes[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // The lead byte alone doesn't settle the range: E0 80 80 decodes to 0, an overlong form,
        // and F4 90 80 80 to 0x110000, past the last code point.
        if ((more == 2 && cp < 0x800) || (more == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += 1 + more;
    }
    return true;
}

std::string StoredTextToUtf8(const std::string& stored)
{
    if (IsValidUtf8(stored)) return stored;
    std::string out;
    // A two-byte GBK character usually takes three bytes in UTF-8, hence half as much again.
    out.reserve(stored.size() * 3 / 2 + 4);
    const size_t n = stored.size();
    for (size_t i = 0; i < n; ++i) {
        const unsigned char b = static_cast<unsigned char>(stored[i]);
        if (b > 0x80 && i + 1 < n) {
            const unsigned char next = static_cast<unsigned char>(stored[i + 1]);
            if (unsigned cp = GbkPairToCodePoint(b, next)) {
                AppendUtf8(out, cp);
            } else {
                // With no character for the pair, both bytes are kept by value: FF 41 becomes
                // U+00FF and then A.
                AppendUtf8(out, b);
                AppendUtf8(out, next);
            }
            // Skips the second byte of the pair; the loop's own step skips the first.
            ++i;
            continue;
        }
        AppendUtf8(out, b);
    }
    return out;
}
