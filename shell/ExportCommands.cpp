// The exports of the File menu that write GIF and image files, and the GIF global information.
// Every file is written beside its target under a temporary name and renamed over it only once
// it is complete: an existing file survives every failure and every cancel.

#include "shell/AppCommands.h"

#include "geometry/ArgbImage.h"
#include "geometry/StatusProgress.h"
#include "geometry/StatusText.h"
#include "geometry/ViewTransform.h"
#include "geometry/FileMessage.h"
#include "gif/CheckFileOpen.h"
#include "gif/DibImage.h"
#include "gif/GifFrameWriter.h"
#include "gif/GifImage.h"
#include "gif/GifSaveFileDlg.h"
#include "gif/ImageFileStream.h"
#include "gif/MemoryStream.h"
#include "gif/ModemPreviewDlg.h"
#include "gif/MovieExport.h"
#include "gif/MovieSaveFileDlg.h"
#include "gif/RenderProgressDlg.h"
#include "gif/ProjectGif.h"
#include "gif/RenderProgressDlg.h"
#include "gif/SwfExport.h"
#include "media/ImageFile.h"
#include "model/FrameList.h"
#include "model/ReferencedFileCheck.h"
#include "model/Scene.h"
#include "panels/BatchOptimizeDlg.h"
#include "panels/FrameSaveFileDlg.h"
#include "panels/GlobalInfoDlg.h"
#include "panels/VideoRenderDlg.h"

#include "panels/SwfSaveFileDlg.h"
#include "platform/AtomicFile.h"
#include "platform/MessageBox.h"
#include "platform/Shell.h"
#include "platform/SystemMemory.h"
#include "shell/SceneWnd.h"
#include "shell/VexaloomApp.h"
#include "tools/RememberedFolders.h"

#include <cerrno>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <vector>
#include <unistd.h>

namespace {

void ShowError(const char* format, const std::string& path)
{
    char text[1200];
    std::snprintf(text, sizeof(text), format, path.c_str());
    AfxMessageBox(text, MB_OK);
}

// A paletted (or true-colour) image as a BMP file, with its palette and rows as it keeps them.
bool WriteDibAsBmp(std::FILE* f, const CDibImage& image)
{
    std::vector<BYTE> bmp;
    if (!f || !EncodeDibAsBmp(image, bmp)) return false;
    return std::fwrite(bmp.data(), 1, bmp.size(), f) == bmp.size() && std::ferror(f) == 0;
}

}  // namespace

// ---- GIF animation --------------------------------------------------------------------------------

void CVexaloomApp::OnExportGif()
{
    CGifSaveFileDlg dialog(FALSE, "*.GIF", nullptr, 0x26, "GIF Files(*.Gif)|*.Gif||", m_pMainWnd);
    dialog.m_ofn.lpstrTitle = "Save as gif  animation";
    dialog.m_ofn.lpstrInitialDir = LoadRememberedFolder("gifFilePath");
    if (dialog.DoModal() != IDOK) return;
    const std::string path = dialog.GetPathName();
    if (!CheckFileOpen(path, kCheckCreateWrite)) return;

    CScene& scene = GetScene();
    const CExportFileCheck files(scene);
    CFrameList* list = scene.GetFrameList();
    if (!list) return;
    const int count = list->GetCount();
    SetStatusProgressRange(count, "Export GIF");
    SetStatusText("Export GIF");
    const std::string temp = CreateTempFileBeside(path);
    std::FILE* file = temp.empty() ? nullptr : std::fopen(temp.c_str(), "wb");
    if (!file) {
        const int error = errno;
        if (!temp.empty()) ::unlink(temp.c_str());
        EndStatusProgress();
        AfxMessageBox(FileMessageText("File Open Error!", path, SystemReason(error)), MB_OK);
        return;
    }
    // Each frame is written as soon as it is reduced, so the reduced frames are never all held
    // at once. The frames are compressed on the pool, several at once, and written here in
    // order; a frame's bytes wait only until it is written. A cancelled optimisation ends the
    // export: the half-written file goes and no blank frames appear.
    CImageFileStream stream(file);
    CGifImage gif;
    CGifFrameWriter writer(gif, &stream, SetUpProjectGif(gif));
    std::vector<std::unique_ptr<CMemoryStream>> compressed(static_cast<std::size_t>(count));
    CFrameList::ReducedFrameSink sink;
    sink.prepare = [&writer, &compressed](int index, const CDibImage& image, const CDibImage* before) {
        compressed[static_cast<std::size_t>(index)] = writer.Compress(image, before);
    };
    sink.take = [&writer, &compressed](int index, const CDibImage& image) {
        const std::unique_ptr<CMemoryStream> data = std::move(compressed[static_cast<std::size_t>(index)]);
        return (index > 0 || writer.Begin(image)) && writer.Write(image, *data);
    };
    list->SetReducedFrameSink(std::move(sink));
    const bool reduced = list->PrepareFramesForExport(1, 0, 0) != nullptr;
    // The renderings and reduced frames the export let go of leave the process.
    ReturnFreedMemory();
    // The export let go of the reduced frames it wrote; Preview mode shows them, so it makes
    // them again.
    if (auto* preview = dynamic_cast<CModemPreviewDlg*>(m_pPreviewWnd);
        m_nEditorMode == kPreviewMode && preview && preview->GetSafeHwnd())
        preview->RebuildFrames();
    bool ok = reduced && writer.End();
    ok = std::fclose(file) == 0 && ok;
    EndStatusProgress();
    if (!reduced && !writer.Failed()) {
        ::unlink(temp.c_str());
        SetStatusText("Export GIF cancelled");
        return;
    }
    if (!ok || !ReplaceFileWithTemp(temp, path)) {
        ::unlink(temp.c_str());
        AfxMessageBox("Write Error in GIF file", MB_OK);
        SetStatusText("Export GIF failed");
        return;
    }
    StoreRememberedFolder("gifFilePath", path);
    SetStatusText("Export GIF finished");
}

