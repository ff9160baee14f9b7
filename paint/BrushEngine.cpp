// The brush engine: the dab images, masks, stamp texture and cursor outline that a brush builds
// from its settings and keeps until they change.

#include "geometry/AffineMatrix.h"
#include "geometry/GLRenderer.h"
#include "geometry/GLTexture.h"
#include "geometry/Mesh2D.h"
#include "geometry/RenderFlags.h"
#include "geometry/SpanFiller.h"
#include "geometry/ViewTransform.h"
#include "paint/BrushMesh.h"
#include "paint/ChannelSpline.h"
#include "paint/FillRender.h"
#include "paint/PaintBrush.h"
#include "paint/StampTransformer.h"
#include "platform/Bitmap.h"
#include "platform/Messages.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {

// Stamp bitmaps larger than this come from damaged records.
constexpr int kMaxStampBitmap = 4096;

// The stamp bitmap as a mask: darker than the first pixel is more opaque. False when there is no
// such bitmap, or its first pixel is black (every byte would divide by zero).
bool MaskFromBitmap(int id, CMaskImage& mask)
{
    // Every failure returns before mask is touched, so BuildStampMask can fall back to the drawn
    // shape.
    CBitmap bitmap;
    if (id < 0 || !bitmap.LoadBitmap(static_cast<UINT>(id))) return false;
    const CSize size = bitmap.GetBitmapDimension();
    if (size.cx <= 0 || size.cy <= 0 || size.cx > kMaxStampBitmap || size.cy > kMaxStampBitmap) return false;
    std::vector<DWORD> pixels(static_cast<std::size_t>(size.cx) * size.cy);
    bitmap.GetBitmapBits(static_cast<DWORD>(pixels.size() * 4), pixels.data());
    // The red channel of the first pixel serves as the background level. With r0 = 200, red 50
    // gives 150 * 255 / 200 = 191, and a pixel lighter than the background clamps to 0.
    const int r0 = static_cast<int>((pixels[0] >> 16) & 0xFF);
    if (r0 == 0) return false;
    // The side is the bitmap's width; a taller bitmap is cut, a shorter one leaves 0 below.
    const int s = size.cx;
    mask.Create(s, s, 0);
    mask.x = mask.y = 0;
    const int rows = std::min<int>(s, size.cy);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < s; ++j) {
            const int red = static_cast<int>((pixels[static_cast<std::size_t>(i) * s + j] >> 16) & 0xFF);
            mask.bits[static_cast<std::size_t>(i) * s + j] =
                static_cast<BYTE>(std::clamp((r0 - red) * 255 / r0, 0, 255));
        }
    return true;
}

// The stamp texture multiplied into the stamp mask: resampled to the stamp when asked to or
// when it is smaller, else its central block.
void ApplyShapeTexture(CMaskImage& mask, const CMaskImage& texture, bool scale)
{
    // An empty mask or texture leaves the stamp as it is.
    const int w = mask.width, h = mask.height;
    if (!mask.bits || !texture.bits || w <= 0 || h <= 0) return;
    std::vector<BYTE> block(static_cast<std::size_t>(w) * h);
    if (scale || texture.width < w || texture.height < h) {
        ResampleChannelSpline(texture.bits, block.data(), {texture.width, texture.height}, {w, h});
    } else {
        // The central block is found by halving the surplus: a texture 64 wide over a stamp 20
        // wide starts at column 22.
        const int ox = (texture.width - w) / 2, oy = (texture.height - h) / 2;
        for (int i = 0; i < h; ++i)
            std::memcpy(block.data() + static_cast<std::size_t>(i) * w,
                        texture.bits + static_cast<std::size_t>(i + oy) * texture.width + ox, static_cast<std::size_t>(w));
    }
    // The shift divides by 256, so even a full texture value lowers the mask slightly: 255 with
    // 255 gives 254.
    for (std::size_t k = 0; k < block.size(); ++k) mask.bits[k] = static_cast<BYTE>((block[k] * mask.bits[k]) >> 8);
}

// The picture value under result pixel (i, j) of a dab anchored at canvas (x, y).
inline int TileValue(const CMaskImage& picture, int i, int j, int x, int y)
{
    // The picture repeats in both directions. x and y must not be negative, because % keeps the
    // sign and would index before the picture; both callers clamp them to 0. The picture must not
    // be empty either, as its sides are divisors.
    const int row = (i + y) % picture.height;
    const int col = (j + x) % picture.width;
    return picture.bits[static_cast<std::size_t>(row) * picture.width + col];
}

}  // namespace

