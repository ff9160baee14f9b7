/*
 * Turns fills into pixels and builds the 8-bit masks that go with them. RenderFill branches on the
 * fill type: a solid colour, a gradient drawn along the contour or over the rectangle, or a
 * picture that is read, then cropped, tiled or scaled; the texture effect runs last, over the
 * finished pixels. Mask pictures take a separate path, in which a stored name is resolved to a
 * file, its red channel is read and a gain is applied. CreateShapeMask combines such a picture
 * with the rasterised outline of a shape. Both paths read files through ReadPicture, which reports
 * failures and leaves the fallback to its caller.
 */
#include "paint/FillRender.h"

#include "geometry/ArgbImage.h"
#include "geometry/GLRenderer.h"
#include "geometry/MaskBytes.h"
#include "geometry/MaskImage.h"
#include "geometry/ScaleArgbPixels.h"
#include "geometry/ShapeFill.h"
#include "geometry/ShapeSet.h"
#include "geometry/Spline.h"
#include "geometry/StatusReport.h"
#include "media/ImageFile.h"
#include "media/ImagePaths.h"
#include "paint/FillStyle.h"
#include "paint/Gradient.h"
#include "paint/ImageFill.h"
#include "paint/SurfaceEffects.h"
#include "platform/Folders.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <vector>

