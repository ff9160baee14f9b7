/*
 * Builds a Flash movie in memory from the animation's frames and writes it to disk in one go, and
 * can write an HTML page that embeds it. Both export routes first give the movie its rate, size
 * and frame count, then attach the sound, then add a picture per frame, and end in Outcome, which
 * writes only when nothing stopped or failed. The JPEG route renders each frame on the calling
 * thread; the lossless route needs PrepareSwfLosslessFrames to have filled the job beforehand and
 * compresses in parallel. Sound goes from the WAVE reader through widening and resampling to the
 * MP3 encoder, and the finished MP3 is loaded back as a stream. Progress and cancelling rely on
 * pumping messages between frames.
 */
#include "gif/SwfExport.h"

#include "geometry/ArgbImage.h"
#include "geometry/StatusProgress.h"
#include "geometry/StatusText.h"
#include "geometry/ViewTransform.h"
#include "gif/DibImage.h"
#include "gif/FramePool.h"
#include "gif/GifSaveFileDlg.h"
#include "gif/RenderProgressDlg.h"
#include "media/ImageCodecs.h"
#include "media/Mp3Encoder.h"
#include "media/WaveFileReader.h"
#include "model/FrameList.h"
#include "model/Scene.h"
#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/SwfMovie.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>
#include <zlib.h>

namespace {

// Holds the one hook that both routes share. It is empty until a test sets it, so callers check it
// before calling.
std::function<void(int, std::int32_t*)>& FrameHook()
{
    static std::function<void(int, std::int32_t*)> hook;
    return hook;
}

// The encoder's input and output rate, and also the weight each source sample carries in the
// resamplers.
constexpr int kMp3Rate = 11025;
// Bytes the MP3 encoder takes per call (512 16-bit samples).
constexpr int kMp3Chunk = 1024;

// The project's sound as an MP3 stream for the movie; false (and a movie without sound) when
// there is none or it cannot be encoded. The MP3 lives in a private folder only while it is read.
bool LoadSoundStream(const std::string& soundPath, int bitrate, CSwfSoundStream& stream)
{
    // The error_code overloads report through the variable instead of throwing, so a missing sound
    // file simply gives false.
    std::error_code error;
    if (soundPath.empty() || !std::filesystem::is_regular_file(soundPath, error)) return false;
    const std::filesystem::path folder = CreatePrivateTempFolder();
    if (folder.empty()) return false;
    const std::string mp3 = ConvertSoundToMp3(bitrate, soundPath, folder.string());
    const bool ok = !mp3.empty() && stream.LoadFile(mp3);
    // Runs whether or not the encoding worked, and only after LoadFile has read the MP3. A failed
    // removal does not change the result.
    std::filesystem::remove_all(folder, error);
    return ok;
}

// The rate must be set on the movie first, because the sound's length in frames is computed from
// it. The longer of the two counts wins: 20 pictures with a sound lasting 45 frames declare 45
// frames. Both callers keep the sound in scope until the movie has been built.
void AttachSound(CSwfMovie& movie, const CSwfSoundStream& sound, int frames)
{
    if (!movie.SetSoundStream(&sound)) return;
    movie.SetNumberOfFrames(std::max(frames, sound.GetFrames(movie.GetRate())));
}

SwfExportContext::Result SaveMovie(const CSwfMovie& movie, const std::string& path)
{
    const std::vector<std::uint8_t> bytes = movie.Build();
    return WriteFileAtomically(path, bytes.data(), bytes.size()) ? SwfExportContext::kDone : SwfExportContext::kFailed;
}

// How a route ended. A stopped export writes nothing: a movie of some frames declaring all of
// them is no use.
SwfExportContext::Result Outcome(bool stopped, bool failed, const CSwfMovie& movie, const std::string& path)
{
    // A stop is tested before a failure, so an export with both set reports as cancelled.
    if (stopped) return SwfExportContext::kCancelled;
    if (failed) return SwfExportContext::kFailed;
    return SaveMovie(movie, path);
}

}  // namespace

void SetSwfFrameHookForTest(std::function<void(int frame, std::int32_t* cancel)> hook)
{
    // Passing an empty function switches the hook off again.
    FrameHook() = std::move(hook);
}

// ---- the two routes --------------------------------------------------------------------------------

