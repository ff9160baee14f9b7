/*
 * Keeps a painter object's picture as ARGB pixels in local coordinates, with m_transform placing
 * them in the scene, and carries them through loading, editing, selection and texture upload.
 * Edits replace m_image or change it in place and then raise m_dirty, on which Render uploads
 * again and clears the flags. The selection lives in the scene; it is brought into local pixels by
 * a plain shift when scale and angle are neutral, and by a matrix projection otherwise. Selected
 * pixels can float as a layer with its mask over a backdrop, from which m_image is recomposed
 * after every move. Project files hold packed pixels without floating state, while undo records
 * hold raw pixels plus the layers and the selection.
 */
#include "paint/Painter.h"

#include "model/SelectionAreaComand.h"

#include "geometry/AffineMatrix.h"
#include "geometry/BezierPath.h"
#include "geometry/FloatToInt.h"
#include "geometry/GLRenderer.h"
#include "geometry/GLTexture.h"
#include "geometry/KeyState.h"
#include "geometry/ShapeSet.h"
#include "formfx/FormEffect.h"
#include "formfx/FormEffectRegistry.h"
#include "imagefx/ImageEffect.h"
#include "imagefx/Matting.h"
#include "model/DecorationSet.h"
#include "model/MotionKeyTrack.h"
#include "model/SelectionAreaComand.h"
#include "paint/FillRender.h"
#include "geometry/FileVersion.h"
#include "model/FrameList.h"
#include "geometry/Fingerprint.h"
#include "model/Scene.h"
#include "model/StagedRead.h"
#include "paint/Gradient.h"
#include "paint/PainterPixels.h"
#include "paint/SelectionArea.h"
#include "panels/TCItem.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"
#include "platform/GLPlatform.h"
#include "platform/Wnd.h"
#include "geometry/RenderFlags.h"
#include "geometry/ViewTransform.h"

#include <GL/gl.h>
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Shared by all painters. While it is null IsEdited answers false, and Render treats every painter
// as not being edited.
CPainter::EditQuery g_editQuery = nullptr;

// Throwing is how SerializeContent gives up on a bad record; it must happen before the members are
// assigned for the painter to stay as it was.
void Fail(const char* what) { throw CArchiveException(CArchiveException::badSchema, what); }

// Width and height of 0 .. kMaxPainterSide each; the byte count in 64 bits.
std::uint64_t CheckedPixelBytes(long long w, long long h)
{
    // Negative sides have to go before the casts below, where they would turn into huge unsigned
    // numbers. With both sides bounded, the 64-bit product is computed on checked values.
    if (w < 0 || h < 0 || w > kMaxPainterSide || h > kMaxPainterSide) Fail("bad painter size");
    return static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h) * 4u;
}

// Called for its exception alone; the byte count is dropped.
void CheckImage(const CArgbImage& image) { CheckedPixelBytes(image.Width(), image.Height()); }

void CheckMask(const CMaskImage& mask) { CheckedPixelBytes(mask.width, mask.height); }

void WriteRect(CArchive& ar, const RECT& r)
{
    // SerializeContent reads these four 32-bit values back in the same order: left, top, right,
    // bottom.
    ar << static_cast<std::int32_t>(r.left) << static_cast<std::int32_t>(r.top) << static_cast<std::int32_t>(r.right)
       << static_cast<std::int32_t>(r.bottom);
}

// Bilinear sample of a mask byte at a scene point (texel centres at +0.5), 0 outside.
float SampleMask(const CMaskImage& m, float sx, float sy)
{
    // The half moves the grid from texel edges to texel centres. With m.x = 10, sx = 10.5 gives fx
    // = 0, exactly the first texel, and sx = 11.0 gives 0.5, an even mix of the first two.
    const float fx = sx - static_cast<float>(m.x) - 0.5f;
    const float fy = sy - static_cast<float>(m.y) - 0.5f;
    // floor, not a plain cast, keeps the weights right left of and above the mask: fx = -0.25
    // gives x0 = -1 and tx = 0.75, so a quarter of the outside 0 is mixed with three quarters of
    // texel 0.
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
    // Neighbours beyond the mask count as 0, so values fade out over the last half texel instead
    // of reading past the buffer.
    auto at = [&](int x, int y) -> float {
        if (x < 0 || y < 0 || x >= m.width || y >= m.height) return 0.0f;
        return m.bits[static_cast<std::size_t>(y) * m.width + x];
    };
    const float top = at(x0, y0) * (1 - tx) + at(x0 + 1, y0) * tx;
    const float bottom = at(x0, y0 + 1) * (1 - tx) + at(x0 + 1, y0 + 1) * tx;
    return top * (1 - ty) + bottom * ty;
}

} // namespace

void CPainter::SetEditQuery(EditQuery query) { g_editQuery = query; }

bool CPainter::IsEdited() const { return g_editQuery && g_editQuery(this); }

CPainter::CPainter()
{
    m_typeName = "Painter";
    m_outline.reset();
    RemoveDecorations();
}

// Runs in the constructor and again after each CopyFrom in this code, so whatever decorations came
// along with the other object are emptied before the painter is used.
void CPainter::RemoveDecorations()
{
    // A painter's look is its pixels: it never has decorations.
    CDecorationSet& set = GetDecorations();
    while (set.GetCount() > 0) set.RemoveAt(set.GetCount() - 1);
    set.mode = 0;
}

// Hands the form effect what it needs from the painter. The image goes over as a raw pointer, so
// this has to be repeated once m_image has been replaced; Trim and CopySelectionFrom do so after
// their new image is in place.
void CPainter::TellFormEffect()
{
    if (!m_formEffect || !m_image) return;
    RECT rect = m_image->rect;
    m_formEffect->SetRect(rect);
    m_formEffect->SetDirty(1);
    m_formEffect->SetSourceImage(m_image.get());
    float s0, s1, t0, t1;
    m_texture.GetTexCoords(s0, s1, t0, t1);
    // The two points are ranges, not corners: the first holds both s values, the second both t
    // values.
    m_formEffect->SetTexCoords(CFPoint(s0, s1), CFPoint(t0, t1));
    m_formEffect->SetTransform(m_transform);
    if (CMotionKeyTrack* track = m_keySet.GetPositionTrack())
        m_formEffect->SetPathDirection(track->GetPathTangent(GetScene().GetCurFrame()));
}

CPainter::~CPainter() = default;

// Decides between copying whole pixels and resampling. The position does not count, so a painter
// that was merely moved still takes the copying path; a mirrored one with scale -1 does not. Scale
// must match exactly, while the angle has a small tolerance.
bool CPainter::IsUntransformed() const
{
    return m_transform.scale.x == 1.0f && m_transform.scale.y == 1.0f && std::fabs(m_transform.angle) <= 0.0001f;
}

// The fraction of the position is dropped, so 10.7 becomes 10. The copying paths depend on this:
// they treat the painter as lying on whole scene pixels and shift rectangles there and back by
// this same offset.
POINT CPainter::GetPixelOffset() const
{
    // The position comes from the object's record and may be any float.
    return POINT{SaturatingTrunc(m_transform.position.x), SaturatingTrunc(m_transform.position.y)};
}

