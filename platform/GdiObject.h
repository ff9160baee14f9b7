/*
 * Declares the object wrapper around a raw graphics handle, along with the numbers and plain
 * records that describe pens, brushes, fonts, bitmaps and colours. The wrapper frees a handle it
 * owns and merely lets go of one it borrows, such as a stock object. Handles can move between
 * wrappers through Detach and Attach. The constants are used as table indexes, bit flags or plain
 * choices depending on their group, so their values matter as much as their names.
 */
#pragma once

// The base of pens, brushes, fonts, bitmaps and regions, with the drawing constants and
// records of the graphics interface. Each object owns its handle; DeleteObject frees it early.

#include "platform/WinUser.h"

#include <string>

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
// The same index as NULL_BRUSH, so both names return one shared handle.
constexpr int HOLLOW_BRUSH = 5;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
// Built by the same branch as DEFAULT_GUI_FONT, but cached in its own slot as a separate handle.
constexpr int ANSI_VAR_FONT = 12;
// The highest stock index. GetStockObject has 20 slots, so an index of 20 or more would need a
// larger table there.
constexpr int DEFAULT_GUI_FONT = 17;

// Pen styles.
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_DASHDOT = 3;
constexpr int PS_DASHDOTDOT = 4;
constexpr int PS_NULL = 5;
constexpr int PS_INSIDEFRAME = 6;
// Keeps the low four bits, which is enough for every style above: 6 & 0xF is still 6.
constexpr int PS_STYLE_MASK = 0xF;
// Brush styles and hatches.
constexpr int BS_SOLID = 0;
constexpr int BS_NULL = 1;
constexpr int BS_HOLLOW = 1;
constexpr int BS_HATCHED = 2;
constexpr int BS_PATTERN = 3;
constexpr int HS_HORIZONTAL = 0;
constexpr int HS_VERTICAL = 1;
constexpr int HS_FDIAGONAL = 2;
constexpr int HS_BDIAGONAL = 3;
constexpr int HS_CROSS = 4;
constexpr int HS_DIAGCROSS = 5;

// Binary raster operations (SetROP2).
constexpr int R2_BLACK = 1;
// Each code minus one is a truth table with the pen as the high input bit and the destination as
// the low one. Here 2 - 1 is binary 0001, so a bit is set only where both inputs are 0.
constexpr int R2_NOTMERGEPEN = 2;
constexpr int R2_MASKNOTPEN = 3;
constexpr int R2_NOTCOPYPEN = 4;
constexpr int R2_MASKPENNOT = 5;
constexpr int R2_NOT = 6;
// 7 - 1 is binary 0110, set where pen and destination differ. Drawing the same shape twice
// therefore restores what was there.
constexpr int R2_XORPEN = 7;
constexpr int R2_NOTMASKPEN = 8;
constexpr int R2_MASKPEN = 9;
constexpr int R2_NOTXORPEN = 10;
constexpr int R2_NOP = 11;
constexpr int R2_MERGENOTPEN = 12;
constexpr int R2_COPYPEN = 13;
constexpr int R2_MERGEPENNOT = 14;
constexpr int R2_MERGEPEN = 15;
constexpr int R2_WHITE = 16;
// Ternary raster operations of the blits.
constexpr DWORD SRCCOPY = 0x00CC0020;
// Bits 16 to 23 hold the truth table of pattern, source and destination, whose own columns are F0,
// CC and AA. CC or AA gives the EE seen here.
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD SRCERASE = 0x00440328;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD NOTSRCERASE = 0x001100A6;
constexpr DWORD MERGEPAINT = 0x00BB0226;
constexpr DWORD PATCOPY = 0x00F00021;
// F0 xor AA gives 5A, so the source plays no part in this operation.
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;
constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;

// Text alignment of TextOut.
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_RIGHT = 2;
// Contains the bit of TA_RIGHT, so 6 & TA_RIGHT is not zero. Compare the masked value as a whole
// to tell centred from right-aligned.
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_BOTTOM = 8;
// Contains the bit of TA_BOTTOM in the same way: 24 is 16 + 8.
constexpr UINT TA_BASELINE = 24;
constexpr UINT TA_UPDATECP = 1;
// DrawText formats.
constexpr UINT DT_TOP = 0x0;
// Zero, like DT_TOP: these are the defaults when no other alignment bit is set and cannot be
// tested with a bitwise and.
constexpr UINT DT_LEFT = 0x0;
constexpr UINT DT_CENTER = 0x1;
constexpr UINT DT_RIGHT = 0x2;
constexpr UINT DT_VCENTER = 0x4;
constexpr UINT DT_BOTTOM = 0x8;
constexpr UINT DT_WORDBREAK = 0x10;
constexpr UINT DT_SINGLELINE = 0x20;
constexpr UINT DT_EXPANDTABS = 0x40;
constexpr UINT DT_NOCLIP = 0x100;
constexpr UINT DT_CALCRECT = 0x400;
constexpr UINT DT_NOPREFIX = 0x800;
constexpr UINT DT_END_ELLIPSIS = 0x8000;
constexpr UINT DT_PATH_ELLIPSIS = 0x4000;

// Region combination and results.
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;
constexpr int ERROR = 0;
// An empty region is a valid result with its own code, distinct from the 0 of ERROR.
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

