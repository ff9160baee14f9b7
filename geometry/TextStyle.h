#pragma once

// Everything that decides how a Text object's text is laid out: the text (UTF-8; in symbol mode
// one byte per character), spacing, orientation, alignment, font, symbol mode and the arrangement
// along a circle or a path with the path's nodes. A plain value, copied between the object, its
// layout model, the text page and the tools, and stored in projects, undo and clipboard records
// and the favourite text attributes.

#include "geometry/FontDesc.h"
#include "geometry/PathNode.h"

#include <cstdint>
#include <string>

class CArchive;

enum class TextOrientation : std::int32_t { Horizontal = 0, Vertical = 1 };
enum class TextAlignment : std::int32_t { Left = 0, Centre = 1, Right = 2, Justify = 3 };
enum class TextArrangeMode : std::int32_t {
    Normal = 0,
    Circle = 1,
    Curve = 2,
    TopCurve = 3,
    BottomCurve = 4,
    SymmetryCurve = 5,
    TopBottomCurve = 6,
};
constexpr std::int32_t kTextArrangeModeCount = 7;

// Files before these builds lack the symbol mode, and the arrangement fields with the nodes.
constexpr int kTextSymbolModeBuild = 7;
constexpr int kTextArrangementBuild = 22;

class CTextStyle {
public:
    std::string text = "Motion";
    float letterSpacing = 5.0f;
    float lineSpacing = 0.0f;
    std::int32_t orientation = 0;  // TextOrientation
    std::int32_t alignment = 0;    // TextAlignment
    CFontDesc font;
    std::int32_t symbolMode = 0;
    std::int32_t rotateChars = 1;
    std::int32_t reverseFlag = 0;
    std::int32_t arrangeMode = 0;  // TextArrangeMode
    CBezierNodeArray pathNodes;

    CTextStyle() = default;
    CTextStyle(const CTextStyle& other) { *this = other; }
    // Copies every field and every node; the node array keeps its own growth step.
    CTextStyle& operator=(const CTextStyle& other);

    // Always the full current layout.
    void Write(CArchive& ar) const;
    // Fields the file's build lacks keep their current values. A node count below 0 or beyond the
    // bytes left, or an arrangement mode outside 0 to 6, fails through the archive's error and
    // leaves the style as it was. Stored text and face become UTF-8 (the text only outside
    // symbol mode, where every byte is a character).
    void Read(CArchive& ar);

    TextArrangeMode GetArrangeMode() const { return static_cast<TextArrangeMode>(arrangeMode); }
};

// Characters that stay lying sideways in a vertical column: digits, Latin letters, the space,
// most ASCII brackets and the quotation marks and brackets of the Chinese character set. Every
// other character is turned upright.
bool IsSidewaysChar(unsigned codePoint);