CFPoint CPainter::SceneToLocal(const CFPoint& p) const
{
    CAffineMatrix m;
    GetInverseLocalMatrix(m);
    return m.MapPointValue(p);
}

void CPainter::GetLocalMatrix(CAffineMatrix& m) const
{
    // Whatever the caller had in m is discarded; GetInverseLocalMatrix does the same, so neither
    // can be used to append to a matrix.
    m.SetIdentity();
    m_transform.GetLocalMatrix(m);
}

void CPainter::GetInverseLocalMatrix(CAffineMatrix& m) const
{
    // Built step by step rather than inverted: a general inversion nudges a zero cosine, which
    // would skew quarter turns.
    const CObjectTransform& t = m_transform;
    // Multiply appends: a point goes through the steps in the order they are written. With
    // position (100, 50), anchor 0, angle 0 and scale 2, scene point (110, 60) becomes (10, 10)
    // and then (5, 5).
    auto then = [&m](const CAffineMatrix& next) { m.Multiply(next); };
    CAffineMatrix step;
    m.SetIdentity();
    step.SetTranslate(CFPoint(-t.position.x, -t.position.y));
    then(step);
    step.SetTranslate(CFPoint(-t.anchor.x, -t.anchor.y));
    then(step);
    step.SetRotate(-t.angle);
    then(step);
    step.SetTranslate(t.anchor);
    then(step);
    // A scale of 0 has no inverse. Using 0 for it collapses that axis onto one coordinate, where a
    // division would give infinity and carry it into the pixel bounds.
    step.SetScale(CFPoint(t.scale.x != 0.0f ? 1.0f / t.scale.x : 0.0f, t.scale.y != 0.0f ? 1.0f / t.scale.y : 0.0f));
    then(step);
}

void CPainter::BuildOutline()
{
    // Without an image the outline is an empty shape set, not null. With one it is a closed
    // rectangle two pixels inside the picture on each side.
    m_outline = std::make_unique<CShapeSet>();
    if (!m_image) return;
    RECT r = m_image->rect;
    r.left += 2;
    r.top += 2;
    r.right -= 2;
    r.bottom -= 2;
    CBezierPath path;
    path.CreateShape(0, &r, 0.0f);
    path.SetClosed(1);
    m_outline->AddPath(path, 1);
}

void CPainter::AfterImageChanged()
{
    // To be called once m_image is in place, since the outline is taken from its rectangle.
    // Setting the name to itself writes the timeline caption again.
    BuildOutline();
    GetTimeLineItem();
    SetSourceName(m_sourceName);
    m_texture.SetMipmaps(0);
}

void CPainter::SetSourceName(const std::string& name)
{
    const auto first = name.find_first_not_of(" \t\r\n\f\v");
    const auto last = name.find_last_not_of(" \t\r\n\f\v");
    // name may be m_sourceName itself, as in AfterImageChanged. That works because substr builds a
    // new string before the assignment and name is not read afterwards. A name of nothing but
    // blanks becomes empty, and the caption then falls back to "Painter".
    m_sourceName = first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
    if (CTCItem* row = GetTimeLineItem()) row->caption = m_sourceName.empty() ? std::string("Painter") : m_sourceName;
}

void CPainter::SetPixels(DWORD* pixels, int width, int height)
{
    auto image = std::make_unique<CArgbImage>();
    // The buffer is not copied here: the image takes over the pointer, which must address width *
    // height pixels.
    image->pixels = pixels;
    image->rect = RECT{0, 0, width, height};
    // The picture is centred on the local origin and the position makes up for it, so its top left
    // corner stays at scene (0, 0). A width of 101 gives cx = 50, a rectangle from -50 to 51 and
    // position x 50.
    const int cx = width / 2, cy = height / 2;
    m_transform.position = CFPoint(static_cast<float>(cx), static_cast<float>(cy));
    image->rect.left -= cx;
    image->rect.right -= cx;
    image->rect.top -= cy;
    image->rect.bottom -= cy;
    ReplaceImage(std::move(image));
    m_selectionMask.reset();
    AfterImageChanged();
}

void CPainter::SetImage(std::unique_ptr<CArgbImage> image)
{
    ReplaceImage(std::move(image));
    m_selectionMask.reset();
    // The rectangle the image arrives with says where it lies in the scene. Its centre moves into
    // the position: 10 .. 30 becomes -10 .. 10 with position 20. The same cx serves both, so
    // rounding of an odd sum does not shift the picture. Scale and angle stay as they were, and a
    // null image leaves the position alone too.
    if (m_image) {
        RECT& r = m_image->rect;
        const LONG cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
        m_transform.position = CFPoint(static_cast<float>(cx), static_cast<float>(cy));
        r.left -= cx;
        r.right -= cx;
        r.top -= cy;
        r.bottom -= cy;
    }
    AfterImageChanged();
}

void CPainter::InitFrom(CGraphObj& other)
{
    FreeFloating();
    m_objectMaskRaster.reset();
    // The copy comes before the resets: it may bring the other object's decorations and type name,
    // which the next two lines replace with a painter's.
    CopyFrom(other);
    RemoveDecorations();
    m_typeName = "Painter";
    m_selectionMask.reset();
    // Callers may not have rendered the object yet: its image is built here then.
    if (!other.GetImage() || !other.GetImage()->pixels) other.BuildImage();
    // The pixels are copied, so the two objects do not share a buffer. If the other object has no
    // image even after building, the painter gets an empty one instead of null.
    ReplaceImage(other.GetImage() ? std::make_unique<CArgbImage>(*other.GetImage()) : std::make_unique<CArgbImage>());
    AfterImageChanged();
}

void CPainter::SetPaintArea(const RECT& rect)
{
    // Makes a transparent image over the new rectangle and copies the old pixels where the two
    // overlap. Pixels outside the new area are lost, and a missing image becomes an empty area.
    auto resize = [&](std::unique_ptr<CArgbImage>& img) {
        auto fresh = std::make_unique<CArgbImage>();
        fresh->Create(rect);
        fresh->Fill(0);
        if (img) fresh->CopyOverlap(*img);
        img = std::move(fresh);
    };
    {
        std::unique_ptr<CArgbImage> image = std::move(m_image);
        resize(image);
        ReplaceImage(std::move(image));
    }
    // The backdrop gets the same area as the image because ComposeLayers rebuilds the image from
    // it. The layer itself keeps its size and place.
    if (m_backdrop) {
        resize(m_backdrop);
        ComposeLayers();
    }
    BuildOutline();
    // The cached mask was made for the old image rectangle; GetSelectionMask builds it anew when
    // asked.
    m_selectionMask.reset();
    PixelsChanged();
}

void CPainter::BuildImage()
{
    // Painters made here never hold children; a group base that does is emptied.
    m_children.clear();
    // Despite the method's name the painter's pixels stay untouched here: only the raster of the
    // object mask is made again, over the image rectangle or, without an image, over the object's
    // bounds. Render uses it at the next upload.
    m_objectMaskRaster.reset();
    CShapeSet maskShape;
    if (m_mask.path.GetCount() > 0) maskShape.AddPath(m_mask.path, 1);
    const RECT rect = m_image ? m_image->rect : GetBounds();
    m_objectMaskRaster = CreateShapeMask(maskShape, rect, m_mask.softness, m_mask.maskFile, m_mask.transparency);
}

