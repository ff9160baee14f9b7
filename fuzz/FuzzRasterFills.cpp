// Feeds arbitrary contour buffers, bold and sweep distances and mask sizes to the three fills of
// the polygon rasterizer, and arbitrary point lists to SetContours. Nothing may read or write
// outside the masks or the contour buffers.
#include "geometry/OutlineBuffer.h"
#include "geometry/OutlineList.h"
#include "geometry/PolygonRasterizer.h"
#include "geometry/SegmentGrid.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    std::size_t Left() const { return m_size - m_pos; }
    std::uint8_t Byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    float Float()
    {
        float v = 0;
        if (Left() >= 4) std::memcpy(&v, m_data + m_pos, 4);
        m_pos += std::min<std::size_t>(4, Left());
        return v;
    }
    std::vector<BYTE> Bytes(std::size_t n)
    {
        n = std::min(n, Left());
        std::vector<BYTE> out(m_data + m_pos, m_data + m_pos + n);
        m_pos += n;
        return out;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

void FillAll(CPolygonRasterizer& r, int width, int height, int mode, float bold, float sweep, float angle, int classify)
{
    // Each mask is exactly its own size, so that any stray byte lands outside the allocation.
    std::vector<BYTE> mask(static_cast<size_t>(width) * height);
    r.FillCoverageBytes({mask.data(), width, height}, mode, bold, sweep, angle, classify);
    r.FillWeightedCoverageBytes({mask.data(), width, height}, bold, sweep, angle, classify);
    r.FillSolidBytes({mask.data(), width, height}, bold / 16, sweep / 16, angle, classify);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Reader in(data, size);
    const int width = 1 + in.Byte() % 48;
    const int height = 1 + in.Byte() % 48;
    const int mode = in.Byte() % 3;
    const int classify = in.Byte() & 1;
    const float bold = in.Float();
    const float sweep = in.Float();
    const float angle = in.Float();
    const int contours = in.Byte() % 8;

    CPolygonRasterizer r;
    for (int i = 0; i < contours && in.Left() > 0; ++i) {
        std::size_t length = 12 + in.Byte() % 160;
        std::vector<BYTE> raw = in.Bytes(length);
        raw.resize(std::max<std::size_t>(raw.size(), 12));
        // The size field always tells the buffer's own length: every producer writes it so.
        BYTE* buffer = new BYTE[raw.size()];
        std::memcpy(buffer, raw.data(), raw.size());
        outline_buffer::WriteU32(buffer, static_cast<DWORD>(raw.size()));
        r.AddContour(buffer);
    }
    r.RecomputeBounds();
    FillAll(r, width, height, mode, bold, sweep, angle, classify);
    r.ReverseAll();
    r.SetOrientation(0);
    r.NormalizeOrientation();
    FillAll(r, width, height, mode, bold, sweep, angle, classify);
    r.BuildSegmentTables();
    CSegmentGrid grid;
    grid.Allocate({0, 0, width, height});
    r.BuildSegmentMap(grid.cells, width, height, 1 + in.Byte() % 4);
    for (int i = 0; i < width * height; ++i)
        for (SegmentRef* e = grid.cells[i]; e; e = e->next) r.DistanceToSegment(i % width, i / width, *e, nullptr);

    // Point lists: a count byte, then that many points of 16 bytes each.
    COutlineList lists;
    while (in.Left() > 0 && lists.GetSize() < 8) {
        const int n = in.Byte() % 32;
        COutlineArray list;
        for (int k = 0; k < n && in.Left() > 0; ++k) {
            CFigurePoint p;
            p.selected = in.Byte();
            p.curve = in.Byte() & 1;
            p.point = CFPoint(in.Float(), in.Float());
            list.Add(p);
        }
        lists.Add(list);
    }
    CPolygonRasterizer fromPoints;
    fromPoints.SetContours(lists);
    FillAll(fromPoints, width, height, mode, bold, sweep, angle, classify);
    COutlineList back;
    fromPoints.GetContours(back);
    return 0;
}
