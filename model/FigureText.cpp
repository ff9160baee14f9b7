/*
 * Keeps the contours of a figure text in m_outlines and derives the shape set from them. Setting,
 * loading and blending outlines all end in RebuildShape, which replaces the shape set, marks the
 * object for rebuilding and sets up the handles again, so the shape never lags behind the points.
 */
#include "model/FigureText.h"

#include "platform/Archive.h"
#include "platform/Exceptions.h"

CFigureText::CFigureText()
{
    m_outline = std::make_unique<CShapeSet>();
    m_typeName = "Figure Text";
}

CFigureText::~CFigureText() = default;

int CFigureText::OnAfterLoad()
{
    if (!m_outline) return 0;
    GetTimeLineItem();
    m_rebuild = 1;
    return 1;
}

void CFigureText::RebuildShape()
{
    m_outline = std::make_unique<CShapeSet>();
    m_outline->BuildFromContours(m_outlines);
    m_rebuild = 1;
    if (m_handles) m_handles->SetupFigureTextEditor();
}

void CFigureText::SetOutlines(const COutlineList& list)
{
    m_typeName = "Figure Text";
    // The list is emptied before the copying starts, so the argument must not be this object's own
    // m_outlines.
    m_outlines.SetSize(0);
    for (const COutlineArray& outline : list) {
        COutlineArray copy;
        copy.Append(outline);
        m_outlines.Add(copy);
    }
    RebuildShape();
}

void CFigureText::Serialize(CArchive& ar)
{
    CGraphObj::Serialize(ar);
    if (ar.IsStoring()) {
        ar << static_cast<std::int32_t>(m_outlines.GetSize());
        for (COutlineArray& outline : m_outlines) outline.Serialize(ar);
        return;
    }
    // Every outline takes at least its point count.
    const std::size_t count = ar.ReadInt32Count(4);
    // The limit is checked before SetSize, so an oversized count allocates no outlines.
    if (count > static_cast<std::size_t>(kFigureTextMaxOutlines))
        throw CArchiveException(CArchiveException::badIndex, "too many figure text outlines");
    COutlineList read;
    read.SetSize(static_cast<int>(count));
    for (COutlineArray& outline : read) {
        outline.Serialize(ar);
        if (outline.GetSize() > kFigureTextMaxPoints)
            throw CArchiveException(CArchiveException::badIndex, "too many figure text points");
    }
    // Only outlines that all passed their checks are swapped in; after a throw the old ones
    // remain, although the shared record has already been read.
    m_outlines.Swap(read);
    RebuildShape();
}

void CFigureText::Tween(CGraphObj* a, CGraphObj* b, float t, int frame)
{
    if (!a || !b) return;
    const bool sameKind = TweenPlacement(a, b, t, frame);
    auto* fa = dynamic_cast<CFigureText*>(a);
    auto* fb = dynamic_cast<CFigureText*>(b);
    if (!sameKind || !fa || !fb) return;
    // Starts from the outlines of a. If the outline counts differ, they are used unblended.
    COutlineList result = fa->m_outlines;
    const COutlineList& B = fb->m_outlines;
    if (result.GetSize() == B.GetSize()) {
        for (int i = 0; i < result.GetSize(); ++i) {
            COutlineArray& ra = result[i];
            const COutlineArray& rb = B[i];
            // An outline whose point count differs keeps the shape it has in a, while the others
            // still blend.
            if (ra.GetSize() != rb.GetSize()) continue;
            for (int k = 0; k < ra.GetSize(); ++k) {
                CFPoint& pa = ra[k].point;
                const CFPoint& pb = rb[k].point;
                // With t = 0.25, an x going from 10 to 20 becomes 7.5 + 5 = 12.5. Equal points are
                // skipped, which keeps their exact values free of rounding.
                if (!pa.Equals(pb)) pa = CFPoint(pa.x * (1.0f - t) + pb.x * t, pa.y * (1.0f - t) + pb.y * t);
            }
        }
    }
    SetOutlines(result);
    CGraphBase::Tween(*a, *b, t, 0);
}

void CFigureText::GetFigureOutlines(COutlineList& outlines) const
{
    GetOutlines(outlines);
}

void CFigureText::SetFigureOutlines(const COutlineList& outlines)
{
    SetOutlines(outlines);
}
