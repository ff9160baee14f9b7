/*
 * Composes palette frames into 32-bit pictures. A GifComposeState carries the picture, plus the
 * previous frame's disposal, clipped rectangle and saved pixels, from one ComposeGifFrame call to
 * the next, so frames must be passed in order after Reset or ResetRows. Because rectangles are
 * clipped to the state's rows, ComposeGifFramesInto can give each band its own state and run the
 * whole frame list through it. Bands fill disjoint rows of the output pictures and therefore need
 * no lock between them.
 */
#include "gif/GifCompose.h"

#include "gif/FramePool.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

void GifComposeState::Reset(int w, int h)
{
    ResetRows(w, h, 0, h);
}

void GifComposeState::ResetRows(int w, int h, int top, int bottom)
{
    width = std::max(w, 0);
    height = std::max(h, 0);
    rowsTop = std::clamp(top, 0, height);
    // The bottom is held at or above the top, so the size below cannot go negative: rows 8 to 4
    // become the empty range [8, 8).
    rowsBottom = std::clamp(bottom, rowsTop, height);
    picture.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(rowsBottom - rowsTop), 0);
    prevDisposal = 0;
    prevRect = RECT{};
    saved.clear();
    composed = 0;
}

SIZE GifCanvasSize(int screenWidth, int screenHeight, const std::vector<CDibImage>& frames)
{
    // Both sides must be positive; a screen of 100 x 0 falls through to the union of the frames.
    if (screenWidth > 0 && screenHeight > 0) return SIZE{screenWidth, screenHeight};
    if (frames.empty()) return SIZE{0, 0};
    LONG w = frames.front().GetWidth(), h = frames.front().GetHeight();
    for (const CDibImage& f : frames) {
        LONG left = 0, top = 0, fw = 0, fh = 0;
        f.GetFrameRect(left, top, fw, fh);
        // Only the offsets of GetFrameRect count here: a frame 100 wide at left 30 needs a width
        // of 130.
        w = std::max(w, left + f.GetWidth());
        h = std::max(h, top + f.GetHeight());
    }
    return SIZE{w, h};
}

namespace {

// The far edges are clamped against the near ones already clamped, so the result is never
// inverted. With width 100, a frame at left 90 and 20 wide gives 90 to 100, and one at left 120
// gives the empty span 100 to 100.
RECT ClipToPicture(const GifComposeState& s, LONG left, LONG top, LONG w, LONG h)
{
    RECT r;
    r.left = std::clamp<LONG>(left, 0, s.width);
    r.top = std::clamp<LONG>(top, s.rowsTop, s.rowsBottom);
    r.right = std::clamp<LONG>(left + w, r.left, s.width);
    r.bottom = std::clamp<LONG>(top + h, r.top, s.rowsBottom);
    return r;
}

// y is a row of the whole picture, not of the band, and must lie within [rowsTop, rowsBottom).
DWORD* Row(GifComposeState& s, LONG y) { return s.picture.data() + static_cast<std::size_t>(y - s.rowsTop) * s.width; }
const DWORD* Row(const GifComposeState& s, LONG y) { return s.picture.data() + static_cast<std::size_t>(y - s.rowsTop) * s.width; }

void CopyRect(const GifComposeState& s, const RECT& r, std::vector<DWORD>& out)
{
    out.clear();
    for (LONG y = r.top; y < r.bottom; ++y) {
        const DWORD* row = Row(s, y);
        out.insert(out.end(), row + r.left, row + r.right);
    }
}

void PasteRect(GifComposeState& s, const RECT& r, const std::vector<DWORD>& in)
{
    const std::size_t w = static_cast<std::size_t>(r.right - r.left);
    // Saved pixels that do not match the rectangle's size are ignored, which keeps the copy below
    // within the buffer.
    if (in.size() != w * static_cast<std::size_t>(r.bottom - r.top)) return;
    for (LONG y = r.top; y < r.bottom; ++y)
        std::copy_n(in.data() + (y - r.top) * w, w, Row(s, y) + r.left);
}

// The place of a frame's row (counted from its top) in the stream: an interlaced frame carries
// every eighth row first, then the rows between them in three more passes.
LONG StreamRow(LONG y, LONG height, bool interlaced)
{
    if (!interlaced) return y;
    static constexpr LONG kStart[4] = {0, 4, 2, 1};
    static constexpr LONG kStep[4] = {8, 8, 4, 2};
    LONG before = 0;
    // Each pass that does not hold the row adds its row count, rounded up, to the place. For row 5
    // of 10 the first three passes add 2, 1 and 2 rows, and the row is third in the last pass:
    // place 5 + 2 = 7.
    for (int pass = 0; pass < 4; ++pass) {
        if (y >= kStart[pass] && (y - kStart[pass]) % kStep[pass] == 0) return before + (y - kStart[pass]) / kStep[pass];
        if (height > kStart[pass]) before += (height - kStart[pass] + kStep[pass] - 1) / kStep[pass];
    }
    return y;
}

// How many pixels of a frame row, from its left, the decoder read before the frame's damage.
LONG OwnPixels(const CDibImage& frame, LONG rowFromTop, LONG width)
{
    const LONG decoded = frame.GetInfo().decodedPixels;
    // A negative count means no limit, so the full row is used.
    if (decoded < 0) return width;
    const std::int64_t from = static_cast<std::int64_t>(StreamRow(rowFromTop, frame.GetHeight(), frame.GetInfo().interlaced)) * width;
    // With 25 pixels decoded at width 10 and no interlacing, row 2 keeps 25 - 20 = 5 pixels and
    // row 3 keeps none. The product is 64-bit so that large frames do not overflow it.
    return static_cast<LONG>(std::clamp<std::int64_t>(decoded - from, 0, width));
}

}  // namespace