void CPainter::Render()
{
    m_texture.SetMipmaps(GetRenderFlags()[1] ? 1 : 0);
    const bool edited = IsEdited();
    // m_renderState remembers what the texture shows: 0 nothing yet, 1 the finished look, 2 the
    // bare pixels shown while editing. Entering or leaving editing makes the other look necessary,
    // so it forces an upload though no pixel changed.
    if (m_renderState == 0 || (m_renderState == 1 && edited) || (m_renderState == 2 && !edited)) m_dirty = 1;
    m_renderState = edited ? 2 : 1;
    // While the painter is edited the user sees the bare pixels: no image effect, no mask.
    CImageEffect* effect = edited ? nullptr : m_imageEffect.get();
    // Type -1 is an effect that does nothing and is handled like having none.
    const bool passThrough = !effect || effect->GetType() == -1;
    // Leaves early when the texture is current and no working image effect exists. With such an
    // effect the code goes on: outside editing the effect is asked below whether it has new
    // output, and during editing the bare pixels are uploaded again.
    if (!m_rebuild && !m_dirty && (passThrough && !(m_imageEffect && m_imageEffect->GetType() != -1))) return;
    if (m_image && m_image->pixels) {
        if (!passThrough) {
            bool made = false;
            // The mask goes into the effect's computation, which is why this branch does not apply
            // it afterwards as the last branch does.
            const CArgbImage& processed = ImageEffectOutput(*effect, m_objectMaskRaster.get(), made);
            // The texture holds that output already: nothing changed that a painter without an
            // effect would upload again for.
            if (!made && !m_rebuild && !m_dirty) return;
            UploadPixels(processed.pixels, processed.rect);
        } else if (edited || !m_objectMaskRaster) {
            UploadTexture();
        } else {
            // The mask is applied to a copy. m_image has to keep its full pixels, as editing,
            // saving and a later change of the mask all start from them.
            CArgbImage masked(*m_image);
            masked.ApplyMask(*m_objectMaskRaster, 0, 0);
            UploadPixels(masked.pixels, masked.rect);
        }
    }
    if (m_formEffect) {
        m_formEffect->SetDirty(1);
        m_formEffect->SetSourceImage(m_image.get());
    }
    // The flags are cleared even when there was no image to upload.
    m_rebuild = 0;
    m_dirty = 0;
}

void CPainter::ApplyFormEffect(const CFPoint& unused)
{
    if (!m_formEffect || !GetGLRenderer()) return;
    // While edited the painter shows its pixels flat, whatever its form effect.
    if (IsEdited() && m_formEffect->GetType() != -1) {
        // The flat effect is swapped in for one call of the base class and the real one is held in
        // the local meanwhile. Leaving between the two swaps would destroy the real effect with
        // that local. If no flat effect can be made, nothing is drawn.
        std::unique_ptr<CFormEffect> none = CFormEffectRegistry::Instance().CreateEffect(-1);
        if (!none) return;
        std::swap(m_formEffect, none);
        CGraphObj::ApplyFormEffect(unused);
        std::swap(m_formEffect, none);
        return;
    }
    CGraphObj::ApplyFormEffect(unused);
}

int CPainter::OnAfterLoad()
{
    // The floating pixels stay: a project file never carries them, so a painter read from one
    // has none, and an undo or redo record that carries them restores a move of selected pixels
    // as it was left, lifted over its backdrop, under the selection outline it was moved with.
    m_objectMaskRaster.reset();
    const int result = CCurver::OnAfterLoad();
    // SerializeContent assigns m_sourceName directly, so the trimming and the timeline caption are
    // made up for here, after the base class has finished.
    SetSourceName(m_sourceName);
    return result;
}

void CPainter::FreeFloating()
{
    // The three belong together and are dropped together. m_image keeps the composed pixels, so
    // after a move this makes the result final. m_layerOffset is left alone, since LiftSelection
    // zeroes it.
    m_layerMask.reset();
    m_layerImage.reset();
    m_backdrop.reset();
}

void CPainter::Serialize(CArchive& ar)
{
    // The shared record, not the group's: a painter stores no children.
    CGraphObj::Serialize(ar);
    SerializeContent(ar);
}