void ExportSwfJpeg(void* context, CRenderProgressDlg* dialog, std::int32_t* cancel)
{
    auto* job = static_cast<SwfExportContext*>(context);
    // Without a job there is nowhere to put a result, so nothing is done.
    if (!job) return;
    CScene& scene = GetScene();
    CFrameList* list = scene.GetFrameList();
    const int n = list ? list->GetCount() : 0;
    int width = 0, height = 0;
    scene.GetOutputSize(width, height);
    // A missing frame list arrives here as a count of 0 and fails like an empty one, before
    // anything is rendered.
    if (n <= 0 || width <= 0 || height <= 0) {
        job->result = SwfExportContext::kFailed;
        return;
    }
    // One image serves the whole loop; each frame is encoded into its own buffer before the next
    // one is rendered.
    CArgbImage image;
    image.Create(RECT{0, 0, width, height});

    CSwfMovie movie;
    movie.SetRate(static_cast<float>(job->rate));
    movie.SetDimension(width, height);
    movie.SetNumberOfFrames(n);
    CSwfSoundStream sound;
    if (LoadSoundStream(job->soundPath, job->bitrate, sound))
        AttachSound(movie, sound, n);
    else
        job->soundLeftOut = !job->soundPath.empty();

    // The loop moves the scene's current frame, so the user's frame is kept here and selected
    // again after the loop.
    const int remembered = scene.GetCurFrame();
    CViewTransform& view = GetViewTransform();
    bool stopped = false, failed = false;
    for (int i = 0; i < n; ++i) {
        // Posted before the frame is rendered, so the bar shows the frames already finished: i = 3
        // of 8 gives 375 thousandths. The cast comes first so that the product is computed in
        // LPARAM.
        if (dialog) dialog->PostMessage(kRenderProgressMessage, 0, static_cast<LPARAM>(i) * 1000 / n);
        scene.SetCurrentFrame(i, 1);
        // The view transform is shared, so the output scale applies to this Render alone. It is
        // back at 1 before the failure exit below and before pumped messages can run other code.
        view.SetOutputScale(scene.GetOutputScale());
        scene.Render(&image, 1, i);
        view.SetOutputScale(1.0f);
        std::vector<BYTE> jpeg;
        // Leaves the loop instead of returning, so that the current frame is still restored below.
        if (!EncodeJpeg(image.pixels, width, height, job->quality, jpeg)) {
            failed = true;
            break;
        }
        movie.AddJpegFrame(std::move(jpeg));
        // Called before the cancel flag is read, so a hook that sets the flag stops the export
        // after this very frame.
        if (FrameHook()) FrameHook()(i, cancel);
        // Must come before the test below: the dialog's Cancel only sets the flag when its message
        // is dispatched, and that happens here. A negative GetKeyState means that the key is down.
        PumpPendingMessages();
        if (GetKeyState(VK_ESCAPE) < 0 || (cancel && *cancel)) {
            stopped = true;
            break;
        }
    }
    // Reached after a full run, a stop and a failure alike.
    scene.SetCurrentFrame(remembered, 1);
    scene.Render(nullptr, 0, scene.GetCurFrame());
    job->result = Outcome(stopped, failed, movie, job->path);
}

bool PrepareSwfLosslessFrames(SwfExportContext& job)
{
    CFrameList* list = GetScene().GetFrameList();
    if (!list || list->GetCount() <= 0) {
        job.result = SwfExportContext::kFailed;
        return false;
    }
    const int n = list->GetCount();
    std::unique_ptr<std::vector<CDibImage*>> images = list->PrepareFramesForExport(0, 0, 0);
    // No list, or one shorter or longer than the frame list, counts as a cancelled reduction, so
    // the job never receives a partial set of frames.
    if (!images || static_cast<int>(images->size()) != n) {
        job.result = SwfExportContext::kCancelled;
        return false;
    }
    job.frames = std::move(*images);
    return true;
}