void ComposeGifFrame(GifComposeState& s, const CDibImage& frame)
{
    // The previous rectangle was clipped when it was stored, so its rows can be addressed
    // directly. After a reset the disposal is 0 and nothing is undone.
    if (s.prevDisposal == 2) {
        for (LONG y = s.prevRect.top; y < s.prevRect.bottom; ++y)
            std::fill_n(Row(s, y) + s.prevRect.left, s.prevRect.right - s.prevRect.left, 0u);
    } else if (s.prevDisposal == 3) {
        PasteRect(s, s.prevRect, s.saved);
    }

    LONG left = 0, top = 0, fw = 0, fh = 0;
    frame.GetFrameRect(left, top, fw, fh);
    const LONG w = frame.GetWidth(), h = frame.GetHeight();
    const RECT r = ClipToPicture(s, left, top, w, h);
    // Recorded before the early return below, so that a frame that draws nothing still replaces
    // the previous disposal and rectangle.
    s.prevDisposal = frame.GetDisposal();
    s.prevRect = r;
    // This must come after the old disposal is applied and before any pixel is drawn, or the wrong
    // background would be restored later.
    if (s.prevDisposal == 3) CopyRect(s, r, s.saved);
    ++s.composed;
    if (!frame.IsValid() || r.right <= r.left || r.bottom <= r.top) return;

    DWORD colours[256];
    const BYTE* pal = frame.GetPalette();
    const int n = pal ? static_cast<int>(std::min<DWORD>(frame.GetNumColors(), 256)) : 0;
    // All 256 entries are filled, so any byte can index the table unchecked; indices past the
    // palette give opaque black. Palette bytes run blue, green, red: 0x10, 0x20, 0x30 become
    // 0xFF302010.
    for (int i = 0; i < 256; ++i) {
        colours[i] = 0xFF000000u;
        if (i < n)
            colours[i] |= (static_cast<DWORD>(pal[i * 4 + 2]) << 16) | (static_cast<DWORD>(pal[i * 4 + 1]) << 8) |
                          pal[i * 4];
    }
    const LONG trans = frame.GetTransIndex();
    const bool bytes = frame.GetBpp() == 8;
    for (LONG y = r.top; y < r.bottom; ++y) {
        const LONG fy = h - 1 - (y - top);  // DIB rows are stored bottom row first
        const BYTE* src = frame.GetBits() + static_cast<std::size_t>(fy) * frame.GetEffWidth();
        DWORD* dst = Row(s, y);
        // Past a damaged frame's last good pixel, what lies beneath stays, as with transparency.
        const LONG end = std::min<LONG>(r.right, left + OwnPixels(frame, y - top, w));
        if (bytes && (trans < 0 || trans > 255)) {
            // No index of the frame is transparent: every pixel takes its colour, in a loop
            // without a test per pixel (a hundred frames of 640 x 480 spent a tenth of their
            // import here).
            for (LONG x = r.left; x < end; ++x) dst[x] = colours[src[x - left]];
            continue;
        }
        for (LONG x = r.left; x < end; ++x) {
            const BYTE index = bytes ? src[x - left] : frame.GetPixelIndex(x - left, fy);
            if (index == trans) continue;
            dst[x] = colours[index];
        }
    }
}

void ComposeGifFramesInto(const std::vector<CDibImage>& frames, int w, int h, DWORD* const* pictures, int bands)
{
    if (w <= 0 || h <= 0) return;
    // A band of fewer rows than this is not worth a thread's start; a small picture stays on
    // the calling thread.
    constexpr int kLeastBandPixels = 64 * 1024;
    if (bands <= 0) {
        const std::int64_t pixels = static_cast<std::int64_t>(w) * h;
        bands = static_cast<int>(std::clamp<std::int64_t>(pixels / kLeastBandPixels, 1, std::max(FramePoolThreads(), 1)));
    }
    // No more bands than rows, so each band gets at least one.
    bands = std::clamp(bands, 1, h);
    const std::size_t rowWords = static_cast<std::size_t>(w);
    auto composeBand = [&](int band) {
        // Neighbouring bands share the same rounded boundary, leaving no gap or overlap: 10 rows
        // in 3 bands split into 0-3, 3-6 and 6-10.
        const int top = static_cast<int>(static_cast<std::int64_t>(h) * band / bands);
        const int bottom = static_cast<int>(static_cast<std::int64_t>(h) * (band + 1) / bands);
        GifComposeState state;
        state.ResetRows(w, h, top, bottom);
        const std::size_t words = state.picture.size();
        for (std::size_t i = 0; i < frames.size(); ++i) {
            ComposeGifFrame(state, frames[i]);
            // Copied out after every frame, because the next one is composed over the same buffer.
            if (words) std::memcpy(pictures[i] + static_cast<std::size_t>(top) * rowWords, state.picture.data(), words * sizeof(DWORD));
        }
    };
    // Passing bands as the thread count gives each band its own thread, while a single band runs
    // on the calling thread. Nothing is left to take, as the bands write straight into the
    // pictures.
    RunFramesInOrder(bands, composeBand, [](int) {}, [] { return false; }, bands);
}
