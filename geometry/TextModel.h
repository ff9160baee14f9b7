#pragma once

// A text style laid out as vector outlines: one glyph per character read from the font's
// TrueType outline, in lines with spacing and alignment, optionally turned into vertical columns
// and optionally arranged on a circle or along a Bezier path. After a build the model's own
// outline list holds copies of every glyph outline, so it serves as a Text object's shape set.

#include "geometry/OutlineList.h"
#include "geometry/ShapeSet.h"
#include "geometry/TextLine.h"
#include "geometry/TextStyle.h"

#include <memory>
#include <vector>

class CTextModel : public CShapeSet {
public:
    CTextModel() = default;
    ~CTextModel() override;

    void SetStyle(const CTextStyle& style) { m_style = style; }
    const CTextStyle& GetStyle() const { return m_style; }
    // Lines, glyphs, the model's outlines and bounds anew from the style. Returns 1.
    int Build();
    int Rebuild() override { return Build(); }
    // Moves the model's outlines and every glyph with them.
    void Offset(float dx, float dy) override;

    int GetLineCount() const { return static_cast<int>(m_lines.size()); }
    // The most glyphs in one line.
    int GetMaxLineLength() const;
    int GetMaxLineWidth() const { return m_maxLineWidth; }
    CTextLine& GetLine(int i) { return *m_lines[static_cast<std::size_t>(i)]; }
    // One point list per raw glyph contour, line by line and glyph by glyph: the glyph contours
    // without the vertical quarter turn of the model.
    void ExportOutlines(COutlineList& list) const;

    // The characters of the style's text: code points of its UTF-8, or in symbol mode one code
    // per byte.
    static std::vector<unsigned> DecodeText(const CTextStyle& style);

private:
    void BreakIntoLines();
    void BuildLine(const std::vector<unsigned>& codes, const GlyphFontSpec* font);
    void StackLines();
    void ArrangeOnCircle();
    void ArrangeOnPath();
    void BendAlongCurve();
    void CollectGlyphOutlines();
    std::vector<CGlyphShape*> AllGlyphs();

    CTextStyle m_style;
    std::vector<std::unique_ptr<CTextLine>> m_lines;
    int m_maxLineWidth = 0;
};