// Drops what is built from the settings, while the settings stay. The cursor outline survives
// unless asked for, so it can go on being drawn; BuildStamp is needed before the next dab.
void CPaintBrush::FreeProducts(bool cursorToo)
{
    m_dab.Free();
    m_dab.rect = {};
    m_baseStamp.Free();
    m_baseStamp.rect = {};
    m_transformedDab.Free();
    m_transformedDab.rect = {};
    m_stampTexture.reset();
    m_toneMask.reset();
    m_toolMask.reset();
    m_textureMask.reset();
    m_oilSamples.clear();
    m_oil.reset();
    m_crayonMap.clear();
    m_builtOnGL = false;
    if (cursorToo) m_cursorOutline.clear();
}

void CPaintBrush::BuildStampMask(CMaskImage& mask) const
{
    if (stampBitmapId >= 0 && MaskFromBitmap(stampBitmapId, mask)) return;
    RenderStampMask(mask);
}

// Does two kinds of work. The style and the shape texture change the mask itself and so become
// part of the stamp. The tone and material pictures are just loaded here, and PrepareDab applies
// them to each dab at its canvas position. The random styles draw from m_random, so each call
// advances its sequence.
void CPaintBrush::ApplyStyleAndTextures(CMaskImage& mask)
{
    const int w = mask.width;
    switch (style) {
    case kBristle: {
        BristleNoise(mask, density, m_random);
        CMaskImage grid;
        BristleGrid(grid, w, density);
        MultiplyMask(mask, grid);
        break;
    }
    case kOilPaint:
        // Fresh particles for every stamp, sized to the mask, replacing those of the previous one.
        m_oil = std::make_unique<COilParticles>(m_random);
        m_oil->Init(mask.width, mask.height);
        break;
    case kChineseBrush: {
        CMaskImage splatter;
        ChineseSplatter(splatter, w, distribute + 1.0f, density, m_random);
        MultiplyMask(mask, splatter);
        break;
    }
    default:
        break;
    }
    if (auto shapeMask = LoadTextureFromFolders(shapeTexture.path, shapeTexture.degree, kBrushTextureFolder, 1.0f, false))
        ApplyShapeTexture(mask, *shapeMask, scaleTexture != 0);
    // Degree and size are percentages: a size of 150 loads the picture at scale 1.5.
    m_toneMask = LoadTextureFromFolders(tone.path, tone.degree * 0.01f, kPatternFolder, tone.size * 0.01f, tone.scale != 0);
    m_textureMask = LoadTextureFromFolders(texture.path, texture.degree * 0.01f, kMaterialFolder, texture.size * 0.01f, false);
    // Empty pictures are dropped, because TileValue divides by their width and height.
    if (m_toneMask && (m_toneMask->width <= 0 || m_toneMask->height <= 0 || !m_toneMask->bits)) m_toneMask.reset();
    if (m_textureMask && (m_textureMask->width <= 0 || m_textureMask->height <= 0 || !m_textureMask->bits))
        m_textureMask.reset();
}

