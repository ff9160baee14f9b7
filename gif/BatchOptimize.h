#pragma once
// Re-optimising a GIF file: it is decoded, composed frame by frame into what a viewer shows,
// reduced again to a global or per-frame palette, optionally cropped to the changed areas, and
// written under the target name. The target never ends up larger than the source: when the new
// encoding is not smaller the source's own bytes are written instead.

#include <string>

struct CBatchOptions {
    int globalPalette = 1;       // 1 one palette for all frames, 0 a palette per frame
    int colorCount = 128;        // 2..255; the transparent entry comes on top
    int optimizeFrameSize = 1;   // crop frames to the area that changed
    float ditherDegree = 0.0f;   // percent
};

enum class BatchOptimizeResult {
    kLoadFailed,   // the source could not be read or decoded; nothing was written
    kWritten,      // the new encoding was written (of a damaged source: what could be read)
    kKept,         // the new encoding was not smaller, so the source's bytes were written
    kWriteFailed,  // the target could not be written; an existing target is as it was
};

// problem, when given, receives one line for the user: why the source could not be read
// (kLoadFailed), the system's reason the target could not be written (kWriteFailed), or the damage read past in a source that was still written (a cut file gives
// the frames before the cut); it is emptied for a sound source.
BatchOptimizeResult OptimizeGifFile(const std::string& source, const std::string& target,
                                    const CBatchOptions& options, std::string* problem = nullptr);

// The same on bytes in memory; out receives the file to write (the source's bytes when ours are
// not smaller). Used by the file variant and by the fuzz target.
BatchOptimizeResult OptimizeGifBytes(const std::string& bytes, const CBatchOptions& options,
                                     std::string& out, std::string* problem = nullptr);
