#include "model/ImageObj.h"

#include "formfx/FormEffect.h"
#include "geometry/ArgbImage.h"
#include "geometry/BezierPath.h"
#include "geometry/FRect.h"
#include "geometry/ShapeOutline.h"
#include "geometry/StatusReport.h"
#include "imagefx/ImageEffect.h"
#include "media/ImageFile.h"
#include "media/ImagePaths.h"
#include "model/DecorationSet.h"
#include "model/FaceDecoration.h"
#include "paint/ImageFill.h"
#include "platform/Archive.h"
#include "platform/MessageBox.h"
#include "platform/TextCodec.h"

#include <filesystem>

namespace {

// The texts name the path, or say that there is none.
std::string UnreadableText(const std::string& path, const char* suffix)
{
    return path.empty() ? std::string("File not exit!") : path + suffix;
}

// Rebuilds run in the middle of renders: a picture that cannot be read is reported once per
// path in the status bar instead of in a box that would stop the render.
void ReportUnreadable(const std::string& path, const char* suffix)
{
    ReportFileErrorOnce(path, UnreadableText(path, suffix));
}

// The picture is read: what was said about the object's earlier failures (its file missing, or
// no file chosen yet) no longer stands in the status bar.
void WithdrawUnreadable(const std::string& path)
{
    WithdrawFileError(path);
    WithdrawFileError("");
}

// The picture's rectangle centred on the origin, halves truncated toward zero: (-2, -2, 3, 3)
// for a 5 x 5 picture.
RECT CentredRect(int w, int h) { return RECT{-(w / 2), -(h / 2), w - w / 2, h - h / 2}; }

// The outline a direct load leaves behind: the centred picture's rectangle two pixels inside
// (the shape set's margin brings its bounds back to the picture).
bool IsLoadedOutline(const CFRect& f, int w, int h)
{
    const RECT r = CentredRect(w, h);
    return f.left == static_cast<float>(r.left + 2) && f.top == static_cast<float>(r.top + 2) &&
           f.right == static_cast<float>(r.right - 2) && f.bottom == static_cast<float>(r.bottom - 2);
}

}  // namespace

CImageObj::CImageObj()
{
    m_typeName = "Image";
    // The picture is the whole look: the object's own decorations never reach its image.
    m_decorations->DeleteAll();
    m_decorations->mode = 0;
}

CImageObj::~CImageObj() = default;

bool CImageObj::GetImageSize(int& width, int& height)
{
    CImageFile file;
    int left = 0, top = 0, w = 0, h = 0;
    if (file.Open(m_path) && file.GetRect(left, top, w, h)) {
        width = w;
        height = h;
        return true;
    }
    // Asked for by the user (the image page's button, an import): a box is in place here.
    AfxMessageBox(UnreadableText(m_path, " could not read!"));
    return false;
}

int CImageObj::LoadImagePixels()
{
    CImageFile file;
    return LoadImagePixels(file, false);
}

