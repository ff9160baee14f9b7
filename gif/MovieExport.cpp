/*
 * Exports the project's frames as a QuickTime movie or an FLC animation. Both exports draw one
 * frame after another into a single image of the output size and hand it to a writer that works on
 * a temporary file beside the target; the target is replaced only after everything succeeded.
 * Between frames they post progress and pump messages, so that a stop can be noticed, and at the
 * end they return the scene to the user's frame. The job's result starts as failed, so an early
 * return reports a failure.
 */
#include "gif/MovieExport.h"

#include "geometry/ArgbImage.h"
#include "geometry/ViewTransform.h"
#include "gif/RenderProgressDlg.h"
#include "media/FlcFile.h"
#include "media/WaveFileReader.h"
#include "model/Frame.h"
#include "model/FrameList.h"
#include "model/Scene.h"
#include "platform/AtomicFile.h"
#include "platform/QtCode.h"
#include "platform/WinUser.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <unistd.h>

namespace {

// GetKeyState is negative while the key is down. The cancel pointer may be null, which leaves
// Escape as the only way to stop.
bool StopAsked(const std::int32_t* cancel) { return GetKeyState(VK_ESCAPE) < 0 || (cancel && *cancel); }

void PostProgress(CRenderProgressDlg* dialog, int i, int n)
{
    // Progress goes out in thousandths: frame 3 of 12 posts 250. The message is posted, so the
    // export does not wait for the dialog. n must not be 0, and both exports return early on an
    // empty list.
    if (dialog && dialog->GetSafeHwnd()) dialog->PostMessage(kRenderProgressMessage, 0, static_cast<LPARAM>(i) * 1000 / n);
}

// Back to the frame the user was on, drawn on the canvas.
void RestoreFrame(CScene& scene, int frame)
{
    scene.SetCurrentFrame(frame, 1);
    scene.Render(nullptr, 0, scene.GetCurFrame());
}

int ReadWave(void* context, void* buffer, DWORD count, DWORD* read)
{
    return static_cast<CWaveFileReader*>(context)->Read(buffer, count, read);
}

// Milliseconds are not what a movie counts in: 1/600 s, six ticks for each hundredth of the
// frame's delay. A delay of 0 would give a frame no time at all, so it lasts one hundredth.
int FrameDuration(const CFrameList& list, int index)
{
    // A delay of 10 gives 60 ticks, a tenth of a second; a delay of 0 gives 6.
    return std::max(1, list.GetAt(index)->GetInfo().delay) * 6;
}

}  // namespace

void RenderOutputFrame(CScene& scene, CArgbImage& image, int index)
{
    scene.SetCurrentFrame(index, 1);
    // The scale belongs to the shared view transform, so it is set for this one rendering and put
    // back to 1 before the canvas is drawn again.
    GetViewTransform().SetOutputScale(scene.GetOutputScale());
    scene.Render(&image, 1, index);
    GetViewTransform().SetOutputScale(1.0f);
}

std::string WithMovieExtension(const std::string& path, const char* extension)
{
    const std::string ext(extension);
    // Case is ignored, so with ".mov" the path "clip.MOV" stays and "clip" becomes "clip.mov". A
    // path that is nothing but the extension has no name before it and gets the extension added.
    if (path.size() > ext.size()) {
        const std::string tail = path.substr(path.size() - ext.size());
        if (std::equal(tail.begin(), tail.end(), ext.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            }))
            return path;
    }
    return path + ext;
}

