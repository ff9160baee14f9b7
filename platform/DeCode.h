#pragma once

// The movie decoders the program's movie import, Movie objects and Grab Frames use, with the
// operations of the maker's codec library, over FFmpeg. Each factory keeps its name by the file
// ending its callers choose it for, and each decoder opens whatever FFmpeg can read.
//
// Pixels are width x height 32-bit words (B, G, R, A in memory; alpha 255 where the movie has
// none), top row first, owned by the decoder and valid until its next call.

#include "platform/WinTypes.h"

// Called after each frame while a decoder plays, on the decoder's own thread.
using DeCodeProgress = void (*)(void* context);

class CDeCode {
public:
    virtual ~CDeCode() = default;
    // Nonzero when the movie opened.
    virtual int Open(const char* path) = 0;
    // Decodes frame index; status (may be null) gets 0 on success. Null when it cannot.
    virtual const DWORD* GoToFrame(int index, int* status) = 0;
    // The current frame's pixels, null before the first.
    virtual const DWORD* GetCurrentPixels() = 0;
    // Plays from the current frame at the movie's rate, calling progress after each frame; at
    // the end IsNotPlaying turns true and progress runs once more. Nonzero when it started.
    virtual int Play(void* instance, void* context, DeCodeProgress progress) = 0;
    // Pauses; Play resumes from the frame reached.
    virtual void Stop() = 0;
    virtual int IsNotPlaying() = 0;
    virtual SIZE GetSize() = 0;
    virtual int GetFrameCount() = 0;
    // Whole frames per second.
    virtual int GetFrameRate() = 0;
    // Index of the current frame, -1 before the first.
    virtual int GetCurrentFrame() = 0;
};

// Process-wide set-up of the QuickTime decoding: always succeeds; DC_Free has nothing to undo.
int DC_Init();
void DC_Free();

CDeCode* CreateQTDecode();
CDeCode* CreateFlashDecode();
CDeCode* CreateAVIDeCode();
