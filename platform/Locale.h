#pragma once

// The system's default language, as a Windows language id (primary language in the low 10 bits).

#include "platform/WinTypes.h"

constexpr WORD LANG_CHINESE = 0x04;
constexpr WORD LANG_ENGLISH = 0x09;
constexpr WORD PRIMARYLANGID(WORD lang) { return static_cast<WORD>(lang & 0x3FF); }

WORD GetSystemDefaultLangID();
