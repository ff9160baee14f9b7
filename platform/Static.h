/*
 * Wraps the "Static" control class as a thin CWnd: creation adds WS_CHILD to the caller's style,
 * and pictures are exchanged by window message.
 */
#pragma once

// Static text, frames and pictures ("Static" class).

#include "platform/ControlStyles.h"
#include "platform/Wnd.h"

constexpr UINT STM_SETIMAGE = 0x0172;
constexpr UINT STM_GETIMAGE = 0x0173;
constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT IMAGE_ICON = 1;
constexpr UINT IMAGE_CURSOR = 2;

class CStatic : public CWnd {
public:
    BOOL Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF)
    {
        return CWnd::CreateEx(0, WC_STATIC, text, style | WS_CHILD, rect, parent, id);
    }
    // The message result comes back to the caller as a bitmap handle.
    HBITMAP SetBitmap(HBITMAP bitmap) { return reinterpret_cast<HBITMAP>(SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap))); }
};