void CPainter::SerializeContent(CArchive& ar)
{
    // Writer and reader both branch on this flag, so a record must be read in the same mode it was
    // written in: the project form ends after the name, the undo form goes on with layers and
    // selection.
    const bool project = g_SerializingProject != 0;
    if (ar.IsStoring()) {
        CArgbImage empty;
        const CArgbImage& image = m_image ? *m_image : empty;
        WriteRect(ar, image.rect);
        m_compressed = project ? 1 : 0;
        ar << static_cast<std::int32_t>(m_compressed);
        // When a project is merely fingerprinted, a digest of the pixels replaces the packed
        // block, which saves the compression. Such output holds no pixels to load again.
        if (m_compressed && g_FingerprintingProject) {
            ar << FingerprintBytes(image.pixels, image.pixels ? image.PixelCount() * 4 : 0);
        } else if (m_compressed) {
            const std::size_t count = image.PixelCount();
            const uLong size = static_cast<uLong>(count * 4);
            // The pixel words go little-endian; on such a host the image's memory is already in
            // that order and is packed in place. The output buffer is left uninitialised, as
            // compress2 writes only what it uses: a byte copy of the image and zeroing megabytes
            // that are never touched took as long as the compression itself.
            const std::size_t capacity = static_cast<std::size_t>(std::floor(size * 1.01 + 12));
            const auto packed = std::make_unique_for_overwrite<Bytef[]>(capacity);
            // Goes in as the room available and comes back as the bytes used. The room is the
            // input plus one percent plus 12 bytes, as incompressible data grows a little: a 10 by
            // 10 image has 400 bytes and gets 416.
            uLongf packedSize = static_cast<uLongf>(capacity);
            std::vector<Bytef> raw;
            const Bytef* source = reinterpret_cast<const Bytef*>(image.pixels);
            // Also taken for an image that has a size but no pixels. The resize fills raw with
            // zeros and the loop does not run, so transparent pixels are packed and the block
            // still has the length its rectangle calls for.
            if (std::endian::native != std::endian::little || (count && !image.pixels)) {
                raw.resize(size);
                for (std::size_t i = 0; image.pixels && i < count; ++i) {
                    const DWORD v = image.pixels[i];
                    raw[i * 4] = static_cast<Bytef>(v);
                    raw[i * 4 + 1] = static_cast<Bytef>(v >> 8);
                    raw[i * 4 + 2] = static_cast<Bytef>(v >> 16);
                    raw[i * 4 + 3] = static_cast<Bytef>(v >> 24);
                }
                source = raw.data();
            }
            if (compress2(packed.get(), &packedSize, source, size, ProjectPackingLevel()) != Z_OK) packedSize = 0;
            ar << static_cast<std::int32_t>(packedSize);
            if (packedSize) ar.Write(packed.get(), static_cast<UINT>(packedSize));
        } else {
            image.WritePixels(ar);
        }
        ar << m_sourceName;
        // Floating pixels and the selection are working state, so a project record stops here; the
        // reader skips the same fields.
        if (project) return;
        ar << static_cast<std::int32_t>(m_layerImage ? 1 : 0);
        if (m_layerImage) {
            // A missing mask or backdrop is written as an empty one, because the reader expects
            // mask, layer and backdrop in this order once the flag is 1.
            CMaskImage noMask;
            CArgbImage noImage;
            (m_layerMask ? *m_layerMask : noMask).Serialize(ar);
            m_layerImage->Serialize(ar);
            (m_backdrop ? *m_backdrop : noImage).Serialize(ar);
        }
        if (CScene* scene = FindScene()) {
            scene->GetSelectionArea().Serialize(ar);
        } else {
            // The reader expects a selection record here whether or not it finds a scene, so the
            // place is filled with a zero count rather than left out.
            ar << std::int32_t{0};
        }
        return;
    }

    // Everything is read into temporaries first: a damaged record changes nothing.
    const int build = GetFileBuild();
    std::int32_t l, t, r, b;
    ar >> l >> t >> r >> b;
    // The size is checked before Create allocates from it. The subtraction is done in 64 bits
    // because a damaged record can hold edges such as -2000000000 and 2000000000, whose distance
    // does not fit in 32.
    const std::uint64_t bytes =
        CheckedPixelBytes(static_cast<long long>(r) - l, static_cast<long long>(b) - t);
    auto image = std::make_unique<CArgbImage>();
    image->Create(RECT{l, t, r, b});
    // From build 11 on the flag stands in front of the pixels. Older records carry it behind them,
    // so their format must be chosen without it: packed below build 8, and the painter's present
    // m_compressed for 8 to 10. Their flag is read after the pixels and then kept in m_compressed.
    std::int32_t flag = m_compressed;
    if (build < 8) flag = 1;
    if (build >= 11) ar >> flag;
    if (flag) {
        const std::size_t n = ar.ReadInt32Count(1);
        const auto packed = std::make_unique_for_overwrite<Bytef[]>(n);
        if (n) ar.Read(packed.get(), static_cast<UINT>(n));
        // On a little-endian host the words inflate straight into the (temporary) image.
        std::vector<Bytef> raw;
        Bytef* target = reinterpret_cast<Bytef*>(image->pixels);
        if constexpr (std::endian::native != std::endian::little) {
            raw.resize(static_cast<std::size_t>(bytes));
            target = raw.data();
        }
        // Goes in as the room in the target and comes back as the bytes produced. Both tests are
        // needed: a block that unpacks without error but is shorter than the rectangle requires
        // would leave part of the picture unfilled.
        uLongf rawSize = static_cast<uLongf>(bytes);
        if (uncompress(bytes ? target : nullptr, &rawSize, packed.get(), static_cast<uLong>(n)) != Z_OK ||
            rawSize != bytes)
            Fail("damaged pixel block");
        if constexpr (std::endian::native != std::endian::little) {
            const std::size_t count = image->PixelCount();
            for (std::size_t i = 0; i < count; ++i)
                image->pixels[i] = static_cast<DWORD>(raw[i * 4]) | (static_cast<DWORD>(raw[i * 4 + 1]) << 8) |
                                   (static_cast<DWORD>(raw[i * 4 + 2]) << 16) |
                                   (static_cast<DWORD>(raw[i * 4 + 3]) << 24);
        }
    } else {
        image->ReadPixels(ar);
    }
    if (build < 11) ar >> flag;
    // Records before build 32 have no name, so the painter keeps the one it has.
    std::string name = m_sourceName;
    if (build >= 32) ar >> name;

    std::int32_t hasLayer = 0;
    std::unique_ptr<CMaskImage> layerMask;
    std::unique_ptr<CArgbImage> layerImage, backdrop;
    if (!project) {
        ar >> hasLayer;
        if (hasLayer) {
            layerMask = std::make_unique<CMaskImage>();
            layerMask->Serialize(ar);
            // The layers are held to the same size limits as the picture, while they are still
            // temporaries.
            CheckMask(*layerMask);
            layerImage = std::make_unique<CArgbImage>();
            layerImage->Serialize(ar);
            CheckImage(*layerImage);
            backdrop = std::make_unique<CArgbImage>();
            backdrop->Serialize(ar);
            CheckImage(*backdrop);
        }
        // The selection's own reader changes it only when its record was whole; it is the last
        // field, so nothing after it can fail.
        if (CScene* scene = FindScene()) {
            scene->GetSelectionArea().Serialize(ar);
        } else {
            CSelectionArea scratch;
            scratch.Serialize(ar);
        }
    }

    // From here on nothing is read from the archive, so the members change together after the
    // whole record was accepted.
    ReplaceImage(std::move(image));
    m_compressed = flag;
    m_sourceName = name;
    m_selectionMask.reset();
    if (hasLayer) {
        m_layerMask = std::move(layerMask);
        m_layerImage = std::move(layerImage);
        m_backdrop = std::move(backdrop);
        // The whole pixels of an earlier move are already in the rectangles that were read; just
        // the fraction of a running drag starts over.
        m_layerOffset = CFPoint(0.0f, 0.0f);
    }
    BuildOutline();
}

// --- selection -------------------------------------------------------------------------------

CMaskImage* CPainter::SceneMask()
{
    // Null means that nothing is selected, whether for want of a scene, a mask or mask bytes.
    // MaskOver turns that into everything being selected, while GetSelectionRect turns it into an
    // all-zero rectangle. The mask stays the property of the selection area.
    CScene* scene = FindScene();
    if (!scene) return nullptr;
    CSelectionArea& area = scene->GetSelectionArea();
    CMaskImage* mask = area.GetMask();
    if (!mask || area.IsEmpty() || !mask->bits) return nullptr;
    return mask;
}

// Gives the scene's selection as a mask over target, a rectangle in this painter's local pixels.
// The renderer maps the scene mask forward into the target; the fallback goes the other way and
// looks up the scene point behind each target pixel.
std::unique_ptr<CMaskImage> CPainter::ProjectMask(const CMaskImage& sceneMask, const RECT& target) const
{
    auto out = std::make_unique<CMaskImage>(target.left, target.top, target.right, target.bottom);
    if (CGLRenderer* renderer = GetGLRenderer()) {
        // One off-screen pass of exactly the target's size draws the scene mask into it.
        CAffineMatrix toTarget;
        GetInverseLocalMatrix(toTarget);
        // After the inverse local matrix the target's corner lies at (left, top); the shift brings
        // it to (0, 0), where the output mask begins.
        CAffineMatrix shift;
        shift.SetTranslate(CFPoint(static_cast<float>(-target.left), static_cast<float>(-target.top)));
        toTarget.Multiply(shift);
        renderer->ProjectMaskThrough(sceneMask, toTarget, *out);
        return out;
    }
    // Without a renderer each target pixel centre is carried into the scene by the local matrix
    // and the scene mask is sampled there, bilinearly, as a linearly filtered texture would be.
    CAffineMatrix local;
    GetLocalMatrix(local);
    for (int y = 0; y < out->height; ++y)
        for (int x = 0; x < out->width; ++x) {
            const CFPoint s = local.MapPointValue(
                CFPoint(static_cast<float>(target.left + x) + 0.5f, static_cast<float>(target.top + y) + 0.5f));
            const float v = SampleMask(sceneMask, s.x, s.y);
            // Adding 0.5 before the cast rounds to the nearest value, so 127.6 becomes 128, and
            // the clamp keeps the result within a byte.
            out->bits[static_cast<std::size_t>(y) * out->width + x] =
                static_cast<BYTE>(std::clamp(static_cast<int>(v + 0.5f), 0, 255));
        }
    return out;
}