// Rebuilds the dab buffers after a change of settings, along one of three routes: drawn by GL,
// sampled on the CPU, or straight from the mask when nothing is turned. Each route leaves the
// finished dab in m_dab, and the common end copies it to m_baseStamp. PrepareDab starts from that
// copy for each dab.
void CPaintBrush::BuildStamp()
{
    // The curves are prepared here because PrepareDab evaluates them for each dab under pressure.
    alphaCurve.Prepare();
    sizeCurve.Prepare();
    m_oilSamples.clear();
    m_builtOnGL = false;
    // The renderer's contexts belong to the UI thread; a brush built on a render worker (an
    // outline stroked for an export) draws its stamp on the CPU.
    const bool turned = width >= 1.00001f && (aspect != 1.0f || angle != 0.0f);
    if (turned && GetGLRenderer() && IsUiThread()) {
        BuildStampOnGL();
    } else if (turned) {
        BuildTurnedStampOnCPU();
    } else {
        m_dab.Free();
        m_baseStamp.Free();
        m_transformedDab.Free();
        CMaskImage mask;
        BuildStampMask(mask);
        const int side = mask.width;
        // One spare pixel on each side, except for a stamp smaller than 2: side 10 gives f = 12
        // with the mask set at (1, 1).
        const int f = side < 2 ? side : side + 2;
        m_dab.Create({0, 0, f, f});
        if (style == kOilPaint) m_oilSamples.assign(static_cast<std::size_t>(f) * f, PickupCell{});
        m_baseStamp.Create({0, 0, f, f});
        // Half as large again, which leaves room for a turned square, whose diagonal is about 1.41
        // times its side.
        m_transformedDab.Create({0, 0, 3 * f / 2, 3 * f / 2});
        m_transformedDab.Fill(0);
        // The colour fills the whole dab first; ApplyMask below then gives it the stamp's shape.
        RenderFillSimple(colour, m_dab);
        m_toolMask.reset();
        ApplyStyleAndTextures(mask);
        // The old outline belongs to the old shape; the next BuildCursorOutline traces it again.
        m_cursorOutline.clear();
        const int at = f != side ? 1 : 0;
        m_dab.ApplyMask(mask, at, at);
        // Moves the rectangle so that the dab's centre is at the origin: for f = 12 it runs from
        // -6 to 6.
        const int cx = (m_dab.rect.left + m_dab.rect.right) / 2, cy = (m_dab.rect.top + m_dab.rect.bottom) / 2;
        m_dab.rect = {m_dab.rect.left - cx, m_dab.rect.top - cy, m_dab.rect.right - cx, m_dab.rect.bottom - cy};
    }
    // This snapshot must come after the dab is complete. m_dab is rewritten for each dab, while
    // m_baseStamp keeps the unchanged original.
    m_baseStamp.Assign(m_dab);
    m_crayonMap.clear();
    // Built last because it takes its size from the finished dab.
    if (style == kCrayon) BuildCrayonMap(m_crayonMap, m_dab.Width(), m_dab.Height());
}

void CPaintBrush::BuildStampOnGL()
{
    CGLRenderer* renderer = GetGLRenderer();
    // This first mesh serves to measure the turned stamp; the one that is drawn is built later,
    // once the texture range is known.
    CBrushMesh bounding(*this);
    bounding.Build();
    const RECT bounds = bounding.GetBounds();
    const int w = bounds.right - bounds.left, h = bounds.bottom - bounds.top;

    // Target, output scale and offscreen flag are shared with the rest of the drawing, so they are
    // saved here and put back below. There is no early return in between; keep it that way, or
    // restore them before leaving.
    const int savedTarget = renderer->GetTarget();
    renderer->SelectTarget(1);
    CViewTransform& view = GetViewTransform();
    const float savedScale = view.GetOutputScale();
    // Scale 1 makes one brush unit one pixel, whatever the zoom of the view.
    view.SetOutputScale(1.0f);
    const int savedOffscreen = GetRenderFlags()[1];

    CGLTexture* texture = BuildStampTexture();
    CBrushMesh mesh(*this);
    if (texture) {
        float s0, s1, t0, t1;
        texture->GetTexCoords(s0, s1, t0, t1);
        // The mesh flips v: give it the range bottom first so that the stamp stays upright.
        mesh.SetTexRange(s0, s1, t1, t0);
    }
    mesh.Build();

    m_dab.Free();
    m_baseStamp.Free();
    m_transformedDab.Free();
    if (style == kOilPaint) m_oilSamples.assign(static_cast<std::size_t>(std::max(w, 0)) * std::max(h, 0), PickupCell{});
    // The buffers are created and cleared even when there is no texture, so a failed upload leaves
    // a transparent dab of the right size, and m_builtOnGL stays false.
    m_dab.Create(bounds);
    m_dab.Fill(0);
    m_baseStamp.Create(bounds);
    m_transformedDab.Create({bounds.left, bounds.top, bounds.left + 3 * w / 2, bounds.top + 3 * h / 2});
    m_transformedDab.Fill(0);

    if (texture && w > 0 && h > 0) {
        // Shifts the mesh so that the top-left of its bounds lands on pixel (0, 0): bounds from
        // -20 to 20 move by 20.
        mesh.MoveTo(CFPoint(static_cast<float>(-bounds.left), static_cast<float>(-bounds.top)));
        SetOffscreenRenderFlag(1);
        renderer->SetCanvasRect({0, 0, w, h});
        renderer->BeginFrame(w, h, -1, -1, 0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_BLEND);
        // The source replaces the target, alpha included. Ordinary alpha blending would weight the
        // colours by alpha and spoil the values read back.
        glBlendFunc(GL_ONE, GL_ZERO);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture->GetName()));
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        mesh.Draw(nullptr);
        // Drawing has to be complete before the frame is read back into the dab.
        glFinish();
        CGLRenderer::ReadFrame(m_dab);
        glDisable(GL_TEXTURE_2D);
        m_builtOnGL = true;
    }

    SetOffscreenRenderFlag(savedOffscreen);
    view.SetOutputScale(savedScale);
    // A negative value means that no target was selected before, so there is none to return to.
    if (savedTarget >= 0) renderer->SelectTarget(savedTarget);
    FreeStampTexture();
    SetRenderClearFlag(1);
}

