/*
 * Lays out a text object's glyph model from its style and renews it on loading, path editing,
 * tweening and conversion to figure text. BuildModel stores the style and asks MakeModel for a
 * model, which becomes m_outline only once its build has succeeded. Serialize handles the style
 * and the shared record but no model, so OnAfterLoad has to follow a load. Tween works on a
 * blended copy of the first object's style instead of going through BuildModel.
 */
#include "model/TextObject.h"

#include "geometry/BezierPath.h"
#include "geometry/OutlineList.h"
#include "geometry/TextModel.h"
#include "model/FigureText.h"
#include "panels/TCItem.h"
#include "platform/Archive.h"
#include "platform/MessageBox.h"
#include "tools/GraphHandles.h"

namespace {

CPathNode CornerNode(float x, float y)
{
    CPathNode n;
    n.point = n.control1 = n.control2 = CFPoint(x, y);
    n.smooth = 1;
    n.selected = 0;
    return n;
}

// A circle needs exactly three nodes, any other nonzero mode at least two: with 2 nodes a circle
// lacks its path and another arrangement does not.
bool LacksItsPath(const CTextStyle& s)
{
    const int n = s.pathNodes.GetSize();
    return (s.GetArrangeMode() == TextArrangeMode::Circle && n != 3) || (s.arrangeMode != 0 && n < 2);
}

}  // namespace

CTextObject::CTextObject()
{
    m_typeName = "Text";
}

CTextObject::~CTextObject() = default;

CTextModel* CTextObject::GetModel() const
{
    // Null both when there is no outline and when the outline is not a text model.
    return dynamic_cast<CTextModel*>(m_outline.get());
}

std::unique_ptr<CTextModel> CTextObject::MakeModel(const CTextStyle& style)
{
    auto model = std::make_unique<CTextModel>();
    model->SetStyle(style);
    if (model->Build() != 1) {
        AfxMessageBox("model Create Error");
        return nullptr;
    }
    return model;
}

void CTextObject::BuildModel(const CTextStyle& style)
{
    // Several callers pass m_style itself, so style may alias the member and change with it below;
    // from here on only m_style is used.
    m_style = style;
    // The old model goes first, so a failed build leaves the object with the new style and no
    // outline.
    m_outline.reset();
    // A style whose arrangement lacks its path is laid out normally first, then given one.
    const std::int32_t arrangeMode = m_style.arrangeMode;
    const bool lacksPath = LacksItsPath(m_style);
    if (lacksPath) m_style.arrangeMode = 0;
    std::unique_ptr<CTextModel> model = MakeModel(m_style);
    // Put back before the null test, so that the requested mode survives a failed build.
    m_style.arrangeMode = arrangeMode;
    if (!model) return;
    if (lacksPath || arrangeMode == 0) {
        const RECT b = model->GetBounds();
        // The centre is halved in integers: left 10 and right 31 give 41 / 2 = 20, a shift of -20.
        // Text that came with a usable path skips this and stays where its layout put it.
        model->Offset(static_cast<float>(-((b.left + b.right) / 2)), static_cast<float>(-((b.top + b.bottom) / 2)));
    }
    if (lacksPath) {
        // Measured again after the centring, so the default path lies around the origin. Bounds of
        // -50..50 by -20..20 give a circle the nodes (-50, 20), (0, -20) and (50, 20), and other
        // modes the line (-50, 0) to (50, 0).
        const RECT b = model->GetBounds();
        const float L = static_cast<float>(b.left), T = static_cast<float>(b.top);
        const float R = static_cast<float>(b.right), B = static_cast<float>(b.bottom);
        m_style.pathNodes.SetSize(0);
        if (m_style.GetArrangeMode() == TextArrangeMode::Circle) {
            // An arc over the text.
            m_style.pathNodes.Add(CornerNode(L, B));
            m_style.pathNodes.Add(CornerNode((L + R) * 0.5f, T));
            m_style.pathNodes.Add(CornerNode(R, B));
        } else {
            // A straight line through the middle of the text.
            m_style.pathNodes.Add(CornerNode(L, (T + B) * 0.5f));
            m_style.pathNodes.Add(CornerNode(R, (T + B) * 0.5f));
        }
        // The first model only served to measure the text; this one is laid out with the new nodes
        // and is not centred again.
        model = MakeModel(m_style);
        if (!model) return;
    }
    m_outline = std::move(model);
    SetCaption();
}

