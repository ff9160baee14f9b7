/*
 * Holds a package's frames, closing picture and settings, and paints what the display index
 * selects. LoadPackage fills that state; PaintPackage then draws a frame 1:1 or, for a negative
 * index, renders the closing picture off screen to get the window's region and draws it again on
 * the window. The region is made from the off-screen pixels by way of one-row rectangles. Both
 * renderings go through DrawPackageFrame and DrawClosingText, which keeps the shape in step with
 * the visible picture.
 */
#include "player/PackageImages.h"

#include "platform/Bitmap.h"
#include "platform/Font.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

bool CPackageImages::LoadPackage(const std::uint8_t* frames, std::size_t framesSize, const std::uint8_t* closing,
                                 std::size_t closingSize, const std::uint8_t* settings, std::size_t settingsSize,
                                 std::string& error)
{
    if (!settings) {
        error = "the package has no settings";
        return false;
    }
    // Parsed first, because the closing flag decides below whether the closing picture is unpacked
    // at all.
    if (!ParseAnimAttrib(settings, settingsSize, m_settings, error)) return false;
    if (!frames) {
        error = "the package has no frames";
        return false;
    }
    // When this fails, the new settings are already in place and m_frames is empty, so a false
    // return does not preserve the package loaded before.
    if (!DecompressFrames(frames, framesSize, m_frames, error)) return false;
    m_closing = PackageFrames{};
    if (closing && m_settings.closing) {
        std::string closingError;
        if (!DecompressFrames(closing, closingSize, m_closing, closingError)) {
            std::fprintf(stderr, "vexaplay: the closing picture is damaged (%s); playing without it\n",
                         closingError.c_str());
            m_closing = PackageFrames{};
        }
    }
    // Clears the flag as well, so that code reading the settings directly gets the same answer as
    // HasClosing().
    if (m_closing.frames.empty()) m_settings.closing = 0;
    displayIndex = 0;
    return true;
}

void CPackageImages::PaintPackage(CDC* dc, const std::function<void(HRGN)>& setRegion)
{
    // An index at or past the frame count paints nothing.
    if (displayIndex >= 0) {
        if (displayIndex < GetFrameCount())
            DrawPackageFrame(dc, m_frames.frames[static_cast<std::size_t>(displayIndex)], m_frames.width,
                             m_frames.height, false, m_frames.width, m_frames.height);
        return;
    }
    if (!HasClosing() || closingWidth <= 0 || closingHeight <= 0) return;
    const PackageFrame& picture = m_closing.frames[0];
    const bool withText = displayIndex == -2;
    HRGN region = RenderClosingPicture(dc, picture, m_closing.width, m_closing.height, closingWidth, closingHeight,
                                       &m_settings, withText);
    // Without a region, lastRegionEmpty keeps the value from the previous closing paint.
    if (region) {
        RECT box{};
        lastRegionEmpty = CRgn::FromHandle(region)->GetRgnBox(&box) == NULLREGION;
    }
    // The handle is not deleted here, so setRegion has to take it over. It may be null, when the
    // pixel buffer could not be allocated.
    if (setRegion) setRegion(region);
    DrawPackageFrame(dc, picture, m_closing.width, m_closing.height, true, closingWidth, closingHeight);
    if (withText) DrawClosingText(dc, m_settings);
}

void DrawPackageFrame(CDC* dc, const PackageFrame& frame, int sourceWidth, int sourceHeight, bool stretch,
                      int targetWidth, int targetHeight)
{
    BITMAPINFO256 info{};
    BITMAPINFOHEADER& h = info.bmiHeader;
    h.biSize = 40;
    h.biWidth = sourceWidth;
    // A positive height declares bottom-up rows, the order in which the block stores them.
    h.biHeight = sourceHeight;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(frame.BitsPerPixel());
    h.biCompression = BI_RGB;
    h.biSizeImage = 0;
    h.biClrUsed = static_cast<DWORD>(frame.ColorCount());
    h.biClrImportant = 0;
    const std::uint8_t* palette = frame.Palette();
    // Relies on DecompressFrames having admitted no colour count other than 2, 16 or 256.
    for (int i = 0; i < frame.ColorCount(); ++i) {
        info.bmiColors[i].rgbBlue = palette[4 * i];
        info.bmiColors[i].rgbGreen = palette[4 * i + 1];
        info.bmiColors[i].rgbRed = palette[4 * i + 2];
        info.bmiColors[i].rgbReserved = 0;
    }
    // The display is true-colour here, so no logical palette needs realising first.
    dc->SetStretchBltMode(COLORONCOLOR);
    const auto* bmi = reinterpret_cast<const BITMAPINFO*>(&info);
    if (stretch)
        StretchDIBits(dc->GetSafeHdc(), 0, 0, targetWidth, targetHeight, 0, 0, sourceWidth, sourceHeight,
                      frame.Rows(), bmi, DIB_RGB_COLORS, SRCCOPY);
    else
        SetDIBitsToDevice(dc->GetSafeHdc(), 0, 0, static_cast<DWORD>(sourceWidth), static_cast<DWORD>(sourceHeight),
                          0, 0, 0, static_cast<UINT>(sourceHeight), frame.Rows(), bmi, DIB_RGB_COLORS);
}

