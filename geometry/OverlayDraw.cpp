/*
 * Draws editing overlays in immediate-mode OpenGL and holds a few helpers for shapes, colours,
 * bitmaps and fonts. Most drawing functions set colour and blending through GLSetColorAndBlend and
 * then emit vertices; arcs and Bezier curves are first flattened into short chords. They need a
 * current GL context and leave the colour and blend function changed. The tweening, colour
 * conversion, bitmap and font helpers do not touch GL.
 */
#include "geometry/OverlayDraw.h"

#include "geometry/CurveSampling.h"
#include "geometry/ShapeSet.h"
#include "platform/Bitmap.h"
#include "platform/DC.h"
#include "platform/FontFamilies.h"
#include "platform/Wnd.h"

#include <GL/gl.h>

#include <cmath>

void GLSetColorAndBlend(DWORD color, int invert)
{
    // The colour is packed as 0xAARRGGBB. With invert at 1 the result is source * (1 -
    // destination), so white turns 0.25 into 0.75 while black gives black. GL_BLEND itself is not
    // enabled here.
    glColor4ub(static_cast<GLubyte>((color >> 16) & 0xFF), static_cast<GLubyte>((color >> 8) & 0xFF),
               static_cast<GLubyte>(color & 0xFF), static_cast<GLubyte>((color >> 24) & 0xFF));
    if (invert == 1)
        glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ZERO);
    else
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void GLFillRect(const RECT& r, DWORD color, int invert)
{
    GLSetColorAndBlend(color, invert);
    glBegin(GL_QUADS);
    // The quad takes in the right and bottom edges and is shifted up by one: a rectangle 0, 0, 10,
    // 10 covers x from 0 to 11 and y from -1 to 10.
    glVertex2i(r.left, r.top - 1);
    glVertex2i(r.right + 1, r.top - 1);
    glVertex2i(r.right + 1, r.bottom);
    glVertex2i(r.left, r.bottom);
    glEnd();
}

void GLFrameRect(const RECT& r, DWORD color, int invert)
{
    GLSetColorAndBlend(color, invert);
    glBegin(GL_LINE_STRIP);
    glVertex2i(r.left, r.top);
    glVertex2i(r.right, r.top);
    glVertex2i(r.right, r.bottom);
    glVertex2i(r.left, r.bottom);
    glVertex2i(r.left, r.top);
    glEnd();
}

int CircleSegmentCount(int radius)
{
    // The acos is half the angle of a chord that strays half a pixel from the circle. A radius of
    // 10 gives acos(0.95), about 0.318, so 9 whole steps and one more make 10 segments. The radius
    // must be at least 1.
    return 1 + static_cast<int>(3.1415925 / std::acos(1.0 - 0.5 / static_cast<double>(radius)));
}

void GLDrawCircle(const CFPoint& center, int radius, DWORD color, int invert)
{
    // Below one pixel there is no circle to see, and a radius of 0 has no segment count.
    if (radius < 1) return;
    const int count = CircleSegmentCount(radius);
    GLSetColorAndBlend(color, invert);
    glBegin(GL_LINE_STRIP);
    // Running to count inclusive repeats the first point at the full turn and closes the circle.
    for (int i = 0; i <= count; ++i) {
        const float a = static_cast<float>(i) / static_cast<float>(count) * 6.283185f;
        glVertex2f(center.x + static_cast<float>(radius) * std::cos(a), center.y + static_cast<float>(radius) * std::sin(a));
    }
    glEnd();
}

