#pragma once

// What the player shows: the unpacked frames, the closing picture and the settings, and the
// drawing of whatever the display index says (a frame, the growing closing picture, or the
// complete closing picture with its text) with the window shape that goes with it.

#include "platform/DC.h"
#include "platform/Rgn.h"
#include "player/PackageData.h"

#include <functional>
#include <string>
#include <vector>

class CPackageImages {
public:
    // Unpacks the frames; a closing picture only when the settings ask for one. False (with a
    // reason) when the frames are damaged; a damaged closing picture only turns the closing off.
    bool LoadPackage(const std::uint8_t* frames, std::size_t framesSize, const std::uint8_t* closing,
                     std::size_t closingSize, const std::uint8_t* settings, std::size_t settingsSize,
                     std::string& error);

    int GetWidth() const { return m_frames.width; }
    int GetHeight() const { return m_frames.height; }
    int GetFrameCount() const { return static_cast<int>(m_frames.frames.size()); }
    int GetFrameDelay(int index) const { return m_frames.frames[static_cast<std::size_t>(index)].Delay(); }
    bool HasClosing() const { return m_settings.closing != 0 && !m_closing.frames.empty(); }
    int GetClosingPictureWidth() const { return m_closing.width; }
    int GetClosingPictureHeight() const { return m_closing.height; }
    const PackageSettings& GetSettings() const { return m_settings; }
    PackageSettings& Settings() { return m_settings; }

    // Draws what the display index says on the device context; the window gets the closing
    // picture's shape through setRegion.
    void PaintPackage(CDC* dc, const std::function<void(HRGN)>& setRegion);

    int displayIndex = 0;    // a frame; -1 the closing picture growing; -2 complete with text
    int closingWidth = 0;    // the current size of the growing closing window
    int closingHeight = 0;
    bool lastRegionEmpty = false;  // the last closing shape had no pixel

private:
    PackageFrames m_frames;
    PackageFrames m_closing;
    PackageSettings m_settings;
};

// Draws one unpacked frame at (0, 0), 1:1 or stretched to the target size.
void DrawPackageFrame(CDC* dc, const PackageFrame& frame, int sourceWidth, int sourceHeight, bool stretch,
                      int targetWidth, int targetHeight);

// The window region for the closing picture at the target size (with the text when asked);
// null when no pixel buffer could be had.
HRGN RenderClosingPicture(CDC* dc, const PackageFrame& picture, int sourceWidth, int sourceHeight,
                          int targetWidth, int targetHeight, const PackageSettings* settings, bool withText);

// The rectangles of the pixels that differ from the colour (include) or equal it, row by row from
// the top row; pixels are bottom-up rows of 24 or 32 bits. The colour's top byte is not read.
std::vector<RECT> RegionRectsFromBitmap(const BITMAPINFOHEADER& header, const BYTE* pixels, COLORREF color,
                                        bool include);
// The same as a region, built in batches of 2000 rectangles united one batch at a time.
HRGN BuildRegionFromBitmap(const BITMAPINFOHEADER& header, const BYTE* pixels, COLORREF color, bool include);

// The start of the line after the first CR LF, or null when the text ends at that CR.
const char* NextTextLine(const char* text);

// The closing text keeps this margin from the picture's left edge, as from its top: the balloon
// the text is written in has its outline on that edge, and text drawn from x = 0 would run on it.
constexpr int kClosingTextMargin = 10;

// Where the closing text's lines go: the first at (10, 10), each next one lower by the height of
// its predecessor (measured with its CR LF, as the width function is given it).
struct ClosingTextLine {
    int x = kClosingTextMargin;
    int y = 0;
    std::string text;
};
std::vector<ClosingTextLine> LayoutClosingText(const std::string& text,
                                               const std::function<int(const std::string&)>& lineHeight);
// Draws the closing text on the device context.
void DrawClosingText(CDC* dc, const PackageSettings& settings);
// The font the settings describe; the caller deletes it.
LOGFONT PackageLogFont(const PackageSettings& settings);