void ExportSwfLossless(void* context, CRenderProgressDlg* dialog, std::int32_t* cancel)
{
    auto* job = static_cast<SwfExportContext*>(context);
    if (!job) return;
    const int n = static_cast<int>(job->frames.size());
    // Also the way out when the frames were not prepared before this call.
    if (n <= 0) {
        job->result = SwfExportContext::kFailed;
        return;
    }
    // The movie is as large as its bitmaps, the output size.
    int width = 0, height = 0;
    GetScene().GetOutputSize(width, height);
    CSwfMovie movie;
    movie.SetRate(static_cast<float>(job->rate));
    movie.SetDimension(width, height);
    movie.SetNumberOfFrames(n);
    CSwfSoundStream sound;
    if (LoadSoundStream(job->soundPath, job->bitrate, sound))
        AttachSound(movie, sound, n);
    else
        job->soundLeftOut = !job->soundPath.empty();

    // Compressing a frame is most of the work and frames do not depend on each other: the pool
    // compresses them on every core while this thread adds them in order, shows the progress and
    // takes the user's stop.
    std::vector<std::vector<BYTE>> data(static_cast<std::size_t>(n));
    // Char rather than bool, because vector<bool> packs several flags into one byte and threads
    // setting neighbouring flags would race. Here each frame writes only its own element of made
    // and data, so no lock is needed.
    std::vector<char> made(static_cast<std::size_t>(n), 0);
    // Atomic because it is the signal to the pool. The two plain flags beside it are set only in
    // the in-order step and decide the outcome.
    std::atomic<bool> stopNow{false};
    bool stopped = false, failed = false;
    RunFramesInOrder(
        n,
        [&](int i) {
            const CDibImage* image = job->frames[static_cast<std::size_t>(i)];
            made[static_cast<std::size_t>(i)] = image && CreateSwfLosslessBitmap(*image, data[static_cast<std::size_t>(i)]);
        },
        [&](int i) {
            const CDibImage* image = job->frames[static_cast<std::size_t>(i)];
            // A null image also ends up here, since its made flag stays 0; the image is therefore
            // dereferenced below only when it exists.
            if (!made[static_cast<std::size_t>(i)]) {
                failed = true;
                stopNow = true;
                return;
            }
            movie.AddLosslessFrame(image->GetWidth(), image->GetHeight(), static_cast<int>(image->GetNumColors()),
                                   std::move(data[static_cast<std::size_t>(i)]));
            // Posted after the frame is added, hence i + 1: the last frame brings the bar to 1000.
            if (dialog) dialog->PostMessage(kRenderProgressMessage, 0, static_cast<LPARAM>(i + 1) * 1000 / n);
            if (FrameHook()) FrameHook()(i, cancel);
            PumpPendingMessages();
            if (GetKeyState(VK_ESCAPE) < 0 || (cancel && *cancel)) {
                // Two flags for two readers: stopped makes Outcome report a cancel, stopNow tells
                // the pool to stop.
                stopped = true;
                stopNow = true;
            }
        },
        [&] { return stopNow.load(); });
    job->result = Outcome(stopped, failed, movie, job->path);
}

// ---- lossless bitmaps -------------------------------------------------------------------------------

bool MakeSwfLosslessBlock(const CDibImage& image, std::vector<BYTE>& block)
{
    const int colors = static_cast<int>(image.GetNumColors());
    const LONG width = image.GetWidth(), height = image.GetHeight();
    // One byte per pixel follows, so at most 256 colours and 8 bits per pixel can be represented.
    // Nothing is written to block when this fails.
    if (colors <= 0 || colors > 256 || image.GetBpp() > 8 || width <= 0 || height <= 0 || !image.GetBits()) return false;
    // Rounds the row up to a multiple of 4: a width of 5 gives 8, a width of 8 stays 8.
    const std::size_t row = (static_cast<std::size_t>(width) + 3) & ~std::size_t{3};
    // Palette first, then the rows. With 16 colours and 5 x 3 pixels that is 64 + 24 = 88 bytes.
    // Filling with zeros here is what supplies the row padding, as the loops below write only the
    // pixels.
    block.assign(static_cast<std::size_t>(colors) * 4 + row * static_cast<std::size_t>(height), 0);
    BYTE* out = block.data();
    for (int i = 0; i < colors; ++i, out += 4) {
        image.GetPaletteRgb(i, out[0], out[1], out[2]);
        out[3] = 255;
    }
    // The image keeps its bottom row first; the movie wants the top row first.
    for (LONG y = height - 1; y >= 0; --y, out += row) {
        if (image.GetBpp() == 8) {
            // Source rows are spaced by the image's own stride and output rows by row, so only
            // width bytes are copied.
            const BYTE* source = image.GetBits() + static_cast<std::size_t>(y) * image.GetEffWidth();
            std::copy(source, source + width, out);
        } else {
            // Images below 8 bits per pixel are unpacked to a whole byte per pixel, so the block
            // has the same layout for each depth.
            for (LONG x = 0; x < width; ++x) out[x] = image.GetPixelIndex(x, y);
        }
    }
    return true;
}

