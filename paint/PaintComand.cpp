/*
 * Records pixels of a painter's image as tiles so that painting can be undone and redone. While
 * live, a command sits in one of the painter's pending slots and AddRect feeds it rectangles: a
 * before command copies the pixels at once, an after command normally notes the rectangles and
 * copies the pixels when it is destroyed. The destructor clears the slot, pushes the command to
 * the command manager and frees the tiles; after Discard it pushes nothing. Restoring pastes tiles
 * from first to last, so a later tile wins where two overlap.
 */
#include "paint/PaintComand.h"

#include "model/Comandmanger.h"
#include "model/FrameList.h"
#include "model/Scene.h"
#include "paint/Painter.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"

#include <algorithm>
#include <cstring>

namespace {

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT ImageBounds(const CArgbImage& image) { return RECT{0, 0, image.Width(), image.Height()}; }

// On false, out is still written and may have its right below its left.
bool Clip(const RECT& r, const RECT& bounds, RECT& out)
{
    out = RECT{std::max(r.left, bounds.left), std::max(r.top, bounds.top), std::min(r.right, bounds.right),
               std::min(r.bottom, bounds.bottom)};
    return !IsEmpty(out);
}

} // namespace

// The pieces never overlap and together cover a without b. For a = 0..10 by 0..10 and b = 4..6 by
// 4..6 they are rows 0..4 and 6..10 at full width, then columns 0..4 and 6..10 of rows 4..6. An a
// wholly inside b gives 0 pieces.
int SplitRectOutside(const RECT& a, const RECT& b, RECT out[4])
{
    RECT i;
    if (!Clip(a, b, i)) {
        out[0] = a;
        return 1;
    }
    int n = 0;
    // Bands above and below the overlap span a's full width; the sides fill the overlap's rows.
    if (a.top < i.top) out[n++] = RECT{a.left, a.top, a.right, i.top};
    if (i.bottom < a.bottom) out[n++] = RECT{a.left, i.bottom, a.right, a.bottom};
    if (a.left < i.left) out[n++] = RECT{a.left, i.top, i.left, i.bottom};
    if (i.right < a.right) out[n++] = RECT{i.right, i.top, a.right, i.bottom};
    return n;
}

// r must lie inside the image, since nothing is clipped here; the callers pass it through Clip
// first. The tile keeps r as its rectangle, which tells a paste where it belongs.
std::unique_ptr<CArgbImage> CopyImageRegion(const CArgbImage& image, const RECT& r)
{
    auto tile = std::make_unique<CArgbImage>();
    tile->Create(r);
    const int w = tile->Width();
    for (int y = 0; y < tile->Height(); ++y)
        std::memcpy(tile->pixels + static_cast<std::size_t>(y) * w,
                    image.pixels + static_cast<std::size_t>(r.top + y) * image.Width() + r.left,
                    static_cast<std::size_t>(w) * 4);
    return tile;
}

void PasteImageRegion(CArgbImage& image, const CArgbImage& tile, const RECT* exclude)
{
    // Tiles from the undo ring may not fit a painter that was resized since: clip them.
    RECT q;
    if (!image.pixels || !tile.pixels || !Clip(tile.rect, ImageBounds(image), q)) return;
    const bool horizontal = exclude && tile.rect.left < exclude->right && exclude->left < tile.rect.right;
    for (int y = q.top; y < q.bottom; ++y) {
        DWORD* dst = image.pixels + static_cast<std::size_t>(y) * image.Width();
        // Shifted by the tile's left edge so that src and dst take the same image x. In a tile 4
        // wide at left 10, top 5, pixel (12, 6) is index 1 * 4 - 10 + 12 = 6.
        const DWORD* src = tile.pixels + static_cast<std::size_t>(y - tile.rect.top) * tile.Width() - tile.rect.left;
        if (horizontal && y >= exclude->top && y < exclude->bottom) {
            for (int x = q.left; x < q.right; ++x)
                if (x < exclude->left || x >= exclude->right) dst[x] = src[x];
        } else {
            std::memcpy(dst + q.left, src + q.left, static_cast<std::size_t>(q.right - q.left) * 4);
        }
    }
}

