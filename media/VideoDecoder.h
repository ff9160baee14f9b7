#pragma once

// The program's own movie decoders for Movie objects: GIF animations, FLC files and AVI files
// (and, through the codec library's decoders, QuickTime and Flash movies). Each hands out
// texture-sized pictures (media/VideoPicture.h) with the video centred, optionally cut to the
// object's mask outline: one frame at a time for editing, or in order through a ring that a
// decode thread keeps up to 59 pictures ahead of the consumer during playback.
//
// Frames are turned into pictures only when handed out: GIF frames stay as their decoded indices
// and FLC and AVI frames are read from the file in order, so a long movie costs at most the ring.

#include "geometry/MaskImage.h"
#include "geometry/ShapeSet.h"
#include "platform/Sync.h"
#include "platform/WinTypes.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CVideoDecoder {
public:
    // The most pictures a ring holds.
    static constexpr int kMaxRing = 60;

    CVideoDecoder() = default;
    virtual ~CVideoDecoder();
    CVideoDecoder(const CVideoDecoder&) = delete;
    CVideoDecoder& operator=(const CVideoDecoder&) = delete;

    // Video width and height.
    virtual SIZE GetSize() const { return m_size; }
    // Nonzero on success. The flag is 1 when the ring will play the file (no single-frame
    // picture is needed then).
    virtual int Open(const std::string& name, int flag) = 0;
    // The picture of index (+ the start frame), valid until the next GetFrame; null when the
    // frame cannot be read.
    const DWORD* GetFrame(int index);
    virtual void Close();

    // The object's mask outline and bounding rectangle in project units; drops a built mask.
    void SetMaskShape(const CShapeSet& shape, const RECT& rect);
    void SetStartFrame(int start) { m_startFrame = start; }
    int GetStartFrame() const { return m_startFrame; }
    // Frames of the file (the pictures it gives before repeating).
    int GetFrameCount() const { return m_frameCount; }
    SIZE GetTextureSize() const;
    const std::string& GetFileName() const { return m_fileName; }
    // The mask built at Open, null without an outline.
    const CMaskImage* GetMask() const { return m_mask.get(); }

    // Playback: opens the file again and starts the decode thread at the given first frame.
    // Nonzero on success.
    int StartRing(const std::string& name, int firstFrame);
    // Ends the decode thread and frees the ring; a consumer waiting in NextRingPicture gets null.
    void StopRing();
    // The next picture in order (waits for it); null when the ring is not running. The picture
    // stays untouched until the next call.
    const DWORD* NextRingPicture();
    int GetRingSize() const { return static_cast<int>(m_ring.size()); }

protected:
    // Decodes video frame `frame` (any index, already offset by the start frame) into picture;
    // false when it cannot. Calls come from one thread at a time.
    virtual bool DecodeFrame(int frame, DWORD* picture) = 0;
    // Builds the mask once, when an outline with a positive rectangle was given.
    void BuildMask();

    std::string m_fileName;
    SIZE m_size{0, 0};
    int m_frameCount = 0;
    int m_startFrame = 0;

private:
    bool DecodeNext(DWORD* picture);
    DWORD RingLoop();

    CShapeSet m_maskShape;
    RECT m_maskRect{};
    bool m_haveMaskShape = false;
    std::unique_ptr<CMaskImage> m_mask;

    std::mutex m_decodeLock;
    std::vector<DWORD> m_picture;  // single-frame access

    struct FreePicture {
        void operator()(DWORD* p) const;
    };
    // Zeroed by calloc: large blocks come straight from the system as untouched zero pages, so
    // the margins around the video cost no writing.
    std::vector<std::unique_ptr<DWORD, FreePicture>> m_ring;
    int m_nextFrame = 0;
    int m_readIndex = 0;
    int m_writeIndex = 0;
    std::unique_ptr<CSemaphore> m_filled;
    std::unique_ptr<CSemaphore> m_free;
    // Manual reset: once stopping, every waiter (decode thread and consumers) sees it.
    std::unique_ptr<CEvent> m_stop;
    std::unique_ptr<CThread> m_thread;
    std::mutex m_consumerLock;
    std::condition_variable m_consumerGone;
    int m_consumers = 0;
};

// Creates the decoder for a file by its ending (GIF, FLC or FLI, AVI; any other ending goes to
// the codec library's movie decoder). Never null.
std::unique_ptr<CVideoDecoder> CreateVideoDecoder(const std::string& name);