bool CreateSwfLosslessBitmap(const CDibImage& image, std::vector<BYTE>& compressed)
{
    std::vector<BYTE> block;
    if (!MakeSwfLosslessBlock(image, block)) return false;
    // zlib's own bound: a fixed 1 % margin is too small for blocks of a few bytes.
    uLongf size = compressBound(static_cast<uLong>(block.size()));
    // compress2 reads size as the room available and overwrites it with the length used, hence the
    // second resize. On failure the buffer keeps its working size, so callers must go by the
    // return value.
    compressed.resize(size);
    if (compress2(compressed.data(), &size, block.data(), static_cast<uLong>(block.size()), 9) != Z_OK) return false;
    compressed.resize(size);
    return true;
}

// ---- sound ----------------------------------------------------------------------------------------

int ResampleMono11025(const short* source, short* destination, int sourceRate, ResampleState& state, int sourceCount,
                      int outputCapacity)
{
    // Each source sample is worth 11025 units and an output sample is complete at R units, R being
    // the source rate. At 22050 two samples of 11025 units fill one output, which is their plain
    // average. At 8000 the first sample fills one output with 8000 units and leaves 3025 in state
    // for the next. Between samples phase stays below R.
    int written = 0;
    const long R = sourceRate;
    for (int i = 0; i < sourceCount; ++i) {
        // The offset lifts samples to 0 and above (only -32768 becomes -1), so the integer
        // division rounds the same way on both sides of silence. It is taken off again on output.
        const long long u = static_cast<long long>(source[i]) + 32767;
        long remaining = kMp3Rate;
        while (state.phase + remaining >= R) {
            const long take = R - state.phase;
            state.sum[0] += u * take;
            // With the destination full the sample is dropped, but sum and phase still advance, so
            // the timing stays right.
            if (written < outputCapacity) destination[written++] = static_cast<short>(state.sum[0] / R - 32767);
            state.sum[0] = 0;
            remaining -= take;
            state.phase = 0;
        }
        state.sum[0] += u * remaining;
        state.phase += remaining;
    }
    return written;
}

int ResampleStereo11025(const short* source, short* destination, int sourceRate, ResampleState& state,
                        int sourceFrames, int outputCapacity)
{
    // Works as the mono version does, with one phase for both channels and a sum for each. Counts
    // and capacity are in frames, so the destination needs room for twice outputCapacity samples.
    int written = 0;
    const long R = sourceRate;
    for (int i = 0; i < sourceFrames; ++i) {
        const long long u[2] = {static_cast<long long>(source[2 * i]) + 32767,
                                static_cast<long long>(source[2 * i + 1]) + 32767};
        long remaining = kMp3Rate;
        while (state.phase + remaining >= R) {
            const long take = R - state.phase;
            for (int c = 0; c < 2; ++c) {
                state.sum[c] += u[c] * take;
                if (written < outputCapacity) destination[2 * written + c] = static_cast<short>(state.sum[c] / R - 32767);
                state.sum[c] = 0;
            }
            // Advanced only after both channels are stored, because they share the same frame
            // index.
            if (written < outputCapacity) ++written;
            remaining -= take;
            state.phase = 0;
        }
        for (int c = 0; c < 2; ++c) state.sum[c] += u[c] * remaining;
        state.phase += remaining;
    }
    return written;
}

