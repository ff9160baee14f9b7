#pragma once

// The text tool of the "TEXT" group: a dragged rectangle on the canvas becomes a new Text object
// in the text page's style, laid out normally, its bounds starting at the rectangle's top-left
// corner; with "Recalculate font size" on, the font is scaled so that the text fills the
// rectangle. A press of at most one unit is a click that selects instead. The flag is kept in
// the profile ("Text Tool").

#include "tools/Tool.h"

class CTextStyle;

// What the font fit needs of a text's layout and of the rectangle it should fill.
struct TextFit {
    int maxLineLength = 0;  // glyphs of the longest line
    int lineCount = 0;
    int modelWidth = 0;
    int modelHeight = 0;
    int rectWidth = 0;
    int rectHeight = 0;
};

// Scales the style's font width and height so that the laid-out text fills the rectangle, in
// integer steps, the spacing kept: along a line by the width (the height for vertical text),
// across the lines by the height. A layout whose extent is all spacing divides by 1; a size
// below 4 becomes 4.
void FitTextFont(CTextStyle& style, const TextFit& fit);
// The same for the style's own layout, measured from a text laid out with it (the style stays
// as it is when nothing can be laid out).
void FitTextFontToRect(CTextStyle& style, int rectWidth, int rectHeight);

class CTextTool : public CNamedTool {
public:
    static constexpr int kId = 305;

    CTextTool();
    ~CTextTool() override;

    void Activate() override;
    CWnd* CreateOptionsPanel() override;
    void OnOptionsChanged(CGraphObj* current) override;
    void OnLButtonDown(UINT flags, CPoint* point) override;

    int GetRecalcFontSize() const { return m_recalcFontSize; }
    void SetRecalcFontSize(int recalc) { m_recalcFontSize = recalc; }

private:
    int m_recalcFontSize;
};