void ExportQuickTime(void* context, CRenderProgressDlg* dialog, std::int32_t* cancel)
{
    auto& job = *static_cast<QuickTimeExportContext*>(context);
    job.result = MovieExportResult::kFailed;
    CScene* scene = FindScene();
    CFrameList* list = scene ? scene->GetFrameList() : nullptr;
    if (!list || list->GetCount() < 1) return;
    const std::string sound = scene->GetAudioFile();
    int w = 0, h = 0;
    scene->GetOutputSize(w, h);
    CArgbImage image;
    image.Create(RECT{0, 0, w, h});

    const std::string temp = CreateTempFileBeside(job.path);
    if (temp.empty()) return;
    std::unique_ptr<CCode> codec(CreateQTCode());
    codec->SetCompression(job.compression);
    if (!codec->Create(temp.c_str(), w, h)) {
        codec.reset();
        ::unlink(temp.c_str());
        return;
    }
    const int n = list->GetCount();
    const int remembered = scene->GetCurFrame();
    bool ok = true, stopped = false;
    for (int i = 0; i < n && ok; ++i) {
        PostProgress(dialog, i, n);
        RenderOutputFrame(*scene, image, i);
        ok = codec->AddFrame(image.pixels, FrameDuration(*list, i)) != 0;
        PumpPendingMessages();
        if (StopAsked(cancel)) stopped = true;
        if (stopped) break;
    }
    if (ok && !stopped && !sound.empty()) {
        // A sound that does not open or read leaves the movie without sound; the export says so.
        CWaveFileReader reader;
        job.soundRefused = reader.Open(sound) != 0;
        if (!job.soundRefused) {
            const WAVEFORMATEX format = reader.GetFormat();
            // The reader is passed as the context that ReadWave casts back. It lives only to the
            // end of this block, so the sound has to be read before AddSound returns.
            job.soundRefused = codec->AddSound(format, &reader, &ReadWave) == 0;
        }
    }
    RestoreFrame(*scene, remembered);
    // Closing can fail too and then counts as a failed export. After a stop or an error it is
    // skipped, since the file is thrown away.
    if (ok && !stopped) ok = codec->Close() != 0;
    codec.reset();
    if (stopped || !ok || !ReplaceFileWithTemp(temp, job.path)) {
        ::unlink(temp.c_str());
        // A stop takes precedence over a failure in the reported result.
        job.result = stopped ? MovieExportResult::kCancelled : MovieExportResult::kFailed;
        return;
    }
    job.result = MovieExportResult::kDone;
}

void ExportFlc(void* context, CRenderProgressDlg* dialog, std::int32_t* cancel)
{
    auto& job = *static_cast<FlcExportContext*>(context);
    job.result = MovieExportResult::kFailed;
    CScene* scene = FindScene();
    CFrameList* list = scene ? scene->GetFrameList() : nullptr;
    if (!list) return;
    const int n = list->GetCount();
    // Too few frames has a result of its own and is settled before a temporary file exists.
    if (n < 2) {
        job.result = MovieExportResult::kTooFewFrames;
        return;
    }
    int w = 0, h = 0;
    scene->GetOutputSize(w, h);
    CArgbImage image;
    image.Create(RECT{0, 0, w, h});

    const std::string temp = CreateTempFileBeside(job.path);
    if (temp.empty()) return;
    CFlcFile writer;
    FlcHeader header;
    header.SetFrames(n);
    header.SetWidth(w);
    header.SetHeight(h);
    if (!writer.Create(temp, header)) {
        ::unlink(temp.c_str());
        return;
    }
    const int remembered = scene->GetCurFrame();
    bool ok = true, stopped = false;
    for (int i = 0; i < n && ok; ++i) {
        PostProgress(dialog, i, n);
        PumpPendingMessages();
        if (StopAsked(cancel)) {
            stopped = true;
            break;
        }
        RenderOutputFrame(*scene, image, i);
        ok = writer.WriteFrame(i, image.pixels, w) != 0;
    }
    scene->SetCurrentFrame(remembered, 1);
    // Closed after a stop or failure as well, and before the file is opened again for the check or
    // removed.
    writer.Close();
    scene->Render(nullptr, 0, scene->GetCurFrame());
    if (ok && !stopped) {
        // Close completes the file only when every write reached it: a file the reader takes
        // back with all its frames is the proof.
        CFlcFile check;
        ok = check.Open(temp, nullptr, false) != 0 && check.GetFrameCount() == n;
    }
    if (stopped || !ok || !ReplaceFileWithTemp(temp, job.path)) {
        ::unlink(temp.c_str());
        job.result = stopped ? MovieExportResult::kCancelled : MovieExportResult::kFailed;
        return;
    }
    job.result = MovieExportResult::kDone;
}
