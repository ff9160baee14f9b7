#pragma once

// A GIF animation written frame by frame, in order, as the frames come: the same bytes as
// CGifImage::EncodeFrames of all of them, while only the frame at hand and the one before it
// need to exist. An export that reduces frames one after another writes each as it is reduced
// instead of holding every reduced frame until the last. Compressing a frame is most of the
// work and needs nothing of the frames written before, so it is a step of its own that other
// threads run for several frames at once, while the frames are written here in order.

#include "gif/DibImage.h"
#include "gif/GifImage.h"
#include "gif/ImageStream.h"
#include "gif/MemoryStream.h"

#include <memory>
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
    // A frame's pixels compressed, for Write. before: the frame written before it (null for the
    // first), unchanged until this returns. Any thread may call it, for several frames at once;
    // it reads only the two frames and settings that stay as they are while the frames are
    // written.
    std::unique_ptr<CMemoryStream> Compress(const CDibImage& frame, const CDibImage* before) const;
    // The next frame, with its pixels as Compress gave them.
    bool Write(const CDibImage& frame, const CMemoryStream& data);
    // The next frame, compressed here.
    bool Add(const CDibImage& frame, const CDibImage* before) { return Write(frame, *Compress(frame, before)); }
    // The comment and the trailer; false when anything failed on the way.
    bool End();
    bool Failed() const { return m_failed; }

private:
    CGifImage& m_settings;
    CImageStream* m_stream;
    bool m_localTables;
    CGifImage m_view;  // the frame being written, as the block writers read it
    bool m_failed = false;
};