bool EncodeWaveToMp3(const std::string& wavePath, const std::string& mp3Path, int bitrate)
{
    CWaveFileReader reader;
    if (reader.Open(wavePath) != CWaveFileReader::kOk) {
        char text[1200];
        std::snprintf(text, sizeof(text), "Open File %s Error", wavePath.c_str());
        AfxMessageBox(text, MB_OK);
        return false;
    }
    const WAVEFORMATEX source = reader.GetFormat();
    const int channels = source.nChannels;
    const int bits = source.wBitsPerSample;
    const int sourceRate = static_cast<int>(source.nSamplesPerSec);
    // The conversion below handles just these layouts, and sourceRate is later a divisor.
    if ((channels != 1 && channels != 2) || (bits != 8 && bits != 16) || sourceRate <= 0) return false;

    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = static_cast<WORD>(channels);
    format.nSamplesPerSec = kMp3Rate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = static_cast<WORD>(channels * 2);
    format.nAvgBytesPerSec = kMp3Rate * format.nBlockAlign;
    CMp3Encoder encoder;
    encoder.SetFormat(format);
    encoder.SetOutputRate(kMp3Rate);
    encoder.SetPath(mp3Path);
    encoder.m_bitrate = bitrate;
    // The loop below always hands over 512 samples, so an encoder that settled on another chunk
    // size cannot be used.
    if (!encoder.Open(kMp3Chunk) || encoder.GetChunkSize() != kMp3Chunk) return false;

    SetStatusText("Mp3 Compress Process");
    // Counted in reads of the source data, matching the chunk counter of the loop.
    SetStatusProgressRange(static_cast<int>(reader.GetDataSize() / kMp3Chunk), "Mp3 Compress Process");
    constexpr std::size_t kChunkSamples = kMp3Chunk / 2;
    std::vector<BYTE> raw(kMp3Chunk);
    std::vector<short> widened;
    std::vector<short> resampled;
    std::vector<short> pending;  // samples waiting for a whole chunk
    // Lives outside the loop because an output sample may draw on source samples from two
    // successive reads.
    ResampleState state;
    bool ok = true;
    for (int chunk = 0;; ++chunk) {
        SetStatusProgressPos(chunk);
        DWORD got = 0;
        if (reader.Read(raw.data(), kMp3Chunk, &got) != 0 || got == 0) break;
        if (bits == 8) {
            widened.resize(got);
            // 8-bit WAVE samples are unsigned with silence at 128: 0 becomes -32767, 128 becomes 1
            // and 255 becomes 32513.
            for (DWORD i = 0; i < got; ++i) widened[i] = static_cast<short>(raw[i] * 256 - 32767);
        } else {
            widened.resize(got / 2);
            // Joins the little-endian byte pair: 0x34, 0x12 becomes 0x1234.
            for (DWORD i = 0; i < got / 2; ++i) widened[i] = static_cast<short>(raw[2 * i] | (raw[2 * i + 1] << 8));
        }
        // Cuts to whole frames: 5 stereo samples become 4.
        widened.resize(widened.size() / static_cast<std::size_t>(channels) * static_cast<std::size_t>(channels));
        if (sourceRate == kMp3Rate) {
            pending.insert(pending.end(), widened.begin(), widened.end());
        } else {
            const int frames = static_cast<int>(widened.size()) / channels;
            // The extra 2 covers the rounded-down division and a sample begun in an earlier read.
            // 512 mono frames at 44100 give 128 + 2 = 130.
            const int capacity = frames * kMp3Rate / sourceRate + 2;
            resampled.resize(static_cast<std::size_t>(capacity * channels));
            const int made = channels == 1
                                 ? ResampleMono11025(widened.data(), resampled.data(), sourceRate, state, frames, capacity)
                                 : ResampleStereo11025(widened.data(), resampled.data(), sourceRate, state, frames, capacity);
            pending.insert(pending.end(), resampled.begin(), resampled.begin() + made * channels);
        }
        std::size_t used = 0;
        // Encodes as many whole chunks as are waiting; the remainder stays in pending for the next
        // read.
        for (; ok && pending.size() - used >= kChunkSamples; used += kChunkSamples)
            ok = encoder.EncodeChunk(pending.data() + used) >= 0;
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(used));
        if (!ok) break;
    }
    if (ok && !pending.empty()) {
        // The encoder takes whole chunks only, so the tail is filled up with silence: 200 samples
        // left get 312 zeros.
        pending.resize(kChunkSamples, 0);
        ok = encoder.EncodeChunk(pending.data()) >= 0;
    }
    SetStatusProgressPos(0);
    EndStatusProgress();
    // Finish stands on the left so that it runs even after a failed chunk.
    ok = encoder.Finish() != 0 && ok;
    reader.Close();
    if (!ok) ::unlink(mp3Path.c_str());
    return ok;
}

