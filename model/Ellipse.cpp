/*
 * Turns a size and two angles into a closed outline. BuildPath and Tween both go through
 * BuildOutline, which replaces the whole outline, so the fields are the source and the curve is
 * derived from them.
 */
#include "model/Ellipse.h"

#include "geometry/BezierPath.h"
#include "geometry/FileVersion.h"
#include "model/TweenValues.h"
#include "paint/ArcApproximator.h"
#include "platform/Archive.h"

CEllipse::CEllipse()
{
    m_typeName = "Elipse";
}

void CEllipse::BuildOutline(int w, int h, float start, float end)
{
    CBezierPath path;
    path.SetClosed(1);
    // Both angles are mirrored, so a start of 90 is passed as 270 and the default 0 to 360 as 360
    // to 0.
    BuildEllipsePath(RECT{0, 0, w, h}, 360.0f - start, fan, 360.0f - end, path);
    ReplaceOutline(path);
}

void CEllipse::BuildPath(const RECT* rect)
{
    if (rect) {
        width = rect->right - rect->left;
        height = rect->bottom - rect->top;
    }
    int w = width, h = height;
    // A circle of width 100 and height 51 is built 75 by 75, the half dropped; width and height
    // keep their values.
    if (circle) w = h = (width + height) / 2;
    BuildOutline(w, h, startAngle, endAngle);
    if (rect) GetTimeLineItem();
    m_rebuild = 1;
}

void CEllipse::SetPosition(const CFPoint& point)
{
    m_transform.position = point;
    m_transform.anchor = CFPoint(0.0f, 0.0f);
}

void CEllipse::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << startAngle << endAngle << fan << width << height << circle;
    } else {
        float start, end;
        std::int32_t f, w, h, c = circle;
        ar >> start >> end >> f >> w >> h;
        // Records older than build 62 have no circle word, so c keeps the current flag.
        if (GetFileBuild() >= kEllipseCircleBuild) ar >> c;
        startAngle = start;
        endAngle = end;
        fan = f;
        width = w;
        height = h;
        circle = c;
    }
    CGraphObj::Serialize(ar);
}

void CEllipse::Tween(CGraphObj* a, CGraphObj* b, float t, int frame)
{
    if (!a || !b) return;
    if (!TweenPlacement(a, b, t, frame)) return;
    auto* ea = dynamic_cast<CEllipse*>(a);
    auto* eb = dynamic_cast<CEllipse*>(b);
    if (!ea || !eb) return;
    startAngle = TweenFloat(ea->startAngle, eb->startAngle, t);
    endAngle = TweenFloat(ea->endAngle, eb->endAngle, t);
    width = TweenInt(ea->width, eb->width, t);
    height = TweenInt(ea->height, eb->height, t);
    CGraphBase::Tween(*a, *b, t, 0);
    BuildOutline(width, height, startAngle, endAngle);
}