HRGN RenderClosingPicture(CDC* dc, const PackageFrame& picture, int sourceWidth, int sourceHeight,
                          int targetWidth, int targetHeight, const PackageSettings* settings, bool withText)
{
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(dc, targetWidth, targetHeight);
    CBitmap* previous = memory.SelectObject(&bitmap);
    // COLORONCOLOR, set inside this call, drops or repeats pixels instead of blending them.
    // Blended edge colours would no longer equal the transparent colour and would end up in the
    // window's shape.
    DrawPackageFrame(&memory, picture, sourceWidth, sourceHeight, true, targetWidth, targetHeight);
    // The text is drawn before the pixels are read, so letters lying over the transparent colour
    // become part of the shape too.
    if (withText && settings) DrawClosingText(&memory, *settings);

    BITMAPINFO256 info{};
    BITMAPINFOHEADER& h = info.bmiHeader;
    h.biSize = 40;
    h.biWidth = targetWidth;
    h.biHeight = targetHeight;
    h.biPlanes = 1;
    h.biBitCount = 32;
    h.biCompression = BI_RGB;
    // Rows of 32-bit pixels need no padding: 100 by 50 pixels take 20000 bytes.
    const std::size_t bytes = static_cast<std::size_t>(targetWidth) * static_cast<std::size_t>(targetHeight) * 4;
    std::unique_ptr<BYTE[]> pixels(new (std::nothrow) BYTE[bytes]());
    HRGN region = nullptr;
    if (!pixels) {
        std::fprintf(stderr, "VirtualAlloc Failed\n");
    } else {
        // GetDIBits requires a bitmap that is not selected into a device context, so the old one
        // goes back first.
        memory.SelectObject(previous);
        GetDIBits(memory.GetSafeHdc(), static_cast<HBITMAP>(bitmap), 0, static_cast<UINT>(targetHeight),
                  pixels.get(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
        region = BuildRegionFromBitmap(h, pixels.get(), settings ? settings->transColor : 0, true);
        // Marks the bitmap as already deselected; the line after the branches then acts just when
        // the allocation failed.
        previous = nullptr;
    }
    if (previous) memory.SelectObject(previous);
    return region;
}

// Scans each row for runs of matching pixels and emits one rectangle, one pixel high, per run.
// With include set, a row of six whose pixels 0 and 4 have the colour gives x from 1 to 4 and from
// 5 to 6, right edges exclusive.
std::vector<RECT> RegionRectsFromBitmap(const BITMAPINFOHEADER& header, const BYTE* pixels, COLORREF color,
                                        bool include)
{
    std::vector<RECT> rects;
    const int bytesPerPixel = header.biBitCount / 8;
    const int width = header.biWidth;
    const int height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    if (!pixels || width <= 0 || height <= 0) return rects;
    // Rows are padded to 4 bytes: 5 pixels of 24 bits are 15 bytes and take 16.
    const std::size_t row = ((static_cast<std::size_t>(width) * bytesPerPixel) + 3) & ~static_cast<std::size_t>(3);
    // At other depths no pixel counts as equal, so include yields full rows and its opposite
    // yields nothing.
    const bool comparable = bytesPerPixel == 3 || bytesPerPixel == 4;
    const BYTE red = GetRValue(color), green = GetGValue(color), blue = GetBValue(color);
    auto inRegion = [&](const BYTE* p) {
        const bool equal = comparable && p[0] == blue && p[1] == green && p[2] == red;
        return include ? !equal : equal;
    };
    for (int y = 0; y < height; ++y) {
        // The top row is the last one in memory.
        const int memoryRow = header.biHeight > 0 ? height - 1 - y : y;
        const BYTE* line = pixels + static_cast<std::size_t>(memoryRow) * row;
        int x = 0;
        while (x < width) {
            const int x0 = x;
            while (x < width && inRegion(line + static_cast<std::size_t>(x) * bytesPerPixel)) ++x;
            if (x > x0) rects.push_back(RECT{x0, y, x, y + 1});
            ++x;  // past the pixel that ended the run
        }
    }
    return rects;
}

HRGN BuildRegionFromBitmap(const BITMAPINFOHEADER& header, const BYTE* pixels, COLORREF color, bool include)
{
    const std::vector<RECT> rects = RegionRectsFromBitmap(header, pixels, color, include);
    constexpr std::size_t kBatch = 2000;
    auto* result = new CRgn;
    // Starting from an empty region means that a bitmap with no matching pixel gives an empty
    // region, not null; PaintPackage tells the two apart.
    result->CreateRectRgn(0, 0, 0, 0);
    // With 4500 rectangles the batches are 0 to 2000, 2000 to 4000 and 4000 to 4500.
    for (std::size_t start = 0; start < rects.size(); start += kBatch) {
        const std::size_t end = std::min(rects.size(), start + kBatch);
        CRgn batch;
        batch.CreateFromRects(std::vector<RECT>(rects.begin() + static_cast<std::ptrdiff_t>(start),
                                                rects.begin() + static_cast<std::ptrdiff_t>(end)));
        result->CombineRgn(result, &batch, RGN_OR);
    }
    // Detaching keeps the delete below from destroying the region; the caller now owns the handle.
    HRGN handle = static_cast<HRGN>(result->Detach());
    delete result;
    return handle;
}

const char* NextTextLine(const char* text)
{
    const char* cr = std::strchr(text, '\r');
    if (!cr) return nullptr;
    // Testing cr[1] first keeps cr[2] from being read past the terminator. A CR LF at the very end
    // starts no further line.
    if (cr[1] == '\0' || cr[2] == '\0') return nullptr;
    return cr + 2;
}

// Walks the text line by line and adds up the measured heights. If every piece measures 16, "A",
// an empty line and "B" land at y = 10, 26 and 42; an empty text gives no lines.
std::vector<ClosingTextLine> LayoutClosingText(const std::string& text,
                                               const std::function<int(const std::string&)>& lineHeight)
{
    std::vector<ClosingTextLine> lines;
    int y = kClosingTextMargin;
    const char* line = text.c_str();
    while (line && *line) {
        const char* next = NextTextLine(line);
        // The measured piece keeps its CR LF; the drawn piece does not.
        const std::string measured = next ? std::string(line, next) : std::string(line);
        std::string drawn = measured.substr(0, measured.find('\r'));
        lines.push_back({kClosingTextMargin, y, drawn});
        y += lineHeight(measured);
        line = next;
    }
    return lines;
}

LOGFONT PackageLogFont(const PackageSettings& settings)
{
    LOGFONT lf{};
    // Cuts a name too long for the field and still terminates it.
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", settings.faceName.c_str());
    lf.lfHeight = settings.fontHeight;
    lf.lfWidth = settings.fontWidth;
    lf.lfEscapement = 0;
    lf.lfOrientation = 0;
    lf.lfWeight = settings.bold ? 900 : 500;
    lf.lfItalic = static_cast<BYTE>(settings.italic);
    lf.lfUnderline = 0;
    lf.lfStrikeOut = 0;
    lf.lfCharSet = 1;
    lf.lfOutPrecision = 8;
    lf.lfClipPrecision = 0;
    lf.lfQuality = 4;
    lf.lfPitchAndFamily = 0;
    return lf;
}

void DrawClosingText(CDC* dc, const PackageSettings& settings)
{
    CFont font;
    const LOGFONT lf = PackageLogFont(settings);
    font.CreateFontIndirect(&lf);
    // Selected before the layout runs, because GetTextExtent measures with the context's current
    // font.
    CFont* previous = dc->SelectObject(&font);
    // An opaque background would fill a box behind each line, and in the off-screen rendering that
    // box would join the window's shape.
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(settings.textColor & 0xFFFFFF);
    for (const ClosingTextLine& line :
         LayoutClosingText(settings.text, [&](const std::string& piece) { return static_cast<int>(dc->GetTextExtent(piece).cy); })) {
        // Empty lines are skipped here, but the layout has already counted their height.
        if (!line.text.empty()) dc->TextOut(line.x, line.y, line.text);
    }
    // The font must leave the context before the CFont is destroyed at the end of the function.
    dc->SelectObject(previous);
}
