#include "gif/BatchOptimize.h"

#include "geometry/FileMessage.h"

#include "gif/ColorBoxList.h"
#include "gif/GifCompose.h"
#include "gif/GifImage.h"
#include "gif/MemoryStream.h"
#include "gif/PalettedImage.h"
#include "gif/QuantizeFrame.h"
#include "platform/AtomicFile.h"
#include "platform/FileBytes.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <vector>

namespace {

struct Rect {
    LONG l = 0, t = 0, r = 0, b = 0;
};

// The smallest rectangle holding every pixel where a and b differ; for no change one pixel at
// the top left, as a GIF frame cannot be empty.
Rect ChangedRect(const std::vector<DWORD>& a, const std::vector<DWORD>& b, LONG w, LONG h)
{
    Rect r{w, h, 0, 0};
    for (LONG y = 0; y < h; ++y)
        for (LONG x = 0; x < w; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * w + x;
            if (a[i] == b[i]) continue;
            r.l = std::min(r.l, x);
            r.t = std::min(r.t, y);
            r.r = std::max(r.r, x + 1);
            r.b = std::max(r.b, y + 1);
        }
    if (r.l >= r.r) r = Rect{0, 0, 1, 1};
    return r;
}

bool IsTransparent(DWORD c) { return (c >> 24) == 0; }

bool AnyTransparent(const std::vector<DWORD>& picture)
{
    return std::any_of(picture.begin(), picture.end(), IsTransparent);
}

// Appends the opaque pixels of count pixels to opaque; returns whether any was transparent.
bool CollectOpaque(const DWORD* pixels, std::size_t count, std::vector<DWORD>& opaque)
{
    bool transparent = false;
    for (std::size_t i = 0; i < count; ++i) {
        if (IsTransparent(pixels[i]))
            transparent = true;
        else
            opaque.push_back(pixels[i]);
    }
    return transparent;
}

// Copies the rectangle r of a picture w pixels wide into crop, its opaque pixels also into
// opaque; returns whether any of them was transparent.
bool CropPicture(const std::vector<DWORD>& picture, LONG w, const Rect& r, std::vector<DWORD>& crop,
                 std::vector<DWORD>& opaque)
{
    const LONG cw = r.r - r.l, ch = r.b - r.t;
    crop.resize(static_cast<std::size_t>(cw) * ch);
    bool transparent = false;
    for (LONG y = 0; y < ch; ++y) {
        const DWORD* row = picture.data() + static_cast<std::size_t>(r.t + y) * w + r.l;
        std::copy(row, row + cw, crop.begin() + static_cast<std::ptrdiff_t>(y) * cw);
        transparent = CollectOpaque(row, static_cast<std::size_t>(cw), opaque) || transparent;
    }
    return transparent;
}

// Gives every transparent pixel of crop (cw x ch, top row first) the index in image, whose rows
// are kept bottom-up.
void MarkTransparentPixels(CDibImage& image, const std::vector<DWORD>& crop, LONG cw, LONG ch, BYTE index)
{
    std::vector<BYTE> row(static_cast<std::size_t>(cw));
    for (LONG y = 0; y < ch; ++y) {
        const DWORD* src = crop.data() + static_cast<std::size_t>(y) * cw;
        if (std::none_of(src, src + cw, IsTransparent)) continue;
        image.GetRowIndices(ch - 1 - y, 0, cw, row.data());
        for (LONG x = 0; x < cw; ++x)
            if (IsTransparent(src[x])) row[static_cast<std::size_t>(x)] = index;
        image.SetRowIndices(ch - 1 - y, 0, cw, row.data());
    }
}

// Median cut over the opaque pixels; returns the number of entries in table.
int OpaquePalette(const std::vector<DWORD>& opaque, int colorCount, DWORD* table)
{
    if (opaque.empty()) return 0;
    CColorBoxList boxes(colorCount);
    boxes.Build(opaque.data(), static_cast<LONG>(opaque.size()), 1);
    return std::min(boxes.GetPalette(table), colorCount);
}

constexpr const char* kOverBudgetText = "the frames need more memory than the batch may take (512 MB, or half of the free memory)";

}  // namespace

