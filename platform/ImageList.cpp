/*
 * Keeps a list of images cut from bitmap strips and paints them or hands them out as icons. Create
 * sets the cell size and whether a mask colour applies; before it, or after DeleteImageList,
 * adding and drawing fail and the count is 0. Images are addressed by their position in one
 * vector.
 */
#include "platform/ImageList.h"

#include "platform/GdiImpl.h"

#include <QIcon>
#include <QPixmap>

struct CImageListImpl {
    int cx = 16;
    int cy = 16;
    bool masked = false;
    std::vector<QImage> images;
};

CImageList::CImageList() = default;
CImageList::~CImageList() = default;

BOOL CImageList::Create(int cx, int cy, UINT flags, int, int)
{
    if (cx <= 0 || cy <= 0) return FALSE;
    // Replaces an earlier list together with its images; a bad size returns above and leaves that
    // list as it was.
    m_impl = std::make_unique<CImageListImpl>();
    m_impl->cx = cx;
    m_impl->cy = cy;
    m_impl->masked = (flags & ILC_MASK) != 0;
    return TRUE;
}

BOOL CImageList::DeleteImageList()
{
    m_impl.reset();
    return TRUE;
}

int CImageList::Add(CBitmap* bitmap, COLORREF mask)
{
    GdiBitmap* b = bitmap ? BitmapOf(bitmap->m_hObject) : nullptr;
    if (!m_impl || !b) return -1;
    const int first = static_cast<int>(m_impl->images.size());
    const QImage source = b->image.convertToFormat(QImage::Format_ARGB32);
    // The alpha byte is dropped here and in the comparison below, so only red, green and blue
    // decide a match.
    const QRgb key = qRgb(GetRValue(mask), GetGValue(mask), GetBValue(mask)) & 0xFFFFFF;
    // Only whole cells are cut: a strip 50 wide with cells of 16 gives three images and drops the
    // last 2 columns.
    for (int x = 0; x + m_impl->cx <= source.width(); x += m_impl->cx) {
        QImage part = source.copy(x, 0, m_impl->cx, std::min(m_impl->cy, source.height()));
        if (m_impl->masked)
            for (int y = 0; y < part.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(part.scanLine(y));
                for (int i = 0; i < part.width(); ++i)
                    if ((line[i] & 0xFFFFFF) == key) line[i] = 0;
            }
        m_impl->images.push_back(part);
    }
    // The index of the first new image, or -1 when the strip was narrower than one cell.
    return static_cast<int>(m_impl->images.size()) > first ? first : -1;
}

int CImageList::Add(CBitmap* bitmap, CBitmap*) { return Add(bitmap, static_cast<COLORREF>(0xFF000000u)); }

int CImageList::GetImageCount() const { return m_impl ? static_cast<int>(m_impl->images.size()) : 0; }

CSize CImageList::GetImageSize() const { return m_impl ? CSize(m_impl->cx, m_impl->cy) : CSize(); }

BOOL CImageList::Draw(CDC* dc, int image, POINT point, UINT) const
{
    if (!m_impl || !dc || image < 0 || image >= GetImageCount()) return FALSE;
    QPainter* p = dc->Impl()->P();
    if (!p) return FALSE;
    p->drawImage(QPoint(point.x, point.y), m_impl->images[static_cast<size_t>(image)]);
    dc->Impl()->Touched();
    return TRUE;
}

BOOL CImageList::Remove(int image)
{
    if (!m_impl) return FALSE;
    // -1 empties the list but keeps its cell size, so images can be added again.
    if (image == -1) {
        m_impl->images.clear();
        return TRUE;
    }
    if (image < 0 || image >= GetImageCount()) return FALSE;
    // Later images move down by one, so indices held elsewhere for them change.
    m_impl->images.erase(m_impl->images.begin() + image);
    return TRUE;
}

QIcon AfxImageListIcon(const CImageList* list, int image)
{
    if (!list || !list->Impl() || image < 0 || image >= list->GetImageCount()) return QIcon();
    return QIcon(QPixmap::fromImage(list->Impl()->images[static_cast<size_t>(image)]));
}

QSize AfxImageListSize(const CImageList* list)
{
    return list && list->Impl() ? QSize(list->Impl()->cx, list->Impl()->cy) : QSize();
}