namespace {

void FlattenArcStep(const CFPoint& p0, const CFPoint& p1, const CFPoint& c, float r, std::vector<CFPoint>& out,
                    int depth)
{
    const CFPoint chord = p1 - p0;
    const float length = chord.Length();
    // The depth limit only matters for points that are not on the circle (a radius of 0, say),
    // where halving would never bring the candidate close to the chord.
    if (length > 0.1f && depth < 24) {
        const CFPoint m = (p0 + p1) * 0.5f;
        const CFPoint d = chord / length;
        // The candidate is the point of the circle midway along the arc. Of the two possible ones,
        // the side with a positive cross product is taken, so the order of the ends picks the arc:
        // with radius 10 about the origin, (10, 0) to (-10, 0) passes (0, -10), and the reverse
        // passes (0, 10). Halving ends once the arc rises at most 0.2 above its chord.
        CFPoint candidate(c.x - r * d.y, c.y + r * d.x);
        const CFPoint rel = candidate - p0;
        if (!(chord.x * rel.y - chord.y * rel.x > 0.0f)) candidate = CFPoint(c.x + r * d.y, c.y - r * d.x);
        if ((candidate - m).Length() > 0.2f) {
            FlattenArcStep(p0, candidate, c, r, out, depth + 1);
            FlattenArcStep(candidate, p1, c, r, out, depth + 1);
            return;
        }
    }
    // Both ends are stored for each chord, so inner points appear twice, as GL_LINES needs.
    out.push_back(p0);
    out.push_back(p1);
}

void DrawStrip(const CFPoint* points, int count, bool closed)
{
    glBegin(GL_LINE_STRIP);
    // Starting at the last point draws the closing edge first; count must be at least 1.
    if (closed) glVertex2f(points[count - 1].x, points[count - 1].y);
    for (int i = 0; i < count; ++i) glVertex2f(points[i].x, points[i].y);
    glEnd();
}

void DrawDashed(const CFPoint* points, int count, int marching, int phase, bool closed)
{
    if (!points || count <= 0) return;
    if (marching) {
        const WORD pattern = DashPattern(phase);
        glEnable(GL_LINE_STIPPLE);
        glLineStipple(1, pattern);
        glBlendFunc(GL_ONE, GL_ZERO);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        DrawStrip(points, count, closed);
        // The second pass paints black exactly where the first left gaps, because the stipple
        // count restarts at each glBegin. The outline thus shows on any background, and a changing
        // phase makes it march.
        glLineStipple(1, static_cast<GLushort>(~pattern));
        glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
        DrawStrip(points, count, closed);
        glLineStipple(1, 0xFFFF);
        glDisable(GL_LINE_STIPPLE);
    } else {
        GLSetColorAndBlend(0xFFFFFFFF, 1);
        DrawStrip(points, count, closed);
    }
}

void DrawIntStrip(const POINT* points, int count)
{
    glBegin(GL_LINE_STRIP);
    for (int i = 0; i < count; ++i) glVertex2i(points[i].x, points[i].y);
    glEnd();
}

} // namespace

void FlattenArc(const CFPoint& p0, const CFPoint& p1, const CFPoint& center, float radius, std::vector<CFPoint>& out)
{
    FlattenArcStep(p0, p1, center, radius, out, 0);
}

void GLDrawArc(float radius, const CFPoint& center, float startX, float startY, float endX, float endY, DWORD color,
               int invert)
{
    GLDrawArc(radius, center, CFPoint(startX, startY), CFPoint(endX, endY), color, invert);
}

void GLDrawArc(float radius, const CFPoint& center, const CFPoint& start, const CFPoint& end, DWORD color, int invert)
{
    std::vector<CFPoint> chords;
    FlattenArc(start, end, center, radius, chords);
    GLSetColorAndBlend(color, invert);
    glBegin(GL_LINES);
    for (const CFPoint& p : chords) glVertex2f(p.x, p.y);
    glEnd();
}

void GLDrawBezier(const POINT* points, unsigned count, DWORD color, int invert)
{
    if (!points || count == 0) return;
    GLSetColorAndBlend(color, invert);
    if (invert == 1) glEnable(GL_BLEND);
    glBegin(GL_LINE_STRIP);
    glVertex2i(points[0].x, points[0].y);
    // Whole segments only: a count that is not 3k + 1 never reads past the last point.
    const unsigned segments = count >= 2 ? (count - 1) / 3 : 0;
    CFPointArray flat;
    for (unsigned j = 0; j < segments; ++j) {
        const POINT* p = points + 3 * j;
        const CFPoint seg[4] = {CFPoint(p[0]), CFPoint(p[1]), CFPoint(p[2]), CFPoint(p[3])};
        // Emptied for each segment, or the points of earlier segments would be drawn again.
        flat.RemoveAll();
        AppendFlattenedSegment(seg, flat);
        for (int i = 0; i < flat.GetSize(); ++i) glVertex2f(flat[i].x, flat[i].y);
        glVertex2i(p[3].x, p[3].y);
    }
    glEnd();
}

WORD DashPattern(int phase)
{
    // Brings negative phases into 0..15, so -1 becomes 15. The pattern is then rotated right
    // within 16 bits: phase 4 turns 0x0F0F into 0xF0F0.
    const unsigned shift = static_cast<unsigned>(((phase % 16) + 16) % 16);
    const unsigned p = 0x0F0F;
    return static_cast<WORD>(((p >> shift) | (p << (16 - shift))) & 0xFFFF);
}

void GLDrawDashedPolygon(const CFPoint* points, int count, int marching, int phase)
{
    DrawDashed(points, count, marching, phase, true);
}

void GLDrawDashedPolyline(const CFPoint* points, int count, int marching, int phase)
{
    DrawDashed(points, count, marching, phase, false);
}

void GLDrawInvertPolyline(const POINT* points, int count)
{
    if (!points || count <= 0) return;
    // No colour is set here, so the current one applies; only white inverts fully.
    glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ZERO);
    DrawIntStrip(points, count);
}