namespace {

bool IsFile(const std::string& path)
{
    // With the error_code overload, a path that cannot be queried counts as no file instead of
    // throwing.
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// The last component of a stored name, or "" when it could name anything but a file.
std::string StoredFileName(const std::string& path)
{
    // Both separators count, whatever the platform: "art\wood.png" gives "wood.png". A path ending
    // in a separator gives "", which FindTextureFile takes as not found.
    const std::size_t at = path.find_last_of("/\\");
    std::string name = at == std::string::npos ? path : path.substr(at + 1);
    if (name == "." || name == ".." || name.find('\0') != std::string::npos) return {};
    return name;
}

// The names keep their trailing slash because FindInTextureFolder joins base, folder and file name
// by plain concatenation.
const char* TextureFolder(int kind)
{
    switch (kind) {
    case 11: return "Pattern/";
    case 10: return "BrushTexture/";
    case 0: return "Material/";
    default: return "Mask/";
    }
}

// The texture file of that name in the folder: the user's copy first, then the shipped one.
std::string FindInTextureFolder(const std::string& name, const char* folder)
{
    for (const std::string& base : {GetDataFolder(), GetModuleFolder() + "/"}) {
        const std::string candidate = base + folder + name;
        if (IsFile(candidate)) return candidate;
    }
    return {};
}

// Reads a picture into pixels, reporting an unreadable file once in the status bar.
bool ReadPicture(const std::string& path, std::vector<DWORD>& pixels, int& width, int& height)
{
    CImageFile file;
    int left = 0, top = 0;
    if (!file.Open(path) || !file.GetRect(left, top, width, height) || width < 1 || height < 1) {
        ReportFileErrorOnce(path, CouldNotReadText(path));
        return false;
    }
    // The cast makes the product 64-bit on 64-bit builds, where width times height in int could
    // overflow for a huge picture.
    pixels.assign(static_cast<std::size_t>(width) * height, 0u);
    if (!file.ReadPixels(pixels.data(), width, height)) {
        ReportFileErrorOnce(path, path + " cound not load!");
        return false;
    }
    return true;
}

// Scales the picture to the target's size into the target's pixels.
void ScaleInto(const DWORD* picture, int a, int b, CArgbImage& target, bool cpu)
{
    const int w = target.Width(), h = target.Height();
    // Without a current OpenGL context, or for a picture too large for GLU, the spline serves too.
    if (!cpu && GluScaleArgb(picture, SIZE{a, b}, target.pixels, SIZE{w, h}) == 0) return;
    ResampleArgbSpline(picture, target.pixels, SIZE{a, b}, SIZE{w, h});
}

// The failures differ: a missing file or unknown extension clears the target and still lets the
// texture effect run, while a file that cannot be read leaves the target's pixels as they were and
// turns the effect off through `applyEffect`.
void RenderImageFill(const CImageFill& image, CArgbImage& target, bool cpu, bool& applyEffect)
{
    const std::string path = ResolveImagePath(image.file);
    if (path.empty() || !IsFile(path) || GetImageTypeFromExt(path) == -1) {
        target.Fill(0);
        return;
    }
    std::vector<DWORD> picture;
    int a = 0, b = 0;
    if (!ReadPicture(path, picture, a, b)) {
        applyEffect = false;
        return;
    }
    const int w = target.Width(), h = target.Height();
    if (w <= 0 || h <= 0) return;
    const RECT& crop = image.crop;
    // A crop less than one pixel wide or high means the whole picture is used. Layout and
    // adjustment belong to this branch alone; a cropped picture is only scaled.
    if (crop.right - crop.left < 1 || crop.bottom - crop.top < 1) {
        const int layout = image.adjust.fillStyle;
        if (layout >= 1 && layout <= 6) {
            // A tiled picture is adjusted once at its own size before it is repeated, whereas a
            // stretched one is scaled first and adjusted at the target's size.
            ApplyImageAdjust(picture.data(), SIZE{a, b}, image.adjust);
            TileTexture(layout, picture.data(), a, b, target);
        } else {
            ScaleInto(picture.data(), a, b, target, cpu);
            ApplyImageAdjust(target.pixels, SIZE{w, h}, image.adjust);
        }
        return;
    }
    // `whole` merely borrows the vector's buffer, so do not return between here and its Reset, or
    // it would be destroyed while holding pixels it does not own.
    CArgbImage whole;
    whole.rect = RECT{0, 0, a, b};
    whole.pixels = picture.data();
    CArgbImage part;
    part.CreateClipped(whole, crop);
    whole.Reset();  // the vector owns those pixels
    if (part.Width() < 1 || part.Height() < 1) {
        target.Fill(0);
        return;
    }
    ScaleInto(part.pixels, part.Width(), part.Height(), target, cpu);
}

}  // namespace

void ScalePicture(const DWORD* picture, int a, int b, CArgbImage& target)
{
    ScaleInto(picture, a, b, target, false);
}

void RenderFill(const CFillStyle& fill, CArgbImage& target, bool cpuResample, const CMaskImage* coverage,
                const CMaskImage* height)
{
    const int w = target.Width(), h = target.Height();
    bool applyEffect = true;
    if (fill.type == CFillStyle::kColor) {
        target.Fill(fill.color);
    } else if (fill.type == CFillStyle::kGradient) {
        // When the fill holds no gradient content, GetGradient leaves `ramp` at its defaults and
        // those are drawn.
        CGradient ramp;
        fill.GetGradient(ramp);
        if (ramp.kind >= 3 && ramp.kind <= 6) {
            // Declared outside the size test because `coverage` may point to it until the render
            // call below is done. A coverage mask of another size is replaced by a full one rather
            // than stretched.
            CMaskImage full;
            if (!coverage || coverage->width != w || coverage->height != h) {
                full = CMaskImage(target.rect.left, target.rect.top, target.rect.right, target.rect.bottom);
                full.Fill(255);
                coverage = &full;
            }
            // Kinds 3 to 6 become curves 0 to 3, so kind 5 is curve 2. Resetting the kind changes
            // only this local copy of the ramp.
            const int curve = ramp.kind - 3;
            ramp.kind = 0;
            // A height mask of another size is ignored, and the contour version is drawn instead.
            if (height && height->width == w && height->height == h)
                RenderHeightGradient(ramp, curve, target, *coverage, *height);
            else
                RenderContourGradient(ramp, curve, target, *coverage);
        } else if (w > 0 && h > 0) {
            std::unique_ptr<DWORD[]> pixels = RenderGradient(w, h, ramp);
            // The target takes over the new buffer, so its old one is freed first. Both must come
            // from new[].
            delete[] target.pixels;
            target.pixels = pixels.release();
        }
    } else if (fill.type == CFillStyle::kImage) {
        const auto* image = dynamic_cast<const CImageFill*>(fill.GetContent());
        // Both the class and the kind must match; an image fill without such content leaves the
        // target's pixels alone, and the effect still runs on them.
        if (image && image->kind == 1) RenderImageFill(*image, target, cpuResample, applyEffect);
    }
    if (applyEffect && fill.textureEffect.GetEffect()) fill.textureEffect.GetEffect()->Apply(target);
}

void RenderFillSimple(const CFillStyle& fill, CArgbImage& target) { RenderFill(fill, target, false); }

// Works out one source column per target column and one source row per target row, then copies
// through these two tables. Since a and b serve as divisors, both must be at least 1.
void TileTexture(int layout, const DWORD* picture, int a, int b, CArgbImage& target)
{
    const int w = target.Width(), h = target.Height();
    if (w <= 0 || h <= 0 || !picture) return;
    if (layout < 1 || layout > 6) {
        std::copy(picture, picture + static_cast<std::size_t>(w) * h, target.pixels);
        return;
    }
    // In C++ the remainder of a negative number is negative or zero: -1 % 4 is -1, which this
    // turns into 3.
    auto positive = [](int v, int m) { return ((v % m) + m) % m; };
    auto index = [&](int v, int size, int extent) {
        // Decided for each axis by itself, so a wide, low picture can be cut across and still
        // repeat downwards.
        if (size >= extent) return v;  // a picture at least as large as the target is cut
        switch (layout) {
        case 1: return v % size;
        // Lines up the middles: with a size of 4 and an extent of 10, target pixel 5 reads source
        // pixel 2.
        case 5: return positive(v + size / 2 - extent / 2, size);
        // Every second copy is mirrored: a size of 3 reads 0 1 2 2 1 0 and starts again.
        case 6: {
            const int f = v % (2 * size);
            return f < size ? f : 2 * size - 1 - f;
        }
        default: return -1;  // the layouts that differ between columns and rows
        }
    };
    std::vector<int> cols(w), rows(h);
    for (int x = 0; x < w; ++x) {
        int c = index(x, a, w);
        // Layouts 3 and 4 count from the right edge, so the incomplete tile falls on the left:
        // with a = 4 and w = 10, column 9 reads 3 and column 0 reads 2. Layout 2 counts columns
        // from the left.
        if (c < 0) c = (layout == 3 || layout == 4) ? a - 1 - ((w - 1 - x) % a) : x % a;
        cols[x] = c;
    }
    for (int y = 0; y < h; ++y) {
        int r = index(y, b, h);
        // The same for rows, but here layouts 2 and 3 count from the last row; layout 3 is thus
        // anchored at the end of both axes.
        if (r < 0) r = (layout == 2 || layout == 3) ? b - 1 - ((h - 1 - y) % b) : y % b;
        rows[y] = r;
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            target.pixels[static_cast<std::size_t>(y) * w + x] = picture[static_cast<std::size_t>(rows[y]) * a + cols[x]];
}

std::string FindTextureFile(const std::string& path, int folderKind)
{
    if (path.empty() || IsFile(path)) return path;
    const std::string name = StoredFileName(path);
    if (name.empty()) return {};
    std::string file = FindInTextureFolder(name, TextureFolder(folderKind));
    // Brush textures have a second chance in the "Material" folder; the other kinds do not.
    if (file.empty() && folderKind == 10) file = FindInTextureFolder(name, TextureFolder(0));
    return file;
}

std::unique_ptr<CMaskImage> LoadTextureFromFolders(const std::string& path, float amount, int folderKind, float scale,
                                                   bool invert)
{
    const std::string file = FindTextureFile(path, folderKind);
    if (file.empty()) return nullptr;
    std::vector<DWORD> picture;
    int width = 0, height = 0;
    if (!ReadPicture(file, picture, width, height)) return nullptr;

    // The request to invert is ignored for every folder kind but patterns.
    const bool invertValues = folderKind == 11 && invert;
    auto red = [&](int x, int y) {
        const int v = static_cast<int>((picture[static_cast<std::size_t>(y) * width + x] >> 16) & 0xFF);
        return invertValues ? 255 - v : v;
    };
    std::unique_ptr<CMaskImage> mask;
    if (scale != 1.0f) {
        // The size is truncated: 10 pixels at 0.25 give 2, while 3 pixels give 0 and therefore no
        // mask.
        const int W = static_cast<int>(static_cast<float>(width) * scale);
        const int H = static_cast<int>(static_cast<float>(height) * scale);
        if (W < 1 || H < 1) return nullptr;
        mask = std::make_unique<CMaskImage>(W, H);
        // Nearest neighbour with the rows reversed: from 4 rows to 2, row 0 reads source row 2 and
        // row 1 reads source row 0. The 64-bit products keep large pictures from overflowing. The
        // unscaled branch keeps the row order.
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                mask->bits[static_cast<std::size_t>(y) * W + x] = static_cast<BYTE>(
                    red(static_cast<int>(static_cast<long long>(x) * width / W),
                        static_cast<int>(static_cast<long long>(H - 1 - y) * height / H)));
    } else {
        mask = std::make_unique<CMaskImage>(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                mask->bits[static_cast<std::size_t>(y) * width + x] = static_cast<BYTE>(red(x, y));
    }
    if (amount != 0.0f) {
        // Negative amounts act at half strength: 1 gives a gain of 2, -1 gives 0.5 and -2 gives 0.
        const float k = amount > 0.0f ? amount + 1.0f : amount * 0.5f + 1.0f;
        const std::size_t n = mask->ByteCount();
        for (std::size_t i = 0; i < n; ++i) {
            const float v = mask->bits[i];
            float out;
            // With a gain of 2, a value of 100 becomes 200 as a plain gain, but 72 as a contrast,
            // since it lies 28 below 128 and the distance doubles.
            if (folderKind != 0)
                out = k * v;
            else
                out = v <= 128.0f ? 128.0f - k * (128.0f - v) : 128.0f + k * (v - 128.0f);
            // The clamp comes before the narrowing to a byte, which would otherwise wrap: 400 must
            // end as 255, not 144.
            mask->bits[i] = static_cast<BYTE>(std::clamp(static_cast<int>(out), 0, 255));
        }
    }
    return mask;
}

// Fills the outline into a mask of its own that covers just the useful area, blurs that, copies it
// into the result by absolute position and finally multiplies by the mask picture. Bounds and
// filling work on a copy of the caller's shape.
std::unique_ptr<CMaskImage> CreateShapeMask(CShapeSet& shape, const RECT& rect, int feather, const std::string& maskFile,
                                            float amount)
{
    const bool hasOutline = shape.GetOutlineCount() > 0;
    if (!hasOutline && maskFile.empty()) return nullptr;
    auto mask = std::make_unique<CMaskImage>(rect.left, rect.top, rect.right, rect.bottom);
    if (!hasOutline) {
        mask->Fill(255);
    } else {
        CShapeSet copy;
        copy.Assign(shape);
        const RECT bounds = copy.GetBounds();
        // Only the part of the shape under the mask counts, with the blur's reach around it: a
        // shape far larger than the canvas (huge control points in a damaged file) is filled over
        // that part alone. The edges are taken in 64 bits, as a shape's bounds may lie anywhere
        // in LONG's range.
        const long long grow = std::max(feather, 0);
        auto edge = [](long long v) {
            return static_cast<LONG>(std::clamp<long long>(v, std::numeric_limits<LONG>::min(),
                                                           std::numeric_limits<LONG>::max()));
        };
        // For a mask from 0 to 100, a shape from 50 to 500 and a feather of 5, this spans 45 to
        // 105. The margin lets the blur see outline just outside the mask.
        const LONG left = edge(std::max<long long>(bounds.left, rect.left) - grow);
        const LONG top = edge(std::max<long long>(bounds.top, rect.top) - grow);
        const LONG right = edge(std::min<long long>(bounds.right, rect.right) + grow);
        const LONG bottom = edge(std::min<long long>(bounds.bottom, rect.bottom) + grow);
        // A shape that misses the mask gives a right edge left of the left one; taking the larger
        // makes the width 0 instead of negative, and the size checks below then skip the filling.
        CMaskImage shapeMask(left, top, std::max(left, right), std::max(top, bottom));
        RECT stored = copy.GetStoredBounds();
        std::unique_ptr<CPolygonRasterizer> rasterizer;
        if (shapeMask.width > 0 && shapeMask.height > 0)
            CShapeFill(copy, stored, rasterizer).FillMask(shapeMask, 1, 0.0f, 0.0f, 0.0f);
        if (feather > 0 && shapeMask.width > 0 && shapeMask.height > 0) {
            CMaskImage blurred(shapeMask.x, shapeMask.y, shapeMask.x + shapeMask.width, shapeMask.y + shapeMask.height);
            BoxBlurMask(shapeMask.bits, SIZE{shapeMask.width, shapeMask.height}, feather, feather, blurred.bits);
            shapeMask = std::move(blurred);
        }
        for (int y = 0; y < mask->height; ++y) {
            // Both masks carry their own origin, so positions are translated between them. Pixels
            // outside `shapeMask` are skipped and keep the value `mask` was created with.
            const int sy = mask->y + y - shapeMask.y;
            if (sy < 0 || sy >= shapeMask.height) continue;
            for (int x = 0; x < mask->width; ++x) {
                const int sx = mask->x + x - shapeMask.x;
                if (sx < 0 || sx >= shapeMask.width) continue;
                mask->bits[static_cast<std::size_t>(y) * mask->width + x] =
                    shapeMask.bits[static_cast<std::size_t>(sy) * shapeMask.width + sx];
            }
        }
    }
    if (!maskFile.empty()) {
        // A picture that cannot be found or read is no failure: the mask is returned without the
        // multiplication.
        if (std::unique_ptr<CMaskImage> picture = LoadTextureFromFolders(maskFile, amount, 0, 1.0f, false)) {
            for (int y = 0; y < mask->height; ++y) {
                const int py = static_cast<int>(static_cast<long long>(y) * picture->height / mask->height);
                for (int x = 0; x < mask->width; ++x) {
                    const int px = static_cast<int>(static_cast<long long>(x) * picture->width / mask->width);
                    BYTE& m = mask->bits[static_cast<std::size_t>(y) * mask->width + x];
                    // The shift divides by 256, not 255, so a full mask under a white picture ends
                    // at 254.
                    m = static_cast<BYTE>((m * picture->bits[static_cast<std::size_t>(py) * picture->width + px]) >> 8);
                }
            }
        }
    }
    return mask;
}

void SmearMaskThroughGL(const CMaskImage& mask, CMaskImage& out, float distance, float angle)
{
    // Without a renderer `out` is left untouched, so the caller must give it usable content
    // beforehand.
    if (CGLRenderer* renderer = GetGLRenderer()) renderer->SmearMask(mask, out, distance, angle);
}