int CImageObj::LoadImagePixels(CImageFile& file, bool opened)
{
    std::error_code ec;
    if (m_path.empty() || !std::filesystem::is_regular_file(m_path, ec) || GetImageTypeFromExt(m_path) == -1) return 0;
    int left = 0, top = 0, w = 0, h = 0;
    if ((!opened && !file.Open(m_path)) || !file.GetRect(left, top, w, h) || w <= 0 || h <= 0) {
        ReportUnreadable(m_path, " could not read!");
        return 0;
    }
    auto image = std::make_unique<CArgbImage>();
    const RECT r = CentredRect(w, h);
    // A picture decoded ahead (the many pictures of a drop or of a project opened) becomes the
    // object's own as it is; any other is read into a buffer of the object's.
    std::unique_ptr<DWORD[]> decoded = file.TakeDecodedAhead(w, h);
    const bool taken = decoded != nullptr;
    if (taken) {
        image->rect = r;
        image->pixels = decoded.release();
    } else {
        image->Create(r);
    }
    ReplaceImage(std::move(image));
    // Two pixels inside: the shape set's margin brings the outline's bounds back to the image.
    const RECT inner{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
    CBezierPath path;
    path.CreateShape(0, &inner, 0.0f);
    path.SetClosed(1);
    ReplaceOutline(path);
    if (!taken && !file.ReadPixels(m_image->pixels, w, h)) {
        ReportUnreadable(m_path, " cound not load!");
        return 0;
    }
    if (m_part.right == m_part.left || m_part.bottom == m_part.top) m_part = RECT{0, 0, w, h};
    file.Close();
    WithdrawUnreadable(m_path);
    return 1;
}

const CArgbImage* CImageObj::GetPlainPicture(int width, int height) const
{
    if (!m_image || !m_image->pixels || m_rebuild || m_image->Width() != width || m_image->Height() != height) return nullptr;
    const RECT r = CentredRect(width, height);
    const RECT& ir = m_image->rect;
    if (ir.left != r.left || ir.top != r.top || ir.right != r.right || ir.bottom != r.bottom || m_part.left != 0 || m_part.top != 0 || m_part.right != width ||
        m_part.bottom != height)
        return nullptr;
    if (!m_formEffect || m_formEffect->GetType() != -1 || (m_imageEffect && m_imageEffect->GetType() != -1))
        return nullptr;
    if (m_alpha != 1.0f || m_motionPathMode != 0 || taperPoint.x != 0.0f || taperPoint.y != 0.0f ||
        shearPoint.x != 0.0f || shearPoint.y != 0.0f)
        return nullptr;
    const CObjectTransform& t = m_transform;
    if (t.angle != 0.0f || t.scale.x != 1.0f || t.scale.y != 1.0f ||
        t.position.x != static_cast<float>(-r.left) || t.position.y != static_cast<float>(-r.top))
        return nullptr;
    const DWORD* p = m_image->pixels;
    DWORD alpha = 0xFF000000u;
    for (std::size_t i = 0, n = m_image->PixelCount(); i < n; ++i) alpha &= p[i];
    return alpha == 0xFF000000u ? m_image.get() : nullptr;
}

void CImageObj::RestoreOriginalSize()
{
    int w = 0, h = 0;
    if (!GetImageSize(w, h) || !ResizeRectangleKeepingCentre(w, h)) return;
    m_part = RECT{0, 0, 0, 0};
    LoadImagePixels();
    Invalidate(1);
}

void CImageObj::BuildImage()
{
    taperPoint = CFPoint(0.0f, 0.0f);
    shearPoint = CFPoint(0.0f, 0.0f);
    auto face = std::make_unique<CFaceDecoration>();
    face->fill.type = CFillStyle::kColor;
    face->fill.color = 0xFF000000;
    if (!m_path.empty() && GetImageTypeFromExt(m_path) != -1) {
        CImageFile file;
        int left = 0, top = 0, w = 0, h = 0;
        if (file.Open(m_path) && file.GetRect(left, top, w, h)) {
            if (m_part.right == m_part.left || m_part.bottom == m_part.top) m_part = RECT{0, 0, w, h};
            const CFRect f = m_outline ? m_outline->GetFloatBounds() : CFRect();
            // An outline of the picture's size takes the picture as it is; so does the outline an
            // earlier direct load left. Drawn through the fill, that one would mask off the
            // picture's outer two pixels and leave a soft edge over the background: every rebuild
            // after the first (a change, a project read again) would frame the picture in black.
            const bool pictureSized = static_cast<int>(f.Width()) == w && static_cast<int>(f.Height()) == h;
            // The file opened here is the one read: opening it again decoded a picture that was
            // not decoded ahead (the canvas's, as a project opens) a second time.
            if (m_part.right - m_part.left == w && (pictureSized || IsLoadedOutline(f, w, h))) {
                LoadImagePixels(file, true);
                return;
            }
            WithdrawUnreadable(m_path);
            face->fill.type = CFillStyle::kImage;
            face->fill.SetImageFile(m_path);
            if (auto* fill = dynamic_cast<CImageFill*>(face->fill.GetContent())) fill->crop = m_part;
        } else {
            ReportUnreadable(m_path, " could not read!");
        }
    } else {
        ReportUnreadable(m_path, " could not read!");
    }
    // Drawn through a set of this one face alone; the object's own set is put back afterwards.
    auto only = std::make_unique<CDecorationSet>();
    only->Add(std::move(face));
    std::swap(m_decorations, only);
    CGraphBase::BuildImage();
    std::swap(m_decorations, only);
}

void CImageObj::ListReferencedFiles(ReferencedFiles& out) const
{
    // Named even when empty: a picture found nowhere when the project was read is still one the
    // object shows nothing of.
    out.push_back({ReferencedFileKind::Picture, m_path});
    CGraphObj::ListReferencedFiles(out);
}

void CImageObj::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_path;
        ar << static_cast<std::int32_t>(m_part.left) << static_cast<std::int32_t>(m_part.top)
           << static_cast<std::int32_t>(m_part.right) << static_cast<std::int32_t>(m_part.bottom);
        m_path = ResolveImagePath(m_path);
        CGraphObj::Serialize(ar);
        return;
    }
    const std::string path = StoredTextToUtf8(ar.ReadString());
    std::int32_t l, t, r, b;
    ar >> l >> t >> r >> b;
    CGraphObj::Serialize(ar);
    m_part = RECT{l, t, r, b};
    m_path = ResolveImagePath(path);
}