std::unique_ptr<CMaskImage> CPainter::MaskOver(const CMaskImage* scene, const RECT& r) const
{
    auto mask = std::make_unique<CMaskImage>(r.left, r.top, r.right, r.bottom);
    // Without a selection the whole picture counts as selected, so tools can apply the mask
    // without a special case.
    if (!scene) {
        mask->Fill(255);
        return mask;
    }
    if (!IsUntransformed()) return ProjectMask(*scene, r);
    // Untransformed, the painter's pixels lie on whole scene pixels: the overlap is copied.
    const POINT p = GetPixelOffset();
    // A second header over the scene mask's own bytes, moved into local pixels: with the painter
    // at x 100, a mask starting at scene x 120 starts at 20. The pointer must be cleared before
    // shifted goes out of scope, since the bytes belong to the scene.
    CMaskImage shifted;
    shifted.x = scene->x - p.x;
    shifted.y = scene->y - p.y;
    shifted.width = scene->width;
    shifted.height = scene->height;
    shifted.bits = scene->bits;
    CopyMaskOverlap(*mask, shifted);
    shifted.bits = nullptr;  // borrowed
    return mask;
}

RECT CPainter::ProjectedBounds(const CMaskImage& sceneMask) const
{
    CAffineMatrix inv;
    GetInverseLocalMatrix(inv);
    const float l = static_cast<float>(sceneMask.x), t = static_cast<float>(sceneMask.y);
    const float r = l + static_cast<float>(sceneMask.width), b = t + static_cast<float>(sceneMask.height);
    const CFPoint corners[4] = {CFPoint(l, t), CFPoint(l, b), CFPoint(r, b), CFPoint(r, t)};
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (int i = 0; i < 4; ++i) {
        const CFPoint p = inv.MapPointValue(corners[i]);
        // The first corner sets both limits. Starting from the zeros above would pull the local
        // origin into the bounds of a selection far away from it.
        if (i == 0) {
            minX = maxX = p.x;
            minY = maxY = p.y;
        }
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    // Corners that a rotation leaves a hair off a whole pixel do not widen the bounds.
    constexpr float kSlack = 0.001f;
    // Corners at 9.9999 and 20.0002 give 10 .. 20 with the slack, where plain floor and ceil would
    // give 9 .. 21.
    RECT mesh{SaturatingTrunc(std::floor(minX + kSlack)), SaturatingTrunc(std::floor(minY + kSlack)),
              SaturatingTrunc(std::ceil(maxX - kSlack)), SaturatingTrunc(std::ceil(maxY - kSlack))};
    RECT q;
    // The all-zero rectangle is the sign for no selection, which the callers of GetSelectionRect
    // test for field by field.
    if (!m_image || !IntersectRects(mesh, m_image->rect, q)) return RECT{0, 0, 0, 0};
    // Equal edges are widened to one pixel, 5 .. 5 to 5 .. 6, so a very thin selection still
    // covers something.
    if (q.right == q.left) ++q.right;
    if (q.bottom == q.top) ++q.bottom;
    return q;
}

CMaskImage* CPainter::GetSelectionMask()
{
    // Built on first use and kept. Code that changes the picture's area must reset
    // m_selectionMask, or the old size is returned.
    if (!m_selectionMask) BuildSelectionMask();
    return m_selectionMask.get();
}

int CPainter::BuildSelectionMask()
{
    CMaskImage* scene = SceneMask();
    // The mask is made in either case; with the result -1, for no selection, it is filled with
    // 255.
    m_selectionMask = MaskOver(scene, GetImageRect());
    return scene ? 0 : -1;
}

// The coordinates depend on the transform: scene pixels while the painter is untransformed, local
// pixels otherwise. Callers that need local pixels must subtract GetPixelOffset in the first case,
// as LiftSelection does. All zeros means no selection or no image.
RECT CPainter::GetSelectionRect()
{
    CMaskImage* scene = SceneMask();
    if (!scene || !m_image) return RECT{0, 0, 0, 0};
    if (!IsUntransformed()) {
        RECT q = ProjectedBounds(*scene);
        return q;
    }
    const POINT p = GetPixelOffset();
    RECT moved = m_image->rect;
    ShiftRect(moved, p.x, p.y);
    RECT q;
    IntersectRects(moved, MaskRect(*scene), q);
    return q;
}

// Copies the rectangle around the selection without applying the mask; that is left to the caller.
// The result's rectangle uses the coordinates of GetSelectionRect, but with no selection the whole
// image is copied in local ones. Returns 0, with target unchanged, when there is nothing to copy.
int CPainter::GetSelectionImage(CArgbImage& target)
{
    const RECT r = GetSelectionRect();
    if (!m_image) return 0;
    if (r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0) {
        target = *m_image;
        return 1;
    }
    std::unique_ptr<CArgbImage> q;
    if (IsUntransformed()) {
        const POINT p = GetPixelOffset();
        // Borrows the painter's pixels under a rectangle shifted into the scene, because r is in
        // scene pixels here and both must use the same coordinates for the copy.
        CArgbImage moved;
        moved.rect = m_image->rect;
        ShiftRect(moved.rect, p.x, p.y);
        moved.pixels = m_image->pixels;
        q = CopyImageRect(r, moved);
        moved.Reset();
    } else {
        q = CopyImageRect(r, *m_image);
    }
    if (q->Width() <= 0 || q->Height() <= 0) return 0;
    target = *q;
    return 1;
}

void CPainter::EraseSelection(const CMaskImage* sceneMask)
{
    if (!m_image) return;
    if (IsUntransformed()) {
        if (sceneMask) {
            const POINT p = GetPixelOffset();
            // The image is moved into scene coordinates for the one call and back by the same
            // offset. In between, its rectangle does not fit the painter, so nothing that reads it
            // belongs between the two shifts.
            ShiftRect(m_image->rect, p.x, p.y);
            EraseMaskedPixels(*m_image, *sceneMask);
            ShiftRect(m_image->rect, -p.x, -p.y);
        }
    } else {
        BuildSelectionMask();
        // Inverted, a selected 255 becomes 0 and an unselected 0 becomes 255, so applying the mask
        // keeps what lies outside the selection. A copy is inverted because m_selectionMask stays
        // cached.
        CMaskImage inverted(*m_selectionMask);
        inverted.Invert();
        m_image->ApplyMask(inverted, 0, 0);
    }
    PixelsChanged();
}

// Turns this painter into a copy of source that holds just its selected pixels. A transformed
// source keeps its transform and the piece stays where it was in local pixels; an untransformed
// one gives a piece centred anew with a new position. With nothing selected it stops after copying
// the attributes.
void CPainter::CopySelectionFrom(CPainter& source)
{
    CopyFrom(source);
    RemoveDecorations();
    m_sourceName = source.m_sourceName;
    m_selectionMask.reset();
    m_outline.reset();
    if (!source.m_image) return;
    CMaskImage* scene = source.SceneMask();
    if (!source.IsUntransformed()) {
        if (!scene) return;
        const RECT t = source.ProjectedBounds(*scene);
        if (t.right <= t.left || t.bottom <= t.top) return;
        std::unique_ptr<CMaskImage> projected = source.ProjectMask(*scene, t);
        std::unique_ptr<CArgbImage> image = CopyImageRect(t, *source.m_image);
        // Mask and image were both made over t, so one index serves both. Alpha is scaled by the
        // mask with a shift by 8, that is a division by 256: 255 times 255 yields 254.
        for (std::size_t i = 0; i < image->PixelCount(); ++i) {
            const DWORD a = (static_cast<DWORD>(projected->bits[i]) * (image->pixels[i] >> 24)) >> 8;
            image->pixels[i] = (image->pixels[i] & 0x00FFFFFFu) | (a << 24);
        }
        ReplaceImage(std::move(image));
        BuildOutline();
        // The picture has a new size: the texture is made again whole, not patched.
        SetTextureRect(RECT{});
        TellFormEffect();
    } else {
        if (!scene) return;
        const POINT p = source.GetPixelOffset();
        CArgbImage moved;
        moved.rect = source.m_image->rect;
        ShiftRect(moved.rect, p.x, p.y);
        moved.pixels = source.m_image->pixels;
        std::unique_ptr<CArgbImage> image = ExtractMaskedPixels(moved, *scene);
        moved.Reset();
        if (!image) return;
        // The piece arrives in scene coordinates. Its centre becomes the position and the
        // rectangle is laid around the origin: 90 .. 110 turns into -10 .. 10 at position 100.
        const LONG cx = (image->rect.left + image->rect.right) / 2, cy = (image->rect.top + image->rect.bottom) / 2;
        ShiftRect(image->rect, -cx, -cy);
        ReplaceImage(std::move(image));
        BuildOutline();
        m_transform.position = CFPoint(static_cast<float>(cx), static_cast<float>(cy));
    }
    GetTimeLineItem();
    SetSourceName(m_sourceName);
    m_texture.SetMipmaps(0);
}

// Copies selected pixels into m_layerImage, in this painter's local pixels, with m_layerMask over
// the same rectangle; m_image is not changed. Without a source the pixels are the painter's own
// and m_backdrop stays empty for the caller to set. With one, the backdrop is this painter's
// present picture. Returns 0 with nothing floating if there is nothing to lift.
int CPainter::LiftSelection(CPainter* source)
{
    FreeFloating();
    m_layerOffset = CFPoint(0.0f, 0.0f);
    if (!m_image) return 0;
    if (!source) {
        const RECT r = GetSelectionRect();
        if (r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0) return 0;
        auto layer = std::make_unique<CArgbImage>();
        if (!GetSelectionImage(*layer)) return 0;
        if (IsUntransformed()) {
            const POINT p = GetPixelOffset();
            ShiftRect(layer->rect, -p.x, -p.y);
        }
        m_layerImage = std::move(layer);
    } else {
        // Each failing exit below has to drop the backdrop again, so that no backdrop is left
        // behind without its layer.
        m_backdrop = std::make_unique<CArgbImage>(*m_image);
        const RECT r = source->GetSelectionRect();
        if (r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0) {
            m_backdrop.reset();
            return 0;
        }
        CArgbImage selected;
        if (!source->GetSelectionImage(selected)) {
            m_backdrop.reset();
            return 0;
        }
        const CObjectTransform& st = source->m_transform;
        // With equal scale, angle and anchor the pixels are taken over unsampled and the layer is
        // shifted by the difference in position: a source at x 120 and a painter at 100 move it by
        // 20.
        if (st.scale == m_transform.scale && st.angle == m_transform.angle && st.anchor == m_transform.anchor) {
            auto layer = std::make_unique<CArgbImage>(std::move(selected));
            if (source->IsUntransformed()) {
                const POINT sp = source->GetPixelOffset();
                ShiftRect(layer->rect, -sp.x, -sp.y);
            }
            ShiftRect(layer->rect, SaturatingTrunc(st.position.x - m_transform.position.x),
                                   SaturatingTrunc(st.position.y - m_transform.position.y));
            m_layerImage = std::move(layer);
        } else {
            // The source pixels through the source's local matrix and back through this
            // painter's: each target pixel centre is carried into the source image and sampled.
            if (source->IsUntransformed()) {
                const POINT sp = source->GetPixelOffset();
                ShiftRect(selected.rect, -sp.x, -sp.y);
            }
            CAffineMatrix srcLocal, inv;
            source->GetLocalMatrix(srcLocal);
            GetInverseLocalMatrix(inv);
            // Source pixels to scene to this painter's pixels. This direction serves for the
            // bounds alone; the pixels are fetched with the opposite matrix below.
            CAffineMatrix toHere = srcLocal;
            toHere.Multiply(inv);
            const float l = static_cast<float>(selected.rect.left), t = static_cast<float>(selected.rect.top);
            const float rr = static_cast<float>(selected.rect.right), bb = static_cast<float>(selected.rect.bottom);
            const CFPoint corners[4] = {CFPoint(l, t), CFPoint(l, bb), CFPoint(rr, bb), CFPoint(rr, t)};
            float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
            for (const CFPoint& c : corners) {
                const CFPoint q = toHere.MapPointValue(c);
                minX = std::min(minX, q.x);
                minY = std::min(minY, q.y);
                maxX = std::max(maxX, q.x);
                maxY = std::max(maxY, q.y);
            }
            RECT tr{SaturatingTrunc(std::floor(minX + 0.001f)), SaturatingTrunc(std::floor(minY + 0.001f)),
                    SaturatingTrunc(std::ceil(maxX - 0.001f)), SaturatingTrunc(std::ceil(maxY - 0.001f))};
            const long long tw = static_cast<long long>(tr.right) - tr.left, th = static_cast<long long>(tr.bottom) - tr.top;
            // The corners come from matrices and can land far apart, so the size is measured in 64
            // bits and limited before the layer is allocated.
            if (tw <= 0 || th <= 0 || tw > kMaxPainterSide || th > kMaxPainterSide) {
                m_backdrop.reset();
                return 0;
            }
            // Going from target to source gives every target pixel one lookup. Carrying source
            // pixels forward would leave holes where the picture is enlarged.
            CAffineMatrix back, sourceInverse;
            GetLocalMatrix(back);
            source->GetInverseLocalMatrix(sourceInverse);
            back.Multiply(sourceInverse);
            auto layer = std::make_unique<CArgbImage>();
            layer->Create(tr);
            const int w = layer->Width();
            for (int y = 0; y < layer->Height(); ++y)
                for (int x = 0; x < w; ++x) {
                    const CFPoint s = back.MapPointValue(
                        CFPoint(static_cast<float>(tr.left + x) + 0.5f, static_cast<float>(tr.top + y) + 0.5f));
                    // A matrix from a damaged record can map to NaN or far outside any picture.
                    const long long sx = static_cast<long long>(SaturatingTrunc(std::floor(s.x))) - selected.rect.left;
                    const long long sy = static_cast<long long>(SaturatingTrunc(std::floor(s.y))) - selected.rect.top;
                    // The nearest source pixel is taken without blending, and places outside the
                    // source become transparent.
                    layer->pixels[static_cast<std::size_t>(y) * w + x] =
                        (sx >= 0 && sy >= 0 && sx < selected.Width() && sy < selected.Height())
                            ? selected.pixels[static_cast<std::size_t>(sy) * selected.Width() + sx]
                            : 0u;
                }
            m_layerImage = std::move(layer);
        }
    }
    BuildLayerMask(m_layerImage->rect);
    return 1;
}

int CPainter::BuildLayerMask(const RECT& l)
{
    // An all-zero rectangle gets an empty mask and the result 0. Otherwise the mask is the
    // selection over the layer, or 255 throughout when nothing is selected.
    if (l.left == 0 && l.top == 0 && l.right == 0 && l.bottom == 0) {
        m_layerMask = std::make_unique<CMaskImage>(l.left, l.top, l.right, l.bottom);
        return 0;
    }
    m_layerMask = MaskOver(SceneMask(), l);
    return 1;
}

void CPainter::MoveFloatingSelection(const POINT& from, const POINT& to)
{
    // The mask tells whether a move is under way: the first call lifts the pixels, and later ones
    // go on moving the same layer.
    if (!m_layerMask) {
        if (!LiftSelection(nullptr)) return;
        // Shift moves a copy; otherwise the pixels are cut out of the image.
        if (!IsPathKeyDown(kPathKeyShift)) EraseSelection(SceneMask());
        // Taken after the erase, so the backdrop has the hole the pixels left behind. With Shift
        // held it still shows them, and the move leaves the original in place.
        m_backdrop = std::make_unique<CArgbImage>(*m_image);
    }
    // Leads from view points through the scene to local pixels. Mapping both points and using
    // their difference cancels the translations, so a drag follows the pointer at any zoom or
    // rotation.
    CAffineMatrix m;
    GetViewTransform().GetInverseMatrix(m);
    CAffineMatrix local;
    GetInverseLocalMatrix(local);
    m.Multiply(local);
    const CFPoint a = m.MapPointValue(CFPoint(from));
    const CFPoint b = m.MapPointValue(CFPoint(to));
    m_layerOffset.x += b.x - a.x;
    m_layerOffset.y += b.y - a.y;
    // Layers move by whole pixels and the rest is carried over. Steps of 0.4 add up to 0.4, 0.8
    // and 1.2; the third moves by 1 and keeps 0.2. The cast cuts toward zero, so leftward moves
    // work alike: -1.2 moves by -1 and keeps -0.2.
    const LONG dx = static_cast<LONG>(m_layerOffset.x), dy = static_cast<LONG>(m_layerOffset.y);
    m_layerOffset.x -= static_cast<float>(dx);
    m_layerOffset.y -= static_cast<float>(dy);
    // Mask and layer must take the same step, or the mask would select other pixels than those
    // that were lifted.
    m_layerMask->x += dx;
    m_layerMask->y += dy;
    if (m_layerImage) ShiftRect(m_layerImage->rect, dx, dy);
    ComposeLayers();
    PixelsChanged();
}

void CPainter::ComposeLayers()
{
    if (!m_layerImage || !m_layerMask || !m_backdrop || !m_image) return;
    // The image is composed from the untouched backdrop each time, so earlier positions of the
    // layer leave no trace in it. Without all four parts the method does nothing.
    ComposeLayerImages(*m_image, *m_backdrop, *m_layerImage, *m_layerMask);
    PixelsChanged();
}

void CPainter::PixelsChanged()
{
    // Makes the next Render upload the pixels; the frame list below is told separately because
    // frames keep pictures of their own.
    m_dirty = 1;
    // A painter still being read is not the project's yet: no frame shows it.
    if (IsReadingStagedProject()) return;
    if (CScene* scene = FindScene())
        if (CFrameList* frames = scene->GetFrameList()) frames->InvalidateObjectFrames(this);
}

void CPainter::FreeLayers() { FreeFloating(); }

// Puts a filter's output into the floating layer if there is one, and returns 1; otherwise into
// the image, through the selection, and returns 0. When full is given it first becomes the image,
// so part is blended over it and not over what m_image held before.
int CPainter::ApplyFilterResult(const CArgbImage* full, const CArgbImage& part)
{
    auto redraw = [] {
        if (CScene* scene = FindScene())
            if (CWnd* canvas = scene->GetCanvas()) canvas->Invalidate(FALSE);
    };
    if (m_layerImage) {
        *m_layerImage = part;
        ComposeLayers();
        Invalidate(1);
        redraw();
        return 1;
    }
    if (full) ReplaceImage(std::make_unique<CArgbImage>(*full));
    const RECT r = GetSelectionRect();
    if (r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0) {
        ReplaceImage(std::make_unique<CArgbImage>(part));
    } else {
        if (part.Width() <= 0 || part.Height() <= 0) return 0;
        // Cannot be null here: GetSelectionRect returns all zeros when there is no scene mask, and
        // that case was handled above.
        CMaskImage* scene = SceneMask();
        if (!IsUntransformed()) {
            const RECT t = ProjectedBounds(*scene);
            std::unique_ptr<CMaskImage> projected = ProjectMask(*scene, t);
            RECT q;
            if (IntersectRects(t, m_image->rect, q) && part.pixels)
                for (int y = q.top; y < q.bottom; ++y)
                    for (int x = q.left; x < q.right; ++x) {
                        // part has its own rectangle and may cover less than the selection; pixels
                        // it does not reach keep their colour.
                        const int px = x - part.rect.left, py = y - part.rect.top;
                        if (px < 0 || py < 0 || px >= part.Width() || py >= part.Height()) continue;
                        DWORD& d = m_image->pixels[static_cast<std::size_t>(y - m_image->rect.top) * m_image->Width() +
                                                   (x - m_image->rect.left)];
                        const BYTE m = projected->bits[static_cast<std::size_t>(y - t.top) * projected->width + (x - t.left)];
                        // The mask byte becomes a weight from 0 to 1, so 51 counts as 0.2 and soft
                        // selection edges get a gradual transition.
                        LerpColor(d, part.pixels[static_cast<std::size_t>(py) * part.Width() + px], d,
                                  static_cast<float>(m) / 255.0f);
                    }
        } else {
            const POINT p = GetPixelOffset();
            // Same temporary move into scene coordinates as in EraseSelection: BlendByMask needs
            // the image and the scene mask in one system.
            ShiftRect(m_image->rect, p.x, p.y);
            BlendByMask(*m_image, part, *scene);
            ShiftRect(m_image->rect, -p.x, -p.y);
        }
    }
    Invalidate(1);
    redraw();
    return 0;
}

void CPainter::Trim()
{
    const RECT r = GetSelectionRect();
    if (r.right - r.left <= 0 || r.bottom - r.top <= 0) return;
    FreeLayers();
    // The lift supplies the cropped pixels in local coordinates together with their mask, and
    // leaves m_image alone until the new image is finished.
    if (!LiftSelection(nullptr) || !m_layerImage) return;
    auto image = std::make_unique<CArgbImage>(*m_layerImage);
    const CMaskImage& mask = *m_layerMask;
    for (int y = 0; y < image->Height(); ++y)
        for (int x = 0; x < image->Width(); ++x) {
            const int mx = image->rect.left + x - mask.x, my = image->rect.top + y - mask.y;
            const DWORD m = (mx >= 0 && my >= 0 && mx < mask.width && my < mask.height)
                                ? mask.bits[static_cast<std::size_t>(my) * mask.width + mx]
                                : 0u;
            DWORD& px = image->pixels[static_cast<std::size_t>(y) * image->Width() + x];
            // Scales alpha by the selection and keeps the colour, so soft edges survive the crop.
            // An alpha of 200 under a mask of 128 becomes 100.
            px = (px & 0x00FFFFFFu) | ((((px >> 24) * m) >> 8) << 24);
        }
    // The new rectangle is still in the old local coordinates, so the remaining pixels stay where
    // they were in the scene without a change of position.
    ReplaceImage(std::move(image));
    m_selectionMask.reset();
    BuildOutline();
    // Cropped to a new size: the texture is made again whole, not patched.
    SetTextureRect(RECT{});
    TellFormEffect();
    // The lifted layer has served its purpose. If it stayed, the next MoveFloatingSelection would
    // take it for a move under way and skip the lift.
    FreeLayers();
    Invalidate(1);
    if (CScene* scene = FindScene()) scene->UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
}

void CPainter::SelectAll()
{
    if (!m_image) return;
    CAffineMatrix m;
    m_transform.GetMatrix(m);
    const RECT& r = m_image->rect;
    const CFPoint corners[4] = {
        CFPoint(static_cast<float>(r.left), static_cast<float>(r.top)),
        CFPoint(static_cast<float>(r.left), static_cast<float>(r.bottom)),
        CFPoint(static_cast<float>(r.right), static_cast<float>(r.bottom)),
        CFPoint(static_cast<float>(r.right), static_cast<float>(r.top))};
    CFPoint view[4];
    for (int i = 0; i < 4; ++i) view[i] = m.MapPointValue(corners[i]);
    CScene* scene = FindScene();
    if (!scene) return;
    CSelectionArea& area = scene->GetSelectionArea();
    // The two commands bracket the change: this one has to exist before the area is cleared, the
    // other may be made only after the new mask is built.
    CSelectionAreaComand before(0);
    area.Clear();
    area.SetPolygon(view, 4);
    area.BuildMask(1);
    // The cached mask still describes the former selection, so it is made again at once.
    BuildSelectionMask();
    CSelectionAreaComand after(1);
    if (CWnd* canvas = scene->GetCanvas()) canvas->Invalidate(FALSE);
}

void CPainter::ExtractBetweenOutlines(const CFPointArray& inner, const CFPointArray& outer)
{
    if (!m_image) return;
    CAffineMatrix inv;
    GetInverseLocalMatrix(inv);
    auto convert = [&](const CFPointArray& in, CPointArray& out) {
        for (const CFPoint& p : in) {
            const CFPoint q = inv.MapPointValue(p);
            // Scene points become pixel positions counted from the picture's top left corner:
            // local x 5.7 with the image starting at -10 gives 15.7, cut to 15. Points outside the
            // picture are passed on as they are.
            out.Add(POINT{static_cast<LONG>(q.x - static_cast<float>(m_image->rect.left)),
                          static_cast<LONG>(q.y - static_cast<float>(m_image->rect.top))});
        }
    };
    CPointArray a, b;
    convert(inner, a);
    convert(outer, b);
    ExtractByMatting(a, b, *m_image);
    // The matte reaches every pixel: the texture is made again whole, and every frame that shows
    // the painter draws its thumbnail again.
    SetTextureRect(RECT{});
    Invalidate(1);
}

// --- read-back -----------------------------------------------------------------------------

namespace {

// A colour in 0xAARRGGBB divided by an alpha, which it keeps. A driver may hand back colour above
// its alpha; such channels saturate rather than wrap.
DWORD Unpremultiply(DWORD v, DWORD a)
{
    // With alpha 0 the colour cannot be recovered, and the division below would be by zero.
    if (a == 0) return 0;
    // A channel of 64 under alpha 128 becomes 64 * 255 / 128 = 127. A channel of 200 would give
    // 398 and is held at 255, as it would otherwise spill into the neighbouring channel.
    auto channel = [&](int shift) { return std::min<DWORD>(((v >> shift) & 0xFF) * 255 / a, 255) << shift; };
    return (a << 24) | channel(16) | channel(8) | channel(0);
}

}  // namespace

void UnpremultiplyPixels(DWORD* pixels, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) pixels[i] = Unpremultiply(pixels[i], pixels[i] >> 24);
}

