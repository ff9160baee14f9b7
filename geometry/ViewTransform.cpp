#include "geometry/ViewTransform.h"

#include "platform/DataFile.h"
#include "platform/Exceptions.h"
#include "platform/ExitRecords.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr const char* kRecordName = "Scene Form";

float FloatAt(const std::vector<BYTE>& data, std::size_t offset)
{
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(data[offset + i]) << (8 * i);
    return std::bit_cast<float>(v);
}

void PutFloat(BYTE* out, float f)
{
    const std::uint32_t v = std::bit_cast<std::uint32_t>(f);
    for (int i = 0; i < 4; ++i) out[i] = static_cast<BYTE>(v >> (8 * i));
}

LONG Trunc(float v)
{
    return static_cast<LONG>(v);
}

// Holds the process-wide transform and saves it when the program ends, and again when the
// holder goes at a plain process exit.
struct ViewTransformHolder {
    CViewTransform transform;
    ViewTransformHolder() { AddExitRecord([this] { SaveLoaded(); }); }
    ~ViewTransformHolder() { SaveLoaded(); }
    void SaveLoaded()
    {
        if (!transform.WasLoaded()) return;
        try {
            transform.Save();
        } catch (const CException&) {
            // Nothing can be reported while the program ends.
        }
    }
};

} // namespace

CViewTransform& GetViewTransform()
{
    static ViewTransformHolder holder;
    return holder.transform;
}

void CViewTransform::SetOffset(const CFPoint& offset)
{
    // A canvas whose corner falls between two screen pixels (a centred project with an odd
    // width left over) puts every pixel centre on the edge between two texels, and rounding
    // then shows some columns one pixel over and lets the brush land beside where it shows.
    const CFPoint k = m_origin * (1.0f - m_zoom);
    m_offset = CFPoint(std::round(k.x + offset.x) - k.x, std::round(k.y + offset.y) - k.y);
}

void CViewTransform::GetMatrix(CAffineMatrix& m) const
{
    if (m_identity) return;
    m.SetScale(CFPoint(m_zoom, m_zoom));
    CAffineMatrix t;
    t.SetTranslate(m_origin * (1.0f - m_zoom));
    m.Multiply(t);
    t.SetTranslate(m_offset);
    m.Multiply(t);
}

void CViewTransform::GetInverseMatrix(CAffineMatrix& m) const
{
    if (m_identity) return;
    GetMatrix(m);
    m.Invert();
}

RECT CViewTransform::SceneToViewRect(const RECT& r) const
{
    CAffineMatrix m;
    GetMatrix(m);
    const CFPoint a = m.MapPointValue(CFPoint(static_cast<float>(r.left), static_cast<float>(r.top)));
    const CFPoint b = m.MapPointValue(CFPoint(static_cast<float>(r.right), static_cast<float>(r.bottom)));
    return {Trunc(a.x), Trunc(a.y), Trunc(b.x), Trunc(b.y)};
}

RECT CViewTransform::ViewToSceneRect(const RECT& r) const
{
    CAffineMatrix m;
    GetInverseMatrix(m);
    const CFPoint a = m.MapPointValue(CFPoint(static_cast<float>(r.left), static_cast<float>(r.top)));
    const CFPoint b = m.MapPointValue(CFPoint(static_cast<float>(r.right), static_cast<float>(r.bottom)));
    return {Trunc(a.x), Trunc(a.y), Trunc(b.x), Trunc(b.y)};
}

CFRect CViewTransform::ViewToSceneFRect(const CFRect& r) const
{
    CAffineMatrix m;
    GetInverseMatrix(m);
    const CFPoint a = m.MapPointValue(CFPoint(r.left, r.top));
    const CFPoint b = m.MapPointValue(CFPoint(r.right, r.bottom));
    CFRect out;
    out.Set(a.x, a.y, b.x, b.y);
    return out;
}

void CViewTransform::Load(const CFPoint& defaultOffset)
{
    m_loaded = true;
    std::vector<BYTE> data;
    int found = 0;
    try {
        found = LoadDataFile(kRecordName, data);
    } catch (const CException&) {
        found = 0;  // a damaged record counts as missing
    }
    if (found && data.size() >= 16) {
        const float zoom = FloatAt(data, 0);
        const CFPoint offset(FloatAt(data, 8), FloatAt(data, 12));
        if (std::isfinite(zoom) && zoom > 0.0f && std::isfinite(offset.x) && std::isfinite(offset.y)) {
            m_zoom = zoom;
            SetOffset(offset);
            return;
        }
    }
    SetOffset(defaultOffset);
}

void CViewTransform::Save() const
{
    BYTE record[16];
    PutFloat(record, m_zoom);
    PutFloat(record + 4, m_outputScale);
    PutFloat(record + 8, m_offset.x);
    PutFloat(record + 12, m_offset.y);
    SaveDataFile(kRecordName, record, sizeof record);
}
