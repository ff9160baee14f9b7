#pragma once

// Stored user text (captions, the text of a Text object, font faces, file paths, names) was
// written in the system's multibyte code page, GBK, by older builds and in UTF-8 by ours. The
// program works in UTF-8 throughout, so every reader of such a string passes it through here once
// it is read.

#include <string>

// Valid UTF-8 comes back unchanged. Anything else is read as the code page would: a byte above
// 0x80 that is not the last pairs with the next byte and the pair is converted from GBK; every
// other byte (and a pair GBK has no character for, byte by byte) is the character of its own
// value.
std::string StoredTextToUtf8(const std::string& stored);

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or codes past U+10FFFF).
bool IsValidUtf8(const std::string& bytes);

// Appends the UTF-8 form of code point cp (U+FFFD for a value that is not a character).
void AppendUtf8(std::string& out, unsigned cp);