// Makes the stamp with a border of 3 pixels on each side, for both turned routes. Linear sampling
// at the edge of the shape then reads the border and not a clamped copy of the shape's last
// pixels. It also refreshes the tone, texture and oil state through ApplyStyleAndTextures.
void CPaintBrush::BuildPaddedStamp(CArgbImage& image)
{
    CMaskImage mask;
    BuildStampMask(mask);
    const int b = mask.width;
    image.Free();
    image.Create({0, 0, b + 6, b + 6});
    RenderFillSimple(colour, image);
    m_toolMask.reset();
    m_textureMask.reset();
    ApplyStyleAndTextures(mask);
    m_cursorOutline.clear();
    image.ApplyMask(mask, 3, 3);
}

// The CPU counterpart of BuildStampOnGL, with the same bounds and the same padded stamp. It walks
// over the dab's pixels and looks each one up in the stamp, so a turned dab has no holes.
void CPaintBrush::BuildTurnedStampOnCPU()
{
    CBrushMesh bounding(*this);
    bounding.Build();
    const RECT bounds = bounding.GetBounds();
    const int w = bounds.right - bounds.left, h = bounds.bottom - bounds.top;
    CArgbImage padded;
    BuildPaddedStamp(padded);
    m_dab.Free();
    m_baseStamp.Free();
    m_transformedDab.Free();
    if (style == kOilPaint) m_oilSamples.assign(static_cast<std::size_t>(std::max(w, 0)) * std::max(h, 0), PickupCell{});
    m_dab.Create(bounds);
    m_dab.Fill(0);
    m_baseStamp.Create(bounds);
    m_transformedDab.Create({bounds.left, bounds.top, bounds.left + 3 * w / 2, bounds.top + 3 * h / 2});
    m_transformedDab.Fill(0);
    const int side = padded.Width();
    if (w <= 0 || h <= 0 || side <= 0 || !padded.pixels) return;

    // The dab quad's inverse: a dab pixel back onto the padded stamp, sampled as the texture
    // would be (linear, clamped).
    CAffineMatrix m, rotate;
    m.SetScale({1.0f, aspect});
    rotate.SetRotate(angle);
    m.Multiply(rotate);
    // A matrix without an inverse, as with aspect 0, leaves the dab transparent.
    if (!m.Invert()) return;
    // The 3 matches the border of the padded stamp, so this half side covers the image with its
    // border.
    const float half = GetStrokeWidth() * 0.5f + 3.0f;
    // Stamp pixels per brush unit. With a stroke width of 20 and a padded side of 26, half is 13
    // and texels is 1.
    const float texels = static_cast<float>(side) / (2.0f * half);
    auto texel = [&](int x, int y) -> DWORD {
        x = std::clamp(x, 0, side - 1);
        y = std::clamp(y, 0, side - 1);
        return padded.pixels[static_cast<std::size_t>(y) * side + x];
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Sampled at the pixel's centre, hence the 0.5 on both axes.
            const CFPoint q = m.MapPointValue(CFPoint(static_cast<float>(bounds.left + x) + 0.5f,
                                                      static_cast<float>(bounds.top + y) + 0.5f));
            // Pixels outside the quad keep the 0 from Fill.
            if (q.x < -half || q.x > half || q.y < -half || q.y > half) continue;
            // The 0.5 goes from edges to texel centres: with half = 13 and texels = 1, q.x = -12.5
            // gives tx = 0, exactly the first texel.
            const float tx = (q.x + half) * texels - 0.5f, ty = (q.y + half) * texels - 0.5f;
            const int ix = static_cast<int>(std::floor(tx)), iy = static_cast<int>(std::floor(ty));
            const float fx = tx - static_cast<float>(ix), fy = ty - static_cast<float>(iy);
            const DWORD c00 = texel(ix, iy), c10 = texel(ix + 1, iy), c01 = texel(ix, iy + 1), c11 = texel(ix + 1, iy + 1);
            DWORD out = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const float top = static_cast<float>((c00 >> shift) & 0xFF) * (1.0f - fx) + static_cast<float>((c10 >> shift) & 0xFF) * fx;
                const float bottom = static_cast<float>((c01 >> shift) & 0xFF) * (1.0f - fx) + static_cast<float>((c11 >> shift) & 0xFF) * fx;
                // Adding 0.5 rounds to the nearest value instead of cutting off.
                const int v = static_cast<int>(top * (1.0f - fy) + bottom * fy + 0.5f);
                out |= static_cast<DWORD>(std::clamp(v, 0, 255)) << shift;
            }
            m_dab.pixels[static_cast<std::size_t>(y) * w + x] = out;
        }
}