std::string ConvertSoundToMp3(int bitrate, const std::string& wavePath, const std::string& folder)
{
    // A name of its own, made new: the encoder then writes into this empty file.
    std::string name = folder + "/VLXXXXXX.mp3";
    // The 4 is the length of ".mp3". mkstemps replaces the X's inside name, which afterwards holds
    // the real path.
    const int fd = ::mkstemps(name.data(), 4);
    if (fd < 0) return {};
    ::close(fd);
    // Some failures return before the encoder's own cleanup, so the file made above is removed
    // here too.
    if (!EncodeWaveToMp3(wavePath, name, bitrate)) {
        ::unlink(name.c_str());
        return {};
    }
    return name;
}

// ---- the HTML page ---------------------------------------------------------------------------------

std::string SwfHtmlPath(const std::string& swfPath)
{
    const std::size_t slash = swfPath.find_last_of("/\\");
    const std::size_t dot = swfPath.find_last_of('.');
    // A dot before the last slash belongs to a folder: "a.b/clip" becomes "a.b/clip.htm", while
    // "out/clip.swf" becomes "out/clip.htm".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return swfPath + ".htm";
    return swfPath.substr(0, dot) + ".htm";
}

std::string GetSwfPlayerHost(bool downloads)
{
    return downloads ? GetAppProfile().GetProfileString("SWF", "CodebaseHost", "http://download.macromedia.com")
                     : GetAppProfile().GetProfileString("SWF", "PluginsPageHost", "http://www.macromedia.com");
}

std::string WriteSwfHtml(const std::string& swfPath, int width, int height)
{
    const std::size_t slash = swfPath.find_last_of("/\\");
    // The page names the movie without its folder, so the two files have to stay together. For
    // "out/a.swf" the page is "out/a.htm" and refers to "a.swf".
    const std::string movie = slash == std::string::npos ? swfPath : swfPath.substr(slash + 1);
    const std::string page = SwfHtmlPath(swfPath);
    const std::string pageName = SwfHtmlPath(movie);
    // File names and profile settings go inside quoted attributes, so they are escaped before
    // being joined into the text.
    const std::string n = HtmlEscapeAttribute(movie);
    const std::string downloads = HtmlEscapeAttribute(GetSwfPlayerHost(true));
    const std::string host = HtmlEscapeAttribute(GetSwfPlayerHost(false));
    const std::string w = std::to_string(width), h = std::to_string(height);
    const std::string q = "\"", crlf = "\r\n";
    std::string text;
    text += "<html>" + crlf;
    text += "<body>" + crlf;
    text += "<p align=" + q + "center" + q + "><OBJECT classid=" + q + "clsid:D27CDB6E-AE6D-11cf-96B8-444553540000" + q + crlf;
    text += "codebase=" + q + downloads + "/pub/shockwave/cabs/flash/swflash.cab#version=6,0,40,0" + q + crlf;
    text += "WIDTH=" + q + w + q + " HEIGHT=" + q + h + q + " id=" + q + n + q + ">" + crlf;
    text += "<PARAM NAME=movie VALUE=" + q + n + q + ">" + crlf;
    text += "<PARAM NAME=quality VALUE=best>" + crlf;
    text += "<PARAM NAME=bgcolor VALUE=#FFFFFF>" + crlf;
    text += "<EMBED src=" + q + n + q + " quality=best bgcolor=#FFFFFF WIDTH=" + q + w + q + " HEIGHT=" + q + h + q + crlf;
    text += "NAME=" + q + HtmlEscapeAttribute(pageName) + q + " ALIGN=" + q + " " + q + " TYPE=" + q +
            "application/x-shockwave-flash" + q + crlf;
    text += "PLUGINSPAGE=" + q + host + "/go/getflashplayer" + q + "></EMBED>" + crlf;
    text += "</OBJECT>" + crlf;
    text += "</p>" + crlf;
    text += "</body>" + crlf;
    text += "</html>" + crlf;
    if (!WriteFileAtomically(page, text.data(), text.size())) return {};
    return page;
}