// ---- QuickTime movie, FLC animation, AVI or image frames ------------------------------------------

namespace {

// The status text of a finished export, with what the movie had to leave out.
std::string FinishedText(const std::string& what, const std::string& leftOut)
{
    return what + " finished" + (leftOut.empty() ? std::string() : ". " + leftOut);
}

// What a movie export ended with, in the status bar and, for a failure, in a box naming the file.
void ReportMovieExport(MovieExportResult result, const char* name, const std::string& path, const std::string& leftOut = {})
{
    const std::string what = std::string("Export ") + name;
    switch (result) {
    case MovieExportResult::kDone: SetStatusText(FinishedText(what, leftOut)); break;
    case MovieExportResult::kCancelled: SetStatusText(what + " cancelled"); break;
    case MovieExportResult::kTooFewFrames:
        AfxMessageBox("An FLC animation needs at least 2 frames!", MB_OK);
        SetStatusText(what + " failed");
        break;
    default:
        ShowError("Cannot write the movie %s", path);
        SetStatusText(what + " failed");
    }
}

}  // namespace

void CVexaloomApp::OnExportQuickTime()
{
    CMovieSaveFileDlg dialog(FALSE, "*.mov", nullptr, 0x26, "Files(*.mov)|*.mov||", m_pMainWnd);
    dialog.m_ofn.lpstrTitle = "Save as Quicktime movie(mov)";
    dialog.m_ofn.lpstrInitialDir = LoadRememberedFolder("MOVIFilePath");
    if (dialog.DoModal() != IDOK) return;
    if (m_pMainWnd) m_pMainWnd->UpdateWindow();
    QuickTimeExportContext job;
    dialog.GetResult(job);
    // The extension first, so that the test and the write name the same file.
    job.path = WithMovieExtension(job.path, ".mov");
    if (!CheckFileOpen(job.path, kCheckCreateWrite)) return;
    StoreRememberedFolder("MOVIFilePath", job.path);
    const CExportFileCheck files(GetScene());
    SetStatusText("Export QuickTime");
    CRenderProgressDlg progress(m_pMainWnd);
    progress.m_context = &job;
    progress.m_proc = ExportQuickTime;
    progress.DoModal();
    ReportMovieExport(job.result, "QuickTime", job.path, files.SoundLeftOut(job.soundRefused, GetScene().GetAudioFile()));
}