// Returns a pointer that the brush still owns, valid until FreeStampTexture or the next build.
// Null means no renderer or a failed upload; the padded stamp has been made by then, so the tone
// and texture masks are fresh either way.
CGLTexture* CPaintBrush::BuildStampTexture()
{
    CArgbImage image;
    BuildPaddedStamp(image);
    const int b = image.Width() - 6;
    m_stampTexture.reset();
    if (!GetGLRenderer()) return nullptr;
    auto texture = std::make_unique<CGLTexture>();
    texture->SetMipmaps(1);
    if (!texture->Upload(image.pixels, 0, 0, b + 6, b + 6, true) || texture->GetName() < 0) return nullptr;
    m_stampTexture = std::move(texture);
    return m_stampTexture.get();
}

void CPaintBrush::FreeStampTexture()
{
    m_stampTexture.reset();
}

// Decides which buffer holds the current dab. PrepareDab and GetDab both ask it, so the settings
// must not change between the two calls, or GetDab may return the buffer that was not prepared.
bool CPaintBrush::UsesTransformedDab() const
{
    return (trackDirection || pressureActive) && width >= 4.0f && style != kOilPaint;
}

// Refers to the brush's own buffer, which the next PrepareDab overwrites; copy it to keep or alter
// a dab.
CArgbImage& CPaintBrush::GetDab()
{
    return UsesTransformedDab() ? m_transformedDab : m_dab;
}

// Makes the dab for one position in three steps: the style's version of the base stamp, then
// turning and pressure, then tone and texture. Starting from m_baseStamp each time keeps the
// effects of one dab out of the next. The result is read through GetDab, and the return value is 1
// on every path.
int CPaintBrush::PrepareDab(int x, int y, float direction, float pressure)
{
    // Without a stamp nothing is done. The two sizes must agree because the plain copy below
    // writes as many pixels as m_baseStamp has.
    if (!m_baseStamp.pixels || m_dab.PixelCount() != m_baseStamp.PixelCount()) return 1;
    switch (style) {
    case kChalk:
        ChalkScatter(m_dab, m_baseStamp, density, m_random);
        break;
    case kCrayon:
        CrayonScatter(m_dab, m_baseStamp, density, m_crayonMap, m_random);
        break;
    case kCharCoal:
        CharcoalScatter(m_dab, m_baseStamp, density, m_random);
        break;
    case kOilPaint:
        // Particles are made on demand if none exist, and density is passed on for each dab, so a
        // change to it takes effect without a new stamp.
        if (!m_oil) {
            m_oil = std::make_unique<COilParticles>(m_random);
            m_oil->Init(m_baseStamp.Width(), m_baseStamp.Height());
        }
        m_oil->density = density;
        m_oil->Process(m_dab, m_baseStamp, GetOilSamples());
        break;
    default:
        std::copy(m_baseStamp.pixels, m_baseStamp.pixels + m_baseStamp.PixelCount(), m_dab.pixels);
        break;
    }

    CArgbImage* result = &m_dab;
    if (UsesTransformedDab()) {
        if (pressureActive) {
            // The curves work in percent on both sides: pressure 0.5 is looked up at 50, and a
            // curve value of 80 becomes the factor 0.8.
            const float p = pressure * 100.0f;
            const float alphaFactor = alphaCurve.Evaluate(p) * 0.01f;
            const float sizeFactor = sizeCurve.Evaluate(p) * 0.01f;
            TransformStamp(m_dab, m_transformedDab, trackDirection ? direction : 0.0f, alphaFactor, sizeFactor);
        } else if (width > 2.0f && direction != 0.0f) {
            TransformStamp(m_dab, m_transformedDab, direction, 1.0f, 1.0f);
        } else {
            // With no turn and no pressure the dab is copied as it is, which spares it the blur of
            // resampling.
            m_transformedDab.Assign(m_dab);
        }
        result = &m_transformedDab;
    }
    // Applied after turning and at the canvas position, so the pattern stays fixed to the canvas
    // and overlapping dabs line up, instead of turning with the brush.
    if (m_toneMask) ModulateByTone(*result, x, y);
    if (m_textureMask) ModulateByTexture(*result, x, y);
    return 1;
}

