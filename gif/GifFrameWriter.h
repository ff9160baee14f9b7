#pragma once

// A GIF animation written frame by frame, in order, as the frames come: the same bytes as
// CGifImage::EncodeFrames of all of them, while only the frame at hand and the one before it
// need to exist. An export that reduces frames one after another writes each as it is reduced
// instead of holding every reduced frame until the last.

#include "gif/DibImage.h"
#include "gif/GifImage.h"
#include "gif/ImageStream.h"

#include <vector>

class CGifFrameWriter {
public:
    // settings: the codec whose loop count, comment and interlacing are written; it receives the
    // last-error text of a failure. With localTables every frame has its own colour table.
    CGifFrameWriter(CGifImage& settings, CImageStream* stream, bool localTables);
    CGifFrameWriter(const CGifFrameWriter&) = delete;
    CGifFrameWriter& operator=(const CGifFrameWriter&) = delete;

    // The header and loop block, taken from the first frame (which Add writes next).
    bool Begin(const CDibImage& first);
    // The next frame. before: the frame written before it, unchanged since (null for the first).
    bool Add(const CDibImage& frame, const CDibImage* before);
    // The comment and the trailer; false when anything failed on the way.
    bool End();
    bool Failed() const { return m_failed; }

private:
    friend class CGifImage;
    // A frame's blocks around its pixels' compressed data.
    void WriteCompressed(const CDibImage& frame, const std::vector<BYTE>& data);

    CGifImage& m_settings;
    CImageStream* m_stream;
    bool m_localTables;
    CGifImage m_view;  // the frame being written, as the block writers read it
    bool m_failed = false;
};
