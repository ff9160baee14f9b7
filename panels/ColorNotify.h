#pragma once

// The notifications the colour pickers, the ramp editor, the swatches and the colour and texture
// window pass to each other, and their records. Every record starts with the standard header.

#include "paint/Gradient.h"
#include "paint/TextureEffectRef.h"
#include "platform/WinUser.h"

#include <string>

constexpr UINT NM_SETPALMODE = 10;      // field to parent (mode chosen); parent to field and strip
constexpr UINT NM_CHANNELCHANGING = 21; // channel slider, while its value changes
constexpr UINT NM_CHANNELCHANGED = 22;  // channel slider, when a change ends
constexpr UINT NM_SETCOLOR = 30;        // parent to the pickers: show this colour
constexpr UINT NM_COLORTRACK = 33;      // a colour being dragged
constexpr UINT NM_COLORTRACKEND = 34;   // the drag ended
constexpr UINT NM_FILLCHANGE = 35;      // a complete change of a fill (FillNotify)
constexpr UINT NM_SETSTOPCOLOR = 41;    // parent to the ramp editor: the selected stop's colour
constexpr UINT NM_EFFECTCHANGE = 135;

// Gradient FillNotify sub-codes: what happened to the ramp.
enum RampChange { kRampStopAdded = 0, kRampStopRemoved = 1, kRampEdited = 2, kRampStopSelected = 3,
                  kRampSettingsChanged = 4, kRampReplaced = 5 };

// The fill notification the swatch, the colour and texture window and its pages exchange.
struct FillNotify {
    NMHDR hdr{};
    int type = 0;
    DWORD colour = 0;
    CGradient gradient;
    DWORD stopColour = 0;
    int stopIndex = -1;
    int subCode = 0;
    std::string imageFile;
};

// The colour records of the colour controls: the header, then the colour.
struct NMCOLORVALUE {
    NMHDR hdr{};
    DWORD colour = 0;
};

// NM_SETCOLOR {colour, keepMarker} and NM_COLORTRACK {colour, 1, 1} / NM_COLORTRACKEND {-, 0, 0}.
struct NMCOLORPICK {
    NMHDR hdr{};
    DWORD colour = 0;
    int keepMarker = 0;  // the second field: non-zero = only the fixed coordinates / only RGB
    int third = 0;
};

struct NMPALMODE {
    NMHDR hdr{};
    int mode = 0;
    DWORD colour = 0;
};

// Channel slider records: the low byte of the value and the channel (0 alpha .. 3 blue).
struct NMCHANNEL {
    NMHDR hdr{};
    BYTE value = 0;
    BYTE channel = 0;
};

struct NMEFFECTCHANGE {
    NMHDR hdr{};
    const CTextureEffectRef* effect = nullptr;
};

// 0xAARRGGBB of an HSV colour (hue in degrees, 360 counting as 0), alpha 0; the bytes are the
// components times 255, truncated.
DWORD HsvColour(float hue, float saturation, float value);
// h, s, v of the red, green and blue bytes of an ARGB colour.
void ColourToHsv(DWORD colour, float& hue, float& saturation, float& value);