// Font weights and record.
constexpr int FW_DONTCARE = 0;
constexpr int FW_THIN = 100;
constexpr int FW_LIGHT = 300;
constexpr int FW_NORMAL = 400;
constexpr int FW_MEDIUM = 500;
constexpr int FW_SEMIBOLD = 600;
constexpr int FW_BOLD = 700;
constexpr int FW_HEAVY = 900;
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE OUT_OUTLINE_PRECIS = 8;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE ANTIALIASED_QUALITY = 4;
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FF_DONTCARE = 0;
// A record left at its defaults asks for normal weight, no decoration and no particular face.
struct LOGFONT {
    LONG lfHeight = 0; // negative: character height in pixels; positive: cell height
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = FW_NORMAL;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = DEFAULT_CHARSET;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    // Holds up to 31 bytes of name and the ending zero. The count is in bytes, so a UTF-8 name
    // with accented letters fits fewer characters.
    char lfFaceName[32] = {};
};
struct TEXTMETRIC {
    LONG tmHeight = 0;
    LONG tmAscent = 0;
    LONG tmDescent = 0;
    LONG tmInternalLeading = 0;
    LONG tmExternalLeading = 0;
    LONG tmAveCharWidth = 0;
    LONG tmMaxCharWidth = 0;
    LONG tmWeight = 0;
};

// Device-independent bitmaps.
constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_BITFIELDS = 3;
constexpr UINT DIB_RGB_COLORS = 0;
// The field order and sizes form the binary layout of a DIB header: nine 4-byte fields and two
// 2-byte ones add up to the 40 in biSize. Adding or reordering a field breaks that match.
struct BITMAPINFOHEADER {
    DWORD biSize = 40;
    LONG biWidth = 0;
    LONG biHeight = 0; // positive: rows bottom-up; negative: top-down
    WORD biPlanes = 1;
    WORD biBitCount = 32;
    DWORD biCompression = BI_RGB;
    DWORD biSizeImage = 0;
    LONG biXPelsPerMeter = 0;
    LONG biYPelsPerMeter = 0;
    DWORD biClrUsed = 0;
    DWORD biClrImportant = 0;
};
// Blue comes first in memory, whereas a COLORREF keeps red in its lowest byte, so the two cannot
// be copied into each other directly.
struct RGBQUAD {
    BYTE rgbBlue = 0;
    BYTE rgbGreen = 0;
    BYTE rgbRed = 0;
    BYTE rgbReserved = 0;
};
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    // Has room for a single entry. An 8-bit image with a full palette needs BITMAPINFO256 instead.
    RGBQUAD bmiColors[1];
};
// A palette-carrying header for 8-bit DIBs.
struct BITMAPINFO256 {
    // The header comes first, as in BITMAPINFO, so the colours start at the same offset of 40
    // bytes. With 256 entries of 4 bytes the record takes 1064 bytes.
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[256];
};
struct BITMAP {
    LONG bmType = 0;
    LONG bmWidth = 0;
    LONG bmHeight = 0;
    LONG bmWidthBytes = 0;
    WORD bmPlanes = 1;
    WORD bmBitsPixel = 32;
    void* bmBits = nullptr;
};
// Bytes in one row of a DIB: rows are padded to 4 bytes.
constexpr LONG DibRowBytes(LONG width, int bitCount) { return ((width * bitCount + 31) / 32) * 4; }

// System colours (from the desktop's palette).
constexpr int COLOR_SCROLLBAR = 0;
constexpr int COLOR_BACKGROUND = 1;
constexpr int COLOR_ACTIVECAPTION = 2;
constexpr int COLOR_INACTIVECAPTION = 3;
constexpr int COLOR_MENU = 4;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWFRAME = 6;
constexpr int COLOR_MENUTEXT = 7;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_CAPTIONTEXT = 9;
constexpr int COLOR_APPWORKSPACE = 12;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
// An alias of COLOR_BTNFACE. In a switch only one of the two names can be a case label, because
// equal values would clash.
constexpr int COLOR_3DFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_3DSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_3DHILIGHT = 20;
constexpr int COLOR_3DDKSHADOW = 21;
constexpr int COLOR_3DLIGHT = 22;
constexpr int COLOR_INFOTEXT = 23;
// The highest index here. GetSysColorBrush caches 32 slots, so new indexes must stay below that or
// its table must grow.
constexpr int COLOR_INFOBK = 24;
COLORREF GetSysColor(int index);
// The brush is shared and marked as stock, so callers do not free it, and deleting it by handle
// returns FALSE.
HBRUSH GetSysColorBrush(int index);

// Stored in every handle and compared before a downcast, so asking for a pen with a brush handle
// yields null instead of a wrongly typed pointer.
enum class GdiKind { Pen, Brush, Font, Bitmap, Region };

// Holds one handle or none. Whether it frees the handle depends on the owner recorded in the
// handle itself, so two wrappers may refer to one handle while just one of them deletes it.
class CGdiObject {
public:
    CGdiObject() = default;
    virtual ~CGdiObject();
    // A copy would hold the same handle without being its recorded owner, and would be left
    // pointing at freed memory once the original is gone.
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    // Setting this directly does not make the object the owner. Attach and GdiAdopt record that in
    // the handle as well.
    HGDIOBJ m_hObject = nullptr;
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    operator HGDIOBJ() const { return m_hObject; }
    BOOL DeleteObject();
    BOOL Attach(HGDIOBJ object);
    HGDIOBJ Detach();
    BOOL CreateStockObject(int index);

protected:
    // True for any borrowed handle, not just stock ones: Attach also sets it when the handle
    // already has an owner or a temporary wrapper.
    bool m_stock = false;
};

// Returns the same handle on every call for an index, or null for an unknown one.
HGDIOBJ GetStockObject(int index);
// Frees a handle directly. Returns FALSE for null and stock handles; for an owned handle the owner
// is emptied as well.
BOOL DeleteObject(HGDIOBJ object);