void CPaintBrush::ModulateByTone(CArgbImage& dab, int x, int y) const
{
    const CMaskImage& tonePicture = *m_toneMask;
    // Keeps TileValue's index valid; a dab that starts left of or above the canvas reads the
    // picture from its first column or row.
    x = std::max(x, 0);
    y = std::max(y, 0);
    const int w = dab.Width(), h = dab.Height();
    if (!dab.pixels) return;
    for (int i = 0; i < h; ++i) {
        DWORD* row = dab.pixels + static_cast<std::size_t>(i) * w;
        for (int j = 0; j < w; ++j) {
            // Tone thins the paint and leaves its colour: picture value 128 with alpha 200 gives
            // 100.
            const DWORD a = (static_cast<DWORD>(TileValue(tonePicture, i, j, x, y)) * (row[j] >> 24)) >> 8;
            row[j] = (row[j] & 0x00FFFFFFu) | (a << 24);
        }
    }
}

// Lightens or darkens the colour by the picture and leaves alpha alone. 128 is neutral; lighter
// values move a channel towards 255 and darker ones towards 0, at most about halfway.
void CPaintBrush::ModulateByTexture(CArgbImage& dab, int x, int y) const
{
    const CMaskImage& picture = *m_textureMask;
    x = std::max(x, 0);
    y = std::max(y, 0);
    const int w = dab.Width(), h = dab.Height();
    if (!dab.pixels) return;
    for (int i = 0; i < h; ++i) {
        DWORD* row = dab.pixels + static_cast<std::size_t>(i) * w;
        for (int j = 0; j < w; ++j) {
            const int g = TileValue(picture, i, j, x, y);
            if (g == 128) continue;
            DWORD p = row[j];
            DWORD out = p & 0xFF000000u;
            for (int shift = 0; shift <= 16; shift += 8) {
                const int c = static_cast<int>((p >> shift) & 0xFF);
                // For a channel of 100, g = 192 adds 155 * 64 >> 8 = 38 and gives 138, while g =
                // 64 takes away 25 and gives 75.
                const int v = g > 128 ? c + (((255 - c) * (g - 128)) >> 8) : c - c * (128 - g) / 256;
                out |= static_cast<DWORD>(v & 0xFF) << shift;
            }
            row[j] = out;
        }
    }
}

// Renders the plain shape without stamp bitmap, style or textures. Its x and y are set to the
// middle, and the outline is cleared because it is traced from this mask. The brush keeps
// ownership of the result.
CMaskImage* CPaintBrush::BuildToolMask()
{
    auto mask = std::make_unique<CMaskImage>();
    RenderStampMask(*mask);
    mask->x = mask->width / 2;
    mask->y = mask->height / 2;
    m_toolMask = std::move(mask);
    m_cursorOutline.clear();
    return m_toolMask.get();
}

