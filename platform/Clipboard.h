#pragma once

// The clipboard: registered formats by name (one MIME type each, so the program's own data
// passes between its windows and its instances), text and bitmaps. Memory blocks handed over
// are HGLOBALs, as the program's copy and paste code expects.

#include "platform/Bitmap.h"
#include "platform/WinUser.h"

#include <string>
#include <vector>

struct HGLOBAL__;
using HGLOBAL = HGLOBAL__*;
using HANDLE = void*;

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes);
void* GlobalLock(HGLOBAL memory);
BOOL GlobalUnlock(HGLOBAL memory);
std::size_t GlobalSize(HGLOBAL memory);
HGLOBAL GlobalFree(HGLOBAL memory);

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_BITMAP = 2;
constexpr UINT CF_DIB = 8;
constexpr UINT CF_UNICODETEXT = 13;

// A number for the format name (the same name, the same number, without regard to case).
UINT RegisterClipboardFormat(const char* name);
// The MIME type that carries a registered format.
std::string ClipboardFormatMimeType(UINT format);

BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
// Takes ownership of the memory (CF_BITMAP: of the bitmap handle). CF_TEXT is UTF-8 text,
// CF_DIB a BITMAPINFOHEADER followed by the rows.
HANDLE SetClipboardData(UINT format, HANDLE data);
// Memory the clipboard keeps until it changes (do not free it).
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);

// The same, without handles.
bool SetClipboardBytes(UINT format, const std::vector<BYTE>& bytes);
bool GetClipboardBytes(UINT format, std::vector<BYTE>& bytes);
bool SetClipboardText(const std::string& text);
std::string GetClipboardText();
// A 32-bit bitmap copied to and from the clipboard (as an image other programs read too).
bool SetClipboardBitmap(const CBitmap& bitmap);
bool GetClipboardBitmap(CBitmap& bitmap);