void ReadBackPixelsRGBA(CArgbImage& image)
{
    // Needs a current GL context. The bytes come as R, G, B, A and are left premultiplied, unlike
    // in the functions below, and OpenGL delivers the bottom row first. The read buffer and pack
    // alignment stay set afterwards.
    if (!image.pixels) return;
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.Width(), image.Height(), GL_RGBA, GL_UNSIGNED_BYTE, image.pixels);
}

void ReadBackPixelsUnpremultiplied(CArgbImage& image)
{
    if (!image.pixels) return;
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // BGRA bytes are the 0xAARRGGBB words on a little-endian machine.
    glReadPixels(0, 0, image.Width(), image.Height(), GL_BGRA, GL_UNSIGNED_BYTE, image.pixels);
    // Must follow the read: each pixel is divided by the alpha it came back with.
    UnpremultiplyPixels(image.pixels, image.PixelCount());
}

// Takes alpha from coverage instead of the pixels read back, and writes it into the result. Both
// images must have the same layout, since pixels are paired by index; if their counts differ,
// nothing is read and image stays as it was.
void ReadBackPixelsUnpremultiplied(CArgbImage& image, const CArgbImage& coverage)
{
    if (!image.pixels || !coverage.pixels || coverage.PixelCount() != image.PixelCount()) return;
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.Width(), image.Height(), GL_BGRA, GL_UNSIGNED_BYTE, image.pixels);
    for (std::size_t i = 0; i < image.PixelCount(); ++i)
        image.pixels[i] = Unpremultiply(image.pixels[i], coverage.pixels[i] >> 24);
}
