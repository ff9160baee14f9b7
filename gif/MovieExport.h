#pragma once

// The QuickTime and FLC exports: every frame of the project rendered afresh at the output size
// and handed to a movie writer, inside the "Movie Render" progress dialog. Each writes a
// temporary file beside the target and renames it over the target only once the movie is
// complete, so a cancel or a failure leaves an existing file as it was.

#include <cstdint>
#include <string>

class CArgbImage;
class CRenderProgressDlg;
class CScene;

enum class MovieExportResult {
    kNotRun,
    kDone,
    kCancelled,    // Escape or the dialog's Cancel
    kFailed,       // the writer could not start or a write failed; nothing was renamed
    kTooFewFrames, // an FLC animation needs two frames at least
};

struct QuickTimeExportContext {
    std::string path;
    int compression = 0;  // 0 "Normal", 1 "High", 2 "Lossless"
    std::string unused;
    MovieExportResult result = MovieExportResult::kNotRun;
    // Set when the project names a sound the movie writer could not take.
    bool soundRefused = false;
};

struct FlcExportContext {
    std::string path;
    std::string unused;
    MovieExportResult result = MovieExportResult::kNotRun;
};

// The path with extension (".mov", ".flc") appended unless it already ends with it, compared
// without regard to case. The path itself keeps its case: on Linux another case names another
// file or folder.
std::string WithMovieExtension(const std::string& path, const char* extension);

// Brings the scene to frame index and renders it into image (the output size) at the output
// scale, rows top first, as every movie and image-series export renders.
void RenderOutputFrame(CScene& scene, CArgbImage& image, int index);

// Work functions for CRenderProgressDlg; context is the matching export context.
void ExportQuickTime(void* context, CRenderProgressDlg* dialog, std::int32_t* cancel);
void ExportFlc(void* context, CRenderProgressDlg* dialog, std::int32_t* cancel);
