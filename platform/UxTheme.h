#pragma once

// Themed drawing of the program's own controls, through the desktop's widget style.
//
// Nothing is loaded by name: the six calls are answered by the application's QStyle. A theme
// opens for "BUTTON" when the style can draw push-button bevels. With the fallback switch on
// (tests, or a platform without a usable style) every call returns the result a missing theme
// gives: no theme, E_FAIL or false, and nothing is drawn.

#include "platform/WinUser.h"

using HRESULT = LONG;
constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);

struct HTHEME__;
using HTHEME = HTHEME__*;

// Parts and states of the "BUTTON" class.
constexpr int BP_PUSHBUTTON = 1;
constexpr int PBS_NORMAL = 1;
constexpr int PBS_HOT = 2;
constexpr int PBS_PRESSED = 3;
constexpr int PBS_DISABLED = 4;
constexpr int PBS_DEFAULTED = 5;

class CUxTheme {
public:
    HTHEME OpenThemeData(HWND hwnd, const wchar_t* classList);
    HRESULT CloseThemeData(HTHEME theme);
    HRESULT DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip);
    HRESULT GetThemeBackgroundContentRect(HTHEME theme, HDC dc, int part, int state, const RECT* bounding, RECT* content);
    BOOL IsThemeBackgroundPartiallyTransparent(HTHEME theme, int part, int state);
    HRESULT DrawThemeParentBackground(HWND hwnd, HDC dc, const RECT* rect);

    // Every call answers as if no theme existed while the switch is on.
    static void SetFallback(bool on);
    static bool IsFallback();
};

// The program's one wrapper, alive for the whole run.
CUxTheme& GetUxTheme();
