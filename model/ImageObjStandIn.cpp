/*
 * Loads the wanted part of a picture file into m_picture and scales that copy into the outline's
 * bounds whenever the image is built. GetImageSize, BuildImage and OnAfterLoad all go through
 * LoadPicture, which opens the file only while no pixels are held. Reading a project frees the
 * copy, so the next of these calls loads from the path and part just read.
 */
#include "model/ImageObjStandIn.h"

#include "geometry/ArgbImage.h"
#include "geometry/ShapeSet.h"
#include "media/ImageFile.h"
#include "model/DecorationSet.h"
#include "platform/Archive.h"

#include <algorithm>
#include <vector>

CImageObj::CImageObj()
{
    SetTypeName("Image");
    // The picture is the object's look: no decorations over it.
    GetDecorations().DeleteAll();
}

bool CImageObj::LoadPicture()
{
    if (m_picture.pixels) return true;
    CImageFile file;
    if (!file.Open(m_fileName)) return false;
    int left = 0, top = 0, width = 0, height = 0;
    if (!file.GetRect(left, top, width, height) || width <= 0 || height <= 0) return false;
    CArgbImage whole;
    whole.Create(RECT{0, 0, width, height});
    if (!file.ReadPixels(whole.pixels, width, height)) return false;
    file.Close();
    RECT part = m_part;
    if (part.right <= part.left || part.bottom <= part.top) part = RECT{0, 0, width, height};
    m_picture.CreateClipped(whole, part);
    // Moves the rectangle to the origin and keeps its size: {10, 20, 110, 70} becomes {0, 0, 100,
    // 50}.
    m_picture.rect = RECT{0, 0, m_picture.rect.right - m_picture.rect.left, m_picture.rect.bottom - m_picture.rect.top};
    return m_picture.pixels != nullptr && m_picture.Width() > 0 && m_picture.Height() > 0;
}

bool CImageObj::GetImageSize(int& width, int& height)
{
    if (!LoadPicture()) return false;
    width = m_picture.Width();
    height = m_picture.Height();
    return true;
}

void CImageObj::BuildImage()
{
    const RECT bounds = GetBounds();
    // On an unreadable picture or unusable bounds, m_image stays as it was.
    if (!LoadPicture() || !IsImageRect(bounds)) return;
    auto image = std::make_unique<CArgbImage>();
    image->Create(bounds);
    m_picture.ScaleInto(*image);
    m_image = std::move(image);
}

int CImageObj::OnAfterLoad()
{
    if (!LoadPicture()) return 0;
    return CCurver::OnAfterLoad();
}

void CImageObj::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_fileName;
        ar << static_cast<std::int32_t>(m_part.left) << static_cast<std::int32_t>(m_part.top)
           << static_cast<std::int32_t>(m_part.right) << static_cast<std::int32_t>(m_part.bottom);
    } else {
        std::int32_t l = 0, t = 0, r = 0, b = 0;
        ar >> m_fileName;
        ar >> l >> t >> r >> b;
        m_part = RECT{l, t, r, b};
        // The pixels held so far belong to the former path and part, and LoadPicture would go on
        // returning them.
        m_picture.Free();
    }
    CCurver::Serialize(ar);
}
