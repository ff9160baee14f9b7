#include "model/Curver.h"

#include "geometry/BezierPath.h"
#include "model/BrushDecoration.h"
#include "model/DecorationSet.h"
#include "paint/PaintBrush.h"

namespace {
const CPaintBrush* (*g_paintToolBrush)() = nullptr;
}

void SetPaintToolBrushSource(const CPaintBrush* (*source)())
{
    g_paintToolBrush = source;
}

const CPaintBrush& GetPaintToolBrush()
{
    static const CPaintBrush defaults;
    const CPaintBrush* brush = g_paintToolBrush ? g_paintToolBrush() : nullptr;
    return brush ? *brush : defaults;
}

CCurver::CCurver()
{
    m_outline = std::make_unique<CShapeSet>();
    m_typeName = "Curver";
}

CCurver::CCurver(const CBezierPath& path, int width, const CPaintBrush* brush) : CCurver()
{
    m_outline->AddPath(path, path.IsClosed());
    m_typeName = "Curver";
    if (GetOutlineMode() == 0) {
        m_strokeWidth = width;
        m_decorations->DeleteAll();
        auto stroke = std::make_unique<CBrushDecoration>();
        stroke->brush = brush ? *brush : GetPaintToolBrush();
        stroke->brush.width = static_cast<float>(m_strokeWidth);
        m_decorations->Add(std::move(stroke));
    }
}

CCurver::~CCurver() = default;

int CCurver::OnAfterLoad()
{
    if (!m_outline) return 0;
    GetTimeLineItem();
    m_rebuild = 1;
    return 1;
}

void CCurver::CenterOrigin()
{
    if (!m_outline) return;
    const RECT b = m_outline->GetBounds();
    const int cx = (b.left + b.right) / 2;
    const int cy = (b.top + b.bottom) / 2;
    m_outline->Offset(static_cast<float>(-cx), static_cast<float>(-cy));
    m_transform.position = CFPoint(static_cast<float>(cx), static_cast<float>(cy));
    m_transform.anchor = CFPoint(0.0f, 0.0f);
}

int CCurver::GetOutlineMode() const
{
    if (!m_outline || m_outline->GetOutlineCount() == 0) return 0;
    return m_outline->GetOutline(0).closed;
}

void CCurver::SetOutlineMode(int mode)
{
    if (m_outline && m_outline->GetOutlineCount() > 0) m_outline->GetOutline(0).closed = mode;
}

void CCurver::SetOutline(const CBezierPath& path)
{
    if (!m_outline) return;
    m_outline->Clear();
    m_outline->AddPath(path, 1);
}

void CCurver::ReplaceOutline(const CBezierPath& path)
{
    auto set = std::make_unique<CShapeSet>();
    set->AddPath(path, path.IsClosed());
    m_outline = std::move(set);
}