CPaintComand::CPaintComand(CPainter* painter, int before, int line)
    : m_line(line), m_before(before), m_live(1), m_painter(painter)
{
    m_type = static_cast<std::int32_t>(ComandType::Paint);
    m_single = 0;
    if (CScene* scene = FindScene()) m_objectIndex = scene->IndexOfObject(painter);
    if (painter) {
        if (before)
            painter->SetPendingBefore(this);
        else
            painter->SetPendingAfter(this);
    }
}

CPaintComand::CPaintComand()
{
    m_type = static_cast<std::int32_t>(ComandType::Paint);
    m_single = 0;
}

CPaintComand::~CPaintComand()
{
    if (m_live) {
        if (m_painter) {
            // Cleared only while the slot still holds this command, as another may have taken it;
            // otherwise the painter would keep a pointer to a destroyed object.
            if (m_before && m_painter->GetPendingBefore() == this) m_painter->SetPendingBefore(nullptr);
            if (!m_before && m_painter->GetPendingAfter() == this) m_painter->SetPendingAfter(nullptr);
        }
        CaptureAndPush(m_before ? 0 : 1);
    }
    FreeTiles();
}

void CPaintComand::Discard()
{
    if (!m_live) return;
    if (m_painter) {
        if (m_before && m_painter->GetPendingBefore() == this) m_painter->SetPendingBefore(nullptr);
        if (!m_before && m_painter->GetPendingAfter() == this) m_painter->SetPendingAfter(nullptr);
    }
    m_live = 0;
    FreeTiles();
}

bool CPaintComand::ImageUnchanged() const
{
    CPainter* painter = FindPainter();
    const CArgbImage* image = painter ? painter->GetImage() : nullptr;
    // With no image to compare, only a command without tiles counts as unchanged. Below, a tile
    // that sticks out of the image counts as a change.
    if (!image || !image->pixels) return m_tiles.empty();
    for (const auto& tile : m_tiles) {
        RECT c;
        if (!tile->pixels || !Clip(tile->rect, ImageBounds(*image), c) || c.left != tile->rect.left || c.top != tile->rect.top ||
            c.right != tile->rect.right || c.bottom != tile->rect.bottom)
            return false;
        const int w = tile->Width();
        for (int y = 0; y < tile->Height(); ++y)
            if (std::memcmp(tile->pixels + static_cast<std::size_t>(y) * w,
                            image->pixels + static_cast<std::size_t>(c.top + y) * image->Width() + c.left,
                            static_cast<std::size_t>(w) * 4) != 0)
                return false;
    }
    return true;
}

CPainter* CPaintComand::FindPainter() const
{
    // A live command uses the pointer it was built with. Otherwise the painter is looked up by its
    // scene index, and a bad index or an object of another type gives null.
    if (m_live) return m_painter;
    CScene* scene = FindScene();
    if (!scene || m_objectIndex < 0 || m_objectIndex >= scene->GetObjectCount()) return nullptr;
    return dynamic_cast<CPainter*>(scene->GetObjectAt(m_objectIndex));
}

void CPaintComand::FreeTiles() { m_tiles.clear(); }

void CPaintComand::AddRect(const RECT& r)
{
    CPainter* painter = FindPainter();
    const CArgbImage* image = painter ? painter->GetImage() : nullptr;
    // A line command holds one tile, the latest rectangle. The old tile goes before the clip test,
    // so a rectangle wholly outside the image leaves none.
    if (m_line) FreeTiles();
    RECT c;
    if (!image || !image->pixels || !Clip(r, ImageBounds(*image), c)) return;
    if (m_line) {
        m_tiles.push_back(CopyImageRegion(*image, c));
        return;
    }
    if (m_before) {
        if (IsEmpty(m_previous)) {
            m_tiles.insert(m_tiles.begin(), CopyImageRegion(*image, c));
        } else {
            RECT parts[4];
            const int n = SplitRectOutside(c, m_previous, parts);
            // Newer tiles go in front so that a restore pastes the oldest pixels last: a newer
            // tile may already contain earlier painting. The overlap with the preceding rectangle
            // is left out because older tiles cover it. Columns 0..10 then 5..15 of the same rows
            // give the tiles 10..15, 0..10.
            for (int i = 0; i < n; ++i) m_tiles.insert(m_tiles.begin(), CopyImageRegion(*image, parts[i]));
        }
        m_previous = c;
    } else {
        m_dirtyRects.push_back(c);
    }
}