void CTextObject::SetCaption()
{
    if (CTCItem* row = GetTimeLineItemIfAny()) row->SetCaption("Text ( " + m_style.text + " )");
}

int CTextObject::OnAfterLoad()
{
    // BuildModel sets the caption only when it succeeds; setting it here first names the row even
    // if the build fails.
    GetTimeLineItem()->SetCaption("Text ( " + m_style.text + " )");
    BuildModel(m_style);
    return 1;
}

void CTextObject::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        m_style.Write(ar);
        CGraphObj::Serialize(ar);
        return;
    }
    // Read into a copy, so an exception from either read leaves m_style unchanged.
    CTextStyle read = m_style;
    read.Read(ar);
    CGraphObj::Serialize(ar);
    m_style = read;
    if (m_handles) m_handles->SetupTextEditor(1);
}

void CTextObject::SetPosition(const POINT& point)
{
    m_transform.position = CFPoint(static_cast<float>(point.x), static_cast<float>(point.y));
}

void CTextObject::SetPathFromEditor(const CBezierPath& path)
{
    CBezierNodeArray nodes;
    path.GetNodes(nodes);
    m_style.pathNodes.SetSize(nodes.GetSize());
    for (int i = 0; i < nodes.GetSize(); ++i) m_style.pathNodes[i] = nodes[i];
    BuildModel(m_style);
}

void CTextObject::GetArrangePath(CBezierPath& path, int& arrangeMode) const
{
    path.Reset();
    path.SetNodes(m_style.pathNodes);
    path.UpdateBounds();
    arrangeMode = m_style.arrangeMode;
}

void CTextObject::Tween(CGraphObj* a, CGraphObj* b, float t, int frame)
{
    if (!a || !b) return;
    // Comes before the type checks, so it runs even when one side is not a text object.
    const bool sameKind = TweenPlacement(a, b, t, frame);
    auto* ta = dynamic_cast<CTextObject*>(a);
    auto* tb = dynamic_cast<CTextObject*>(b);
    if (!sameKind || !ta || !tb) return;

    m_outline.reset();
    CTextStyle A = ta->m_style;
    const CTextStyle& B = tb->m_style;
    // Paths of different node counts cannot be paired, and then a's nodes are used for every t.
    // Otherwise an x going from 10 to 30 is 7.5 + 7.5 = 15 at t = 0.25.
    if (A.pathNodes.GetSize() == B.pathNodes.GetSize()) {
        auto blend = [t](CFPoint& pa, const CFPoint& pb) {
            if (!pa.Equals(pb)) pa = CFPoint(pa.x * (1.0f - t) + pb.x * t, pa.y * (1.0f - t) + pb.y * t);
        };
        for (int i = 0; i < A.pathNodes.GetSize(); ++i) {
            blend(A.pathNodes[i].point, B.pathNodes[i].point);
            blend(A.pathNodes[i].control1, B.pathNodes[i].control1);
            blend(A.pathNodes[i].control2, B.pathNodes[i].control2);
        }
    }
    std::unique_ptr<CTextModel> model = MakeModel(A);
    if (!model) return;
    const RECT r = model->GetBounds();
    model->Offset(static_cast<float>(-((r.left + r.right) / 2)), static_cast<float>(-((r.top + r.bottom) / 2)));
    m_outline = std::move(model);
    CGraphBase::Tween(*a, *b, t, 0);
}

std::unique_ptr<CFigureText> CTextObject::ConvertToFigureText()
{
    auto figure = std::make_unique<CFigureText>();
    figure->CopyFrom(*this);
    figure->SetTransform(m_transform);
    // Tween may have left a model of a blended style, so the model is made again from the object's
    // own style before its contours are exported.
    BuildModel(m_style);
    COutlineList outlines;
    if (CTextModel* model = GetModel()) model->ExportOutlines(outlines);
    figure->SetOutlines(outlines);
    figure->OnAfterLoad();
    return figure;
}