// Reuses two members for erasing: m_toneMask holds the inverted stamp and m_textureMask the
// version scaled by pressure. Any tone and material pictures are lost, so BuildStamp must run
// again before the brush paints, or PrepareDab would apply the erase masks as pictures.
void CPaintBrush::BuildEraseMasks()
{
    auto erase = std::make_unique<CMaskImage>();
    RenderStampMask(*erase);
    erase->Invert();
    erase->x = erase->width / 2;
    erase->y = erase->height / 2;
    const int s = erase->width;
    m_toneMask = std::move(erase);
    m_toolMask.reset();
    m_textureMask = std::make_unique<CMaskImage>(s, s);
    m_cursorOutline.clear();
    alphaCurve.Prepare();
    sizeCurve.Prepare();
}

// Pressure changes the size of the eraser and not its strength, so the alpha curve is not used.
// Call it before GetEraseMask for each dab under pressure.
void CPaintBrush::ScaleEraseMask(float pressure)
{
    if (!pressureActive || width < 4.0f || !m_toneMask) return;
    if (!m_textureMask) m_textureMask = std::make_unique<CMaskImage>();
    TransformMask(*m_toneMask, *m_textureMask, 0.0f, sizeCurve.Evaluate(pressure * 100.0f) * 0.01f);
}

CMaskImage* CPaintBrush::GetEraseMask()
{
    // The same conditions as in ScaleEraseMask, so the scaled mask is returned just when that
    // method keeps it up to date.
    if (pressureActive && width >= 4.0f && m_textureMask) return m_textureMask.get();
    return m_toneMask.get();
}

// Traced on first use and kept until something clears it. An empty outline counts as not built and
// is traced again at the next call.
const std::vector<std::unique_ptr<CPointArray>>& CPaintBrush::BuildCursorOutline()
{
    if (!m_cursorOutline.empty()) return m_cursorOutline;
    if (!m_toolMask) BuildToolMask();
    // The threshold works on a copy, so the tool mask keeps its soft values. Values below 3 count
    // as outside, which puts the line around the faint rim too.
    CMaskImage copy(*m_toolMask);
    const std::size_t n = copy.bits ? copy.ByteCount() : 0;
    for (std::size_t k = 0; k < n; ++k) copy.bits[k] = copy.bits[k] < 3 ? 0 : 255;
    if (n) TraceMaskOutlines(copy.bits, copy.width, copy.height, m_cursorOutline);
    return m_cursorOutline;
}

void CPaintBrush::FreeCursorOutline()
{
    m_cursorOutline.clear();
}

// Needs a current GL context with blending enabled, as it sets the blend function but does not
// enable it. The function and the colour stay set afterwards.
void CPaintBrush::DrawCursorOutline(float x, float y, DWORD colour, float scale, bool invert)
{
    BuildCursorOutline();
    // An outline kept from earlier does not guarantee a tool mask, and the mask's size is needed
    // for centring.
    if (!m_toolMask) return;
    glColor4ub(static_cast<GLubyte>((colour >> 16) & 0xFF), static_cast<GLubyte>((colour >> 8) & 0xFF),
               static_cast<GLubyte>(colour & 0xFF), static_cast<GLubyte>(colour >> 24));
    // The result is the colour times one minus what is there, so a white line shows the inverse of
    // the picture below.
    if (invert)
        glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ZERO);
    else
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const float hw = static_cast<float>(m_toolMask->width) * 0.5f, hh = static_cast<float>(m_toolMask->height) * 0.5f;
    for (const auto& polygon : m_cursorOutline) {
        if (!polygon || polygon->GetSize() == 0) continue;
        glBegin(GL_LINE_STRIP);
        // Runs one step past the end and wraps to the first point, which closes the line strip.
        for (int i = 0; i <= polygon->GetSize(); ++i) {
            const POINT& p = (*polygon)[i % polygon->GetSize()];
            // Half the mask's size is taken off before scaling, so (x, y) stays the centre at
            // every scale.
            glVertex2f(x + scale * (static_cast<float>(p.x) - hw), y + scale * (static_cast<float>(p.y) - hh));
        }
        glEnd();
    }
}

void CPaintBrush::SetWidthFromShapeTexture()
{
    auto mask = LoadTextureFromFolders(shapeTexture.path, shapeTexture.degree, kBrushTextureFolder, 1.0f, false);
    if (!mask) return;
    // Takes the mean of both sides, so a texture of 40 x 60 gives width 50. A missing texture
    // leaves the width alone, and the stamp changes at the next BuildStamp.
    const int a = (mask->width + mask->height) / 2;
    if (a > 0) width = static_cast<float>(a);
}
