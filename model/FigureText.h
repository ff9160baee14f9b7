#pragma once

// The graphic object of type "Figure Text": text turned into editable outlines. It keeps the glyph
// contours as point lists (points on the outline and quadratic control points) and rebuilds its
// shape set from them whenever they change.

#include "geometry/OutlineList.h"
#include "model/GraphObj.h"
#include "tools/GraphHandles.h"

// Figure Text records name a point by outline x 100,000 + index in 32 bits, which bounds both.
constexpr int kFigureTextMaxOutlines = 21474;
constexpr int kFigureTextMaxPoints = 100000;

class CFigureText : public CGraphObj, public CFigureTextOutlines {
public:
    CFigureText();
    ~CFigureText() override;

    // Timeline row and rebuild flag; 0 without an outline.
    int OnAfterLoad() override;
    // The shared record, then the outlines. Outline counts below 0 or above 21,474 and point
    // counts below 0, above 100,000 or beyond the bytes left fail the read.
    void Serialize(CArchive& ar) override;
    void Tween(CGraphObj* a, CGraphObj* b, float t, int frame) override;

    void GetOutlines(COutlineList& list) const { list = m_outlines; }
    // Copies of the outlines; the shape set is rebuilt from them.
    void SetOutlines(const COutlineList& list);
    const COutlineList& Outlines() const { return m_outlines; }

    void GetFigureOutlines(COutlineList& outlines) const override;
    void SetFigureOutlines(const COutlineList& outlines) override;

private:
    void RebuildShape();

    COutlineList m_outlines;
};
