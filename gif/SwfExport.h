#pragma once

// Export of the animation as a Flash (SWF) movie, and the HTML page that shows it.
//
// Two routes, each inside the progress dialog, which can stop it: JPEG frames rendered afresh at
// the output size, or the frames' reduced paletted images as lossless bitmaps. The project's sound
// goes in as an MP3 stream at 11025 Hz. The movie is written whole or not at all: a stop, a
// cancelled reduction or a write failure leaves an existing file as it was.

#include "platform/WinTypes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CDibImage;
class CRenderProgressDlg;

// What the export command hands to ExportSwfJpeg; the outcome comes back in result.
struct SwfExportContext {
    enum Result { kNotRun = 0, kDone, kCancelled, kFailed };

    std::string path;
    int quality = 75;  // 1..100
    int rate = 30;     // frames per second
    std::string soundPath;
    // Set when the project names a sound that could not go into the movie.
    bool soundLeftOut = false;
    int bitrate = 40;  // kbit/s
    // The lossless route's reduced frame images, owned by their frames.
    std::vector<CDibImage*> frames;
    Result result = kNotRun;
};

// The JPEG route, as the progress dialog's work function (context is a SwfExportContext).
void ExportSwfJpeg(void* context, CRenderProgressDlg* dialog, std::int32_t* cancel);
// Tests: called after each frame is added to the movie, with the cancel flag the progress dialog
// keeps.
void SetSwfFrameHookForTest(std::function<void(int frame, std::int32_t* cancel)> hook);

// The lossless route's first step, on the calling thread: the frames reduced (with the reduction's
// own progress) into job.frames. False, with job.result set, when there are no frames or the
// reduction was cancelled.
bool PrepareSwfLosslessFrames(SwfExportContext& job);
// The lossless route, as the progress dialog's work function (context is a SwfExportContext whose
// frames are prepared): the frames compressed on every core and put into the movie in order.
void ExportSwfLossless(void* context, CRenderProgressDlg* dialog, std::int32_t* cancel);

// The zlib-compressed lossless block of a paletted image: its palette as R, G, B, 255 and its
// rows top first, each padded with zeros to a multiple of 4 bytes. False for an image without
// palette.
bool CreateSwfLosslessBitmap(const CDibImage& image, std::vector<BYTE>& compressed);
// The block before compression (tests and the benchmark compare against it).
bool MakeSwfLosslessBlock(const CDibImage& image, std::vector<BYTE>& block);

// Encodes the WAVE file as an MP3 at 11025 Hz into a new file of its own in folder; the file's
// path, or empty when no MP3 was made.
std::string ConvertSoundToMp3(int bitrate, const std::string& wavePath, const std::string& folder);
bool EncodeWaveToMp3(const std::string& wavePath, const std::string& mp3Path, int bitrate);

// Area-averaging resamplers to 11025 Hz over 16-bit samples. phase, sum and sums persist between
// calls so that chunks may end anywhere; they return the output samples (frames for stereo)
// written, at most outputCapacity.
struct ResampleState {
    long phase = 0;
    long long sum[2] = {0, 0};
};
int ResampleMono11025(const short* source, short* destination, int sourceRate, ResampleState& state, int sourceCount,
                      int outputCapacity);
int ResampleStereo11025(const short* source, short* destination, int sourceRate, ResampleState& state,
                        int sourceFrames, int outputCapacity);

// Writes the page that embeds the movie beside it (the movie's path with its extension made
// "htm") and returns the page's path; empty when it could not be written.
std::string WriteSwfHtml(const std::string& swfPath, int width, int height);
// The page's path for a movie path.
std::string SwfHtmlPath(const std::string& swfPath);
// The hosts of the player's addresses in the page: its download (the codebase) or its page
// (PLUGINSPAGE); settings "SWF"/"CodebaseHost" and "SWF"/"PluginsPageHost" of the profile.
std::string GetSwfPlayerHost(bool downloads);
