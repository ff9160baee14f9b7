/*
 * Gives a movie's caller plain function pointers over a CVideoDecoder. BindVideoFunctions picks
 * only the creating function by file ending; the other entries are shared and reach the right
 * format through virtual calls. A handle goes from CREATE_V to INIT_V, then to SEEK_V for single
 * frames or to PLAY_V and GET_PLAY_BUF_V for playback, and ends at FREE_V. Standard exceptions
 * from opening, starting and seeking are turned into a 0 or null result and a status report.
 */
#include "media/VideoFunctions.h"

#include "geometry/StatusReport.h"
#include "media/VideoDecoders.h"
#include "platform/DC.h"
#include "platform/GdiObject.h"

#include <atomic>
#include <exception>
#include <vector>

namespace {

// The caller owns the raw pointer and gives it back through FREE_V, which deletes it.
template <class Kind>
VideoHandle CreateKind()
{
    return new Kind();
}

// DRAW_V's frame: one counter for the whole program, as the table has always had it.
std::atomic<int> g_drawCounter{0};

}  // namespace

VideoFunctionTable BindVideoFunctions(const std::string& name)
{
    VideoFunctionTable t;
    const std::string e = VideoFileEnding(name);
    // These endings must select the same classes as CreateVideoDecoder, or a file would open
    // differently depending on the route.
    if (e == "GIF") t.CREATE_V = &CreateKind<CGifVideoDecoder>;
    else if (e == "FLC" || e == "FLI") t.CREATE_V = &CreateKind<CFlcVideoDecoder>;
    else if (e == "AVI") t.CREATE_V = &CreateKind<CAviVideoDecoder>;
    else t.CREATE_V = &CreateKind<CMovieVideoDecoder>;
    t.INIT_V = &INIT_V;
    t.PLAY_V = &PLAY_V;
    t.FREE_V = &FREE_V;
    t.SEEK_V = &SEEK_V;
    t.GET_PLAY_BUF_V = &GET_PLAY_BUF_V;
    t.DRAW_V = &DRAW_V;
    t.STOP_V = &STOP_V;
    t.GetVideoSize = &GetVideoSize;
    t.GetVideoOrgSize = &GetVideoOrgSize;
    t.GetVideoFrames = &GetVideoFrames;
    return t;
}

int INIT_V(VideoHandle handle, const char* name)
{
    if (!handle || !name) return 0;
    int ok = 0;
    try {
        ok = handle->Open(name, 0);
    } catch (const std::exception&) {
        ok = 0;
    }
    if (!ok) ReportFileErrorOnce(name, "Init Error");
    return ok;
}

int PLAY_V(const char* name, VideoHandle handle, int first)
{
    if (!handle || !name) return 0;
    try {
        // Both a zero result and an exception fall through to the one report below.
        if (handle->StartRing(name, first)) return 1;
    } catch (const std::exception&) {
    }
    ReportFileErrorOnce(name, "Init Error");
    return 0;
}

void FREE_V(VideoHandle handle)
{
    if (!handle) return;
    // The decode thread must end first, since it reads the data that Close releases.
    handle->StopRing();
    handle->Close();
    delete handle;
}

const DWORD* SEEK_V(VideoHandle handle, int index)
{
    if (!handle) return nullptr;
    const DWORD* picture = nullptr;
    try {
        picture = handle->GetFrame(index);
    } catch (const std::exception&) {
        picture = nullptr;
    }
    // No name is passed in, so the report uses the one the decoder stored when it opened.
    if (!picture) ReportFileErrorOnce(handle->GetFileName(), "Seek Error");
    return picture;
}

const DWORD* GET_PLAY_BUF_V(VideoHandle handle) { return handle ? handle->NextRingPicture() : nullptr; }

void DRAW_V(VideoHandle handle, CDC* dc)
{
    if (!handle || !dc || handle->GetFrameCount() <= 0) return;
    const int n = handle->GetFrameCount();
    int index = g_drawCounter.load();
    int next;
    // Claims a frame atomically, so simultaneous callers each advance the counter; a failed
    // exchange reloads index and tries again. The counter may come from a longer movie: at 7 with
    // 3 frames, this call draws frame 1 and leaves 2.
    do {
        next = (index + 1) % n;
    } while (!g_drawCounter.compare_exchange_weak(index, next));
    const DWORD* picture = handle->GetFrame(index % n);
    if (!picture) return;
    const SIZE t = handle->GetTextureSize();
    // GDI expects each row to fill whole 32-bit words: 4 pixels take 12 bytes, while 2 pixels need
    // 6 and get 8.
    const int rowBytes = ((t.cx * 24 + 31) / 32) * 4;
    std::vector<BYTE> rows(static_cast<std::size_t>(rowBytes) * t.cy);
    for (int y = 0; y < t.cy; ++y) {
        const DWORD* src = picture + static_cast<std::size_t>(y) * t.cx;
        BYTE* dst = rows.data() + static_cast<std::size_t>(y) * rowBytes;
        for (int x = 0; x < t.cx; ++x) {
            dst[x * 3] = static_cast<BYTE>(src[x]);
            dst[x * 3 + 1] = static_cast<BYTE>(src[x] >> 8);
            dst[x * 3 + 2] = static_cast<BYTE>(src[x] >> 16);
        }
    }
    BITMAPINFO info{};
    info.bmiHeader.biWidth = t.cx;
    info.bmiHeader.biHeight = -t.cy;  // top row first
    info.bmiHeader.biBitCount = 24;
    SetDIBitsToDevice(dc->GetSafeHdc(), 0, 0, static_cast<DWORD>(t.cx), static_cast<DWORD>(t.cy), 0, 0, 0,
                      static_cast<UINT>(t.cy), rows.data(), &info, DIB_RGB_COLORS);
}

void STOP_V(VideoHandle handle)
{
    // Only playback ends; the decoder lives on until FREE_V, so PLAY_V can start it again.
    if (handle) handle->StopRing();
}

SIZE GetVideoSize(VideoHandle handle) { return handle ? handle->GetTextureSize() : SIZE{0, 0}; }
SIZE GetVideoOrgSize(VideoHandle handle) { return handle ? handle->GetSize() : SIZE{0, 0}; }
int GetVideoFrames(VideoHandle handle) { return handle ? handle->GetFrameCount() : 0; }