BatchOptimizeResult OptimizeGifBytes(const std::string& source, const CBatchOptions& options,
                                     std::string& out, std::string* problem)
{
    std::string ignored;
    std::string& why = problem ? *problem : ignored;
    why.clear();
    auto fail = [&](std::string text) {
        why = std::move(text);
        return BatchOptimizeResult::kLoadFailed;
    };

    CGifImage gif;
    // Every frame as the file stores it; the pictures are composed here as a viewer shows them.
    gif.SetRawFrames(true);
    // The composed pictures of one file may take as much as an all-frames decode.
    const std::uint64_t pictureBudget = CGifImage::AllFramesBudgetNow();
    gif.SetPictureBudget(pictureBudget);
    CMemoryStream stream(source.data(), source.size());
    std::vector<CDibImage> frames;
    if (!gif.Decode(&stream, &frames, true, nullptr)) {
        if (gif.GetDecodeNote().trouble == GifTrouble::kOverBudget) return fail(kOverBudgetText);
        const std::string text = DescribeGifNote(gif.GetDecodeNote());
        return fail(text.empty() ? "the file could not be decoded" : text);
    }
    // Frames the decode never reached (the file ends before them) are left out; the damage is
    // reported with what was written.
    while (!frames.empty() && !frames.back().IsValid()) frames.pop_back();
    if (frames.empty()) {
        const std::string text = DescribeGifNote(gif.GetDecodeNote());
        return fail(text.empty() ? "the file holds no frame" : text);
    }
    for (const CDibImage& f : frames)
        if (!f.IsValid()) return fail("the file could not be decoded");
    const std::string damage = DescribeGifNote(gif.GetDecodeNote());

    // The decoder gives the raw loop value; the encoder wants a number of plays.
    int loops = 1;
    if (gif.HasLoopBlock()) loops = gif.GetLoops() == 0 ? 0 : gif.GetLoops() + 1;
    const std::string comment = gif.GetCommentText();

    // The picture is the file's logical screen, frames cut to it, as viewers show them.
    const SIZE canvas = GifCanvasSize(gif.GetScreenWidth(), gif.GetScreenHeight(), frames);
    const LONG w = canvas.cx, h = canvas.cy;
    if (w <= 0 || h <= 0 || w > CGifImage::kMaxSide * 2 || h > CGifImage::kMaxSide * 2)
        return fail("the frames span " + std::to_string(w) + " x " + std::to_string(h) +
                    " pixels, more than the batch takes (8192 x 8192)");
    const std::size_t area = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    if (area * frames.size() * sizeof(DWORD) > pictureBudget) return fail(kOverBudgetText);

    // The pictures are composed as browsers show them: a first frame that restores what came
    // before it leaves the empty screen, not itself.
    const std::size_t n = frames.size();
    std::vector<std::vector<DWORD>> pictures(n);
    std::vector<DWORD*> into(n);
    for (std::size_t k = 0; k < n; ++k) {
        pictures[k].resize(area);
        into[k] = pictures[k].data();
    }
    ComposeGifFramesInto(frames, static_cast<int>(w), static_cast<int>(h), into.data());
    bool anyTransparent = false;
    for (const auto& p : pictures) anyTransparent = anyTransparent || AnyTransparent(p);

    const int colorCount = std::clamp(options.colorCount, 2, 255);
    DWORD shared[256] = {};
    int sharedCount = 0;
    if (options.globalPalette) {
        std::vector<DWORD> opaque;
        for (const auto& p : pictures) CollectOpaque(p.data(), p.size(), opaque);
        sharedCount = OpaquePalette(opaque, colorCount, shared);
    }

    // Written rectangles and disposals. Cropped frames keep the source's disposals (a frame
    // that clears or restores keeps its decoded rectangle, so it clears what the source clears)
    // and cover what changed against what the viewer shows before them. Whole-screen frames
    // each hold the complete picture, so with any transparency every frame clears itself.
    std::vector<std::unique_ptr<CDibImage>> reduced;
    std::vector<DWORD> shown(area, 0);  // what the viewer shows before frame k
    std::vector<DWORD> crop;
    std::vector<DWORD> opaque;
    for (std::size_t k = 0; k < n; ++k) {
        const CDibImage& f = frames[k];
        Rect r{0, 0, w, h};
        // Only clearing and restoring do something after a frame; the undefined codes 4 to 7
        // are shown as "leave in place". Before the first frame there was only the empty
        // screen, so restoring it is clearing: written as such, since a viewer that fills the
        // screen with the background colour at the start (ImageMagick does) would otherwise
        // restore that colour.
        int disposal = f.GetDisposal() == 2 || f.GetDisposal() == 3 ? f.GetDisposal() : 0;
        if (k == 0 && disposal == 3) disposal = 2;
        if (!options.optimizeFrameSize) {
            disposal = anyTransparent ? 2 : 0;
        } else if (k > 0) {
            if (disposal == 2 || disposal == 3) {
                r = Rect{std::clamp<LONG>(f.GetInfo().frameLeft, 0, w), std::clamp<LONG>(f.GetInfo().frameTop, 0, h),
                         std::clamp<LONG>(f.GetInfo().frameLeft + f.GetWidth(), 0, w),
                         std::clamp<LONG>(f.GetInfo().frameTop + f.GetHeight(), 0, h)};
                // A frame wholly off the screen clears or restores nothing.
                if (r.l >= r.r || r.t >= r.b) disposal = 0;
            }
            if (disposal != 2 && disposal != 3) r = ChangedRect(pictures[k], shown, w, h);
        }
        const LONG cw = r.r - r.l, ch = r.b - r.t;
        opaque.clear();
        const bool transparent = CropPicture(pictures[k], w, r, crop, opaque);

        DWORD table[257] = {};
        int count = 0;
        if (options.globalPalette) {
            std::copy(shared, shared + sharedCount, table);
            count = sharedCount;
        } else {
            count = OpaquePalette(opaque, colorCount, table);
        }
        // The transparent entry is one no opaque pixel maps to: the entry after the colours.
        const bool needTransEntry = options.globalPalette ? anyTransparent : transparent;
        const int total = std::max(count + (needTransEntry ? 1 : 0), 2);
        auto image = CreatePalettedImage(crop.data(), cw, ch, BitsForColorCount(total), std::max(count, 1), table,
                                         options.ditherDegree * 0.01f);
        if (!image || !image->IsValid()) return fail("not enough memory");
        for (int i = std::max(count, 1); i < total; ++i) image->SetPaletteColor(i, table[i]);
        image->SetColorLimit(total);
        if (transparent) {
            MarkTransparentPixels(*image, crop, cw, ch, static_cast<BYTE>(count));
            image->SetTransIndex(count);
        } else {
            image->SetTransIndex(-1);
        }
        image->SetFrameDelay(f.GetFrameDelay());
        image->SetDisposal(disposal);
        image->SetOffset(r.l, r.t);
        reduced.push_back(std::move(image));

        // What the viewer shows before the next frame: this picture after this disposal.
        if (disposal == 3) {
            // shown already holds the picture before this frame
        } else {
            shown = pictures[k];
            if (disposal == 2)
                for (LONG y = r.t; y < r.b; ++y)
                    std::fill_n(shown.begin() + static_cast<std::ptrdiff_t>(y) * w + r.l, r.r - r.l, 0u);
        }
    }
    ReleaseQuantizeScratch();

    CGifImage encoder;
    encoder.SetLoops(loops);
    encoder.SetComment(comment.c_str());
    std::vector<CDibImage*> pointers;
    for (auto& image : reduced) pointers.push_back(image.get());
    CMemoryStream encoded;
    if (!encoder.EncodeFrames(&encoded, pointers.data(), static_cast<int>(pointers.size()), !options.globalPalette))
        return fail(encoder.GetLastError());
    why = damage;
    const std::vector<BYTE>& data = encoded.Data();
    if (data.size() >= source.size()) {
        out = source;
        return BatchOptimizeResult::kKept;
    }
    out.assign(reinterpret_cast<const char*>(data.data()), data.size());
    return BatchOptimizeResult::kWritten;
}

BatchOptimizeResult OptimizeGifFile(const std::string& source, const std::string& target,
                                    const CBatchOptions& options, std::string* problem)
{
    if (problem) problem->clear();
    std::vector<BYTE> read;
    if (!ReadFileBytes(source, read)) {
        if (problem) *problem = DescribeGifNote(GifDecodeNote{GifTrouble::kUnreadable});
        return BatchOptimizeResult::kLoadFailed;
    }
    const std::string bytes(read.begin(), read.end());
    std::string out;
    const BatchOptimizeResult result = OptimizeGifBytes(bytes, options, out, problem);
    if (result == BatchOptimizeResult::kLoadFailed) return result;
    int error = 0;
    if (!WriteFileAtomically(target, out.data(), out.size(), &error)) {
        if (problem) *problem = SystemReason(error);
        return BatchOptimizeResult::kWriteFailed;
    }
    return result;
}
