#pragma once

// What the attribute panel's pages tell the panel: WM_NOTIFY codes and the records that follow
// the header. The panel applies each to the scene's current object (CAttributePanel::OnNotify).

#include "geometry/ObjectTransform.h"
#include "paint/FillStyle.h"
#include "geometry/TextStyle.h"
#include "paint/PaintBrush.h"
#include "platform/WinTypes.h"

#include <cstdint>

enum AttributeNotifyCode : UINT {
    ATTRN_DECORATIONS = 100,  // the decorations changed; no payload
    ATTRN_FILLMODE = 500,     // NMATTRINT: the fill mode word
    ATTRN_BRUSH = 501,        // NMATTRBRUSH: a brush chosen in the brush library
    ATTRN_TEXTSTYLE = 503,    // NMATTRTEXTSTYLE: the style a Text object is rebuilt from
    ATTRN_TRANSFORM = 505,    // NMATTRTRANSFORM
    ATTRN_TRANSPARENCY = 506, // NMATTRBYTE: 0 to 255
    ATTRN_FRAMERANGE = 507,   // NMATTRFRAMES
    ATTRN_FILL = 511,         // NMATTRFILL
};

struct NMATTRINT {
    NMHDR hdr;
    std::int32_t value = 0;
};

struct NMATTRBYTE {
    NMHDR hdr;
    BYTE value = 0;
};

struct NMATTRTRANSFORM {
    NMHDR hdr;
    CObjectTransform transform;
};

struct NMATTRFRAMES {
    NMHDR hdr;
    std::int32_t oldFirst = 0;
    std::int32_t oldEnd = 0;
    std::int32_t newFirst = 0;
    std::int32_t newEnd = 0;
};

struct NMATTRBRUSH {
    NMHDR hdr;
    CPaintBrush brush;
};

struct NMATTRFILL {
    NMHDR hdr;
    CFillStyle fill;
};

struct NMATTRTEXTSTYLE {
    NMHDR hdr;
    CTextStyle style;
};
