#pragma once

// The video function table a Movie object plays its file through: eleven entries over one video
// handle. BindVideoFunctions fills it for a file name; every entry accepts a null handle and then
// does nothing or gives 0. Failures while opening or seeking are reported once per file in the
// status bar, never in a box: they happen while projects load and frames render.

#include "platform/WinTypes.h"

#include <string>

class CDC;
class CVideoDecoder;

using VideoHandle = CVideoDecoder*;

struct VideoFunctionTable {
    VideoHandle (*CREATE_V)() = nullptr;
    // Nonzero when the file opened.
    int (*INIT_V)(VideoHandle handle, const char* name) = nullptr;
    // Starts playback at video frame `first`; nonzero on success.
    int (*PLAY_V)(const char* name, VideoHandle handle, int first) = nullptr;
    void (*FREE_V)(VideoHandle handle) = nullptr;
    // The picture of a frame (texture-sized, top row first); null when it cannot be read.
    const DWORD* (*SEEK_V)(VideoHandle handle, int index) = nullptr;
    // The next picture during playback (waits for it); null when not playing.
    const DWORD* (*GET_PLAY_BUF_V)(VideoHandle handle) = nullptr;
    void (*DRAW_V)(VideoHandle handle, CDC* dc) = nullptr;
    void (*STOP_V)(VideoHandle handle) = nullptr;
    SIZE (*GetVideoSize)(VideoHandle handle) = nullptr;
    SIZE (*GetVideoOrgSize)(VideoHandle handle) = nullptr;
    int (*GetVideoFrames)(VideoHandle handle) = nullptr;
};

// The table for a file: CREATE_V makes the decoder its ending asks for (CreateVideoDecoder).
VideoFunctionTable BindVideoFunctions(const std::string& name);

// The entries themselves.
int INIT_V(VideoHandle handle, const char* name);
int PLAY_V(const char* name, VideoHandle handle, int first);
void FREE_V(VideoHandle handle);
const DWORD* SEEK_V(VideoHandle handle, int index);
const DWORD* GET_PLAY_BUF_V(VideoHandle handle);
void DRAW_V(VideoHandle handle, CDC* dc);
void STOP_V(VideoHandle handle);
SIZE GetVideoSize(VideoHandle handle);
SIZE GetVideoOrgSize(VideoHandle handle);
int GetVideoFrames(VideoHandle handle);