void CPaintComand::CaptureAndPush(int keep)
{
    // The noted rectangles are not part of the stored record, so an after command must turn them
    // into tiles before the push.
    if (!m_before && !m_line) {
        CPainter* painter = FindPainter();
        const CArgbImage* image = painter ? painter->GetImage() : nullptr;
        m_previous = RECT{0, 0, 0, 0};
        bool first = true;
        for (auto it = m_dirtyRects.rbegin(); image && it != m_dirtyRects.rend(); ++it) {
            RECT c;
            if (!Clip(*it, ImageBounds(*image), c)) continue;
            if (first) {
                m_tiles.push_back(CopyImageRegion(*image, c));
                first = false;
            } else {
                RECT parts[4];
                const int n = SplitRectOutside(c, m_previous, parts);
                for (int i = 0; i < n; ++i) m_tiles.insert(m_tiles.begin(), CopyImageRegion(*image, parts[i]));
            }
            m_previous = c;
        }
    }
    GetComandManager().Push(this, keep);
}

RECT CPaintComand::RestoreTiles()
{
    RECT u{0, 0, 0, 0};
    CPainter* painter = FindPainter();
    CArgbImage* image = painter ? painter->GetImage() : nullptr;
    for (std::size_t i = 0; i < m_tiles.size(); ++i) {
        // The next tile's rectangle is skipped, since the pixels there are about to be
        // overwritten; the last tile is pasted whole.
        const RECT* exclude = i + 1 < m_tiles.size() ? &m_tiles[i + 1]->rect : nullptr;
        if (image) PasteImageRegion(*image, *m_tiles[i], exclude);
        const RECT& t = m_tiles[i]->rect;
        if (i == 0)
            u = t;
        else
            u = RECT{std::min(u.left, t.left), std::min(u.top, t.top), std::max(u.right, t.right),
                     std::max(u.bottom, t.bottom)};
    }
    return u;
}

void CPaintComand::Redo()
{
    const RECT r = RestoreTiles();
    CScene* scene = FindScene();
    if (CPainter* painter = FindPainter()) {
        painter->SetTextureRect(r);
        painter->SetDirty(1);
        // The frames that show the painter must be rendered again for thumbnails and export.
        if (CFrameList* frames = scene ? scene->GetFrameList() : nullptr) frames->InvalidateObjectFrames(painter);
    }
    if (scene) scene->UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
}

void CPaintComand::Undo()
{
    // Both directions paste the tiles; what differs is whether the command holds the pixels from
    // before or after the painting.
    Redo();
    if (CScene* scene = FindScene()) scene->UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
}

void CPaintComand::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The type goes out twice: the factory consumes the first code, and the read below takes
        // the second and drops it.
        ar << static_cast<std::int32_t>(ComandType::Paint) << static_cast<std::int32_t>(ComandType::Paint)
           << static_cast<std::int32_t>(m_objectIndex) << static_cast<std::int32_t>(m_tiles.size());
        for (const auto& t : m_tiles) t->Serialize(ar);
        return;
    }
    // The factory has read the first type code.
    std::int32_t type, index;
    ar >> type >> index;
    const std::size_t n = ar.ReadInt32Count(16);
    std::deque<std::unique_ptr<CArgbImage>> tiles;
    for (std::size_t i = 0; i < n; ++i) {
        auto t = std::make_unique<CArgbImage>();
        t->Serialize(ar);
        tiles.push_back(std::move(t));
    }
    FreeTiles();
    // Replaced only once every tile has been read, so an exception midway leaves the command as it
    // was.
    m_tiles = std::move(tiles);
    m_objectIndex = index;
}