void CVexaloomApp::OnExportFlc()
{
    CFLCSaveFileDlg dialog(FALSE, "*.flc", nullptr, 0x26, "Files(*.flc)|*.flc||", m_pMainWnd);
    dialog.m_ofn.lpstrTitle = "Save as AutoDesk Animation(flc)";
    dialog.m_ofn.lpstrInitialDir = LoadRememberedFolder("FLCIFilePath");
    if (dialog.DoModal() != IDOK) return;
    FlcExportContext job;
    job.path = WithMovieExtension(dialog.GetPathName(), ".flc");
    StoreRememberedFolder("FLCIFilePath", job.path);
    if (!CheckFileOpen(job.path, kCheckCreateWrite)) return;
    const CExportFileCheck files(GetScene());
    SetStatusText("Export FLC");
    CRenderProgressDlg progress(m_pMainWnd);
    progress.m_context = &job;
    progress.m_proc = ExportFlc;
    progress.DoModal();
    ReportMovieExport(job.result, "FLC", job.path);
}

void CVexaloomApp::OnExportVideoOrFrames()
{
    CVideoRenderDlg dialog(m_pMainWnd);
    dialog.SetQuality(GetScene().GetRenderQuality());
    dialog.DoModal();
}

// ---- Flash (SWF) animation -------------------------------------------------------------------------

void CVexaloomApp::OnExportSwf()
{
    CScene& scene = GetScene();
    CFrameList* list = scene.GetFrameList();
    if (!list) return;
    CSwfSaveFileDlg dialog(FALSE, "*.swf", nullptr, 0x26, "Files(*.swf)|*.swf||", m_pMainWnd);
    dialog.m_ofn.lpstrTitle = "Save as flash(swf)  animation";
    dialog.m_ofn.lpstrInitialDir = LoadRememberedFolder("SWFFilePath");
    dialog.SetFrameRate(std::clamp(list->GetAverageRate(), 1, 100));
    if (dialog.DoModal() != IDOK) return;
    const std::string path = dialog.GetPathName();
    if (!CheckFileOpen(path, kCheckCreateWrite)) return;

    const CExportFileCheck files(scene);
    SwfExportContext job;
    job.path = path;
    job.quality = std::clamp(dialog.m_quality, 1, 100);
    job.rate = std::clamp(dialog.GetFrameRate(), 1, 100);
    job.soundPath = scene.GetAudioFile();
    job.bitrate = dialog.GetBitrate();
    SetStatusText("Export SWF");
    if (dialog.m_jpeg || PrepareSwfLosslessFrames(job)) {
        CRenderProgressDlg progress(m_pMainWnd);
        progress.m_context = &job;
        progress.m_proc = dialog.m_jpeg ? ExportSwfJpeg : ExportSwfLossless;
        progress.DoModal();
    }
    if (m_pCanvas && m_pCanvas->GetSafeHwnd()) m_pCanvas->Redraw();
    if (job.result == SwfExportContext::kCancelled) {
        SetStatusText("Export SWF cancelled");
        return;
    }
    if (job.result != SwfExportContext::kDone) {
        ShowError("Write Error in %s", path);
        SetStatusText("Export SWF failed");
        return;
    }
    int width = 0, height = 0;
    scene.GetOutputSize(width, height);
    const std::string page = WriteSwfHtml(path, width, height);
    if (page.empty())
        ShowError("Write Error in %s", SwfHtmlPath(path));
    else
        OpenWithDesktop(page);
    StoreRememberedFolder("SWFFilePath", path);
    SetStatusText(FinishedText("Export SWF", files.SoundLeftOut(job.soundLeftOut, job.soundPath)));
}

// ---- current frame image -------------------------------------------------------------------------