void GLDrawPolyline(const POINT* points, int count, DWORD color)
{
    if (!points || count <= 0) return;
    GLSetColorAndBlend(color, 0);
    DrawIntStrip(points, count);
}

namespace {

bool SameStructure(const CShapeSet& a, const CShapeSet& b)
{
    if (a.GetOutlineCount() != b.GetOutlineCount()) return false;
    for (int k = 0; k < a.GetOutlineCount(); ++k)
        if (a.GetOutline(k).GetCount() != b.GetOutline(k).GetCount()) return false;
    return true;
}

} // namespace

void TweenOutlinePoints(const CShapeSet& from, const CShapeSet& to, CShapeSet& result, float t)
{
    // The result may be the start shape itself, since each value is computed from its own old
    // value, but it must not be the end shape, which this copy would overwrite. When the
    // structures differ, the result stays a copy of the start.
    if (&result != &from) result.Assign(from);
    if (!SameStructure(from, to)) return;
    for (int k = 0; k < result.GetOutlineCount(); ++k) {
        CShapeOutline& outline = result.GetOutline(k);
        if (!outline.nodes) continue;
        const CBezierNodeArray& a = *from.GetOutline(k).nodes;
        const CBezierNodeArray& b = *to.GetOutline(k).nodes;
        for (int i = 0; i < outline.nodes->GetSize(); ++i) {
            CPathNode& n = (*outline.nodes)[i];
            n.point = a[i].point + (b[i].point - a[i].point) * t;
            n.control1 = a[i].control1 + (b[i].control1 - a[i].control1) * t;
            n.control2 = a[i].control2 + (b[i].control2 - a[i].control2) * t;
        }
    }
}

void HsvToRgb(float hue, float saturation, float value, float& red, float& green, float& blue)
{
    if (saturation == 0.0f) {
        red = green = blue = value;
        return;
    }
    // 360 would fall into sector 6, which has no case. Otherwise the sector picks the order of the
    // channels and f the place within it: hue 90 at full saturation and value gives sector 1, f =
    // 0.5 and the colour (0.5, 1, 0).
    if (hue == 360.0f) hue = 0.0f;
    const float h = hue / 60.0f;
    const int sector = static_cast<int>(h);
    const float f = h - static_cast<float>(sector);
    const float p = value * (1.0f - saturation);
    const float q = value * (1.0f - saturation * f);
    const float t = value * (1.0f - saturation * (1.0f - f));
    switch (sector) {
    case 0: red = value; green = t; blue = p; break;
    case 1: red = q; green = value; blue = p; break;
    case 2: red = p; green = value; blue = t; break;
    case 3: red = p; green = q; blue = value; break;
    case 4: red = t; green = p; blue = value; break;
    case 5: red = value; green = p; blue = q; break;
    default: break; // a hue beyond 360 leaves the outputs as they were
    }
}

void RgbToHsv(float red, float green, float blue, float& hue, float& saturation, float& value)
{
    const float mx = std::fmax(red, std::fmax(green, blue));
    const float mn = std::fmin(red, std::fmin(green, blue));
    value = mx;
    saturation = mx != 0.0f ? (mx - mn) / mx : 0.0f;
    // Greys have no hue, and returning here also avoids dividing by a delta of zero.
    if (saturation == 0.0f) {
        hue = 0.0f;
        return;
    }
    const float delta = mx - mn;
    if (red == mx)
        hue = (green - blue) / delta;
    else if (green == mx)
        hue = 2.0f + (blue - red) / delta;
    else
        hue = 4.0f + (red - green) / delta;
    hue *= 60.0f;
    // Red with more blue than green comes out negative: (1, 0, 0.5) gives -30, which becomes 330.
    if (hue < 0.0f) hue += 360.0f;
}

HBITMAP CreateDib32(const DWORD* pixels, SIZE size)
{
    if (!pixels || size.cx <= 0 || size.cy <= 0) return nullptr;
    CWnd* desktop = CWnd::GetDesktopWindow();
    CDC* screen = desktop ? desktop->GetDC() : nullptr;
    CBitmap bitmap;
    const BOOL made = bitmap.CreateCompatibleBitmap(screen, size.cx, size.cy);
    // Released before the result is tested, so the failure path gives the DC back too.
    if (screen) desktop->ReleaseDC(screen);
    if (!made) return nullptr;
    bitmap.SetBitmapBits(static_cast<DWORD>(size.cx) * static_cast<DWORD>(size.cy) * 4, pixels);
    // Detach hands the handle to the caller, who must delete it; otherwise it would go with the
    // local bitmap.
    return static_cast<HBITMAP>(bitmap.Detach());
}

void GetTrueTypeFontNames(std::vector<std::string>& names)
{
    // Names are added after those already in the list, and the non-const reference lets each
    // string be moved.
    for (std::string& family : ListTrueTypeFontFamilies()) names.push_back(std::move(family));
}