void CVexaloomApp::OnExportCurrentFrame()
{
    CFrameSaveFileDlg dialog(FALSE, "*.BMP", nullptr, 0x26,
                             "BMP(*.BMP)|*.BMP|JPG(*.JPG)|*.JPG|TGA(*.TGA)|*.TGA|GIF(*.GIF)|*.GIF|PNG(*.PNG)|*.PNG||", m_pMainWnd);
    dialog.m_ofn.lpstrTitle = "Select Image File";
    dialog.m_ofn.lpstrInitialDir = LoadRememberedFolder("RenderFRAMEFilePath");
    if (dialog.DoModal() != IDOK) return;
    const std::string path = dialog.GetPathName();
    if (!CheckFileOpen(path, kCheckCreateWrite)) return;
    StoreRememberedFolder("RenderFRAMEFilePath", path);
    if (path.empty()) return;
    if (GetImageTypeFromExt(path) < 0) {
        ShowError("Unknown image type: %s", path);
        return;
    }
    std::string ext = path.size() >= 4 ? path.substr(path.size() - 4) : path;
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });

    CScene& scene = GetScene();
    // The project's files are looked for before the frame is drawn; a box about one waits until
    // the picture is written.
    const CExportFileCheck files(scene);
    CFrameList* list = scene.GetFrameList();
    if (m_pMainWnd) m_pMainWnd->EnableWindow(FALSE);
    int width = 0, height = 0;
    scene.GetOutputSize(width, height);
    CArgbImage image;
    image.Create(RECT{0, 0, width, height});
    CViewTransform& view = GetViewTransform();
    view.SetOutputScale(scene.GetOutputScale());
    scene.Render(&image, 1, scene.GetCurFrame());
    view.SetOutputScale(1.0f);

    const int frame = list ? list->GetCurrentIndex() : -1;
    const bool validFrame = list && frame >= 0 && frame < list->GetCount();
    const bool reduced = ext == ".gif" || (ext == ".bmp" && !dialog.m_trueColor);
    bool failed = false;
    if (reduced) {
        if (validFrame) {
            // The reduced image of the frame, as the GIF export would write it; a cancelled
            // reduction writes nothing.
            CDibImage* dib = nullptr;
            std::unique_ptr<std::vector<CDibImage*>> frames;
            if (list->paletteMode != 0 || list->paletteStyle != 0) {
                dib = list->GetFrameForExport(frame);
            } else {
                frames = list->PrepareFramesForExport(0, 0, 0);
                if (frames && frame < static_cast<int>(frames->size())) dib = (*frames)[static_cast<std::size_t>(frame)];
            }
            if (dib) {
                const std::string temp = CreateTempFileBeside(path);
                std::FILE* file = temp.empty() ? nullptr : std::fopen(temp.c_str(), "wb");
                bool ok = file != nullptr;
                if (ok && ext == ".gif") {
                    CGifImage gif;
                    gif.SetLoops(1);
                    gif.SetComment(list->comment.c_str());
                    gif.SetDisposal(1);
                    gif.SetInterlace(scene.GetProjectSet().interlaceGif != 0);
                    ok = gif.EncodeToFile(file, &dib, 1, false);
                } else if (ok) {
                    ok = WriteDibAsBmp(file, *dib);
                }
                if (file) ok = std::fclose(file) == 0 && ok;
                if (!ok || !ReplaceFileWithTemp(temp, path)) {
                    if (!temp.empty()) ::unlink(temp.c_str());
                    failed = true;
                }
            }
        }
    } else {
        const std::string temp = CreateTempFileBeside(path);
        CImageFile writer;
        writer.SetQuality(dialog.m_quality);
        if (temp.empty() || !writer.Save(temp, 0, 0, image.Width(), image.Height(), image.pixels) ||
            !ReplaceFileWithTemp(temp, path)) {
            if (!temp.empty()) ::unlink(temp.c_str());
            failed = true;
        }
        scene.Render(nullptr, 0, scene.GetCurFrame());
    }
    if (m_pCanvas && m_pCanvas->GetSafeHwnd()) m_pCanvas->Redraw();
    if (m_pMainWnd) m_pMainWnd->EnableWindow(TRUE);
    if (failed) ShowError("Write Error in %s", path);
}

// ---- Batch GIF optimisation ------------------------------------------------------------------------

void CVexaloomApp::OnBatchOptimizeGif()
{
    // The dialog does all the work while it is open; the project is not touched.
    CBatchOptimizeDlg dialog(m_pMainWnd);
    dialog.DoModal();
}

// ---- GIF global information ------------------------------------------------------------------------

void CVexaloomApp::OnEditGlobalInfo()
{
    CGlobalInfoDlg dialog(m_pMainWnd);
    if (dialog.DoModal() != IDOK) return;
    // The preview of Preview mode encodes again with the loop and comment as they now are.
    if (auto* preview = dynamic_cast<CModemPreviewDlg*>(m_pPreviewWnd); m_nEditorMode == kPreviewMode && preview)
        preview->Rebuild();
}
