#pragma once

// Reads and writes GIF files. Writing turns a list of paletted frames into one GIF89a animation
// with a loop count and a comment; reading turns a GIF87a or GIF89a stream into one paletted
// image per frame. The codec is itself an image: while decoding it holds the frame being read.

#include "gif/DibImage.h"
#include "gif/GifDecodeNote.h"
#include "gif/ImageStream.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class CGifImage : public CDibImage {
public:
    CGifImage();
    ~CGifImage() override;

    // The number of plays when encoding: 0 forever, 1 writes no loop block, n writes n - 1.
    // After decoding: the raw value of the loop block (0 when there was none).
    void SetLoops(int loops) { m_loops = loops; }
    int GetLoops() const { return m_loops; }
    // Whether the decoded stream had a loop block at all; a raw value of 0 means "forever" only
    // then.
    bool HasLoopBlock() const { return m_hasLoopBlock; }
    // The logical screen of the last decoded stream (0 when the file gives none).
    int GetScreenWidth() const { return m_screenWidth; }
    int GetScreenHeight() const { return m_screenHeight; }

    // At most 255 characters; null or empty text leaves the comment as it is.
    void SetComment(const char* text);
    // Copies the comment (at most 255 characters and a terminator) into buffer.
    void GetComment(char* buffer) const;
    const std::string& GetCommentText() const { return m_comment; }

    void SetInterlace(bool interlace) { m_interlace = interlace ? 1 : 0; }
    bool GetInterlace() const { return m_interlace != 0; }

    // Encoding. Frames are paletted images with a colour-count limit, transparent index, delay,
    // disposal and offsets; they are not changed. On failure the last-error text says why.
    bool EncodeFrames(CImageStream* stream, CDibImage* const* frames, int count, bool localTables);
    bool EncodeToFile(std::FILE* file, CDibImage* const* frames, int count, bool localTables);

    // Block writers, working on this image as the frame to write.
    void WriteHeader(CImageStream* stream);
    void WriteLoopBlock(CImageStream* stream);
    void WriteGraphicControl(CImageStream* stream);
    void WriteImage(CImageStream* stream, bool localTable);
    // The image descriptor, the local table and the code size: what comes before the pixels.
    void WriteImageHead(CImageStream* stream, bool localTable);
    void WriteComment(CImageStream* stream);

    // Decoding. Without allFrames the image itself receives the frame its current-frame field
    // names and frames (when given) is emptied; with it, frames receives one image per frame.
    // globalOnly (when given) tells whether no image of the stream had a local colour table.
    bool Decode(CImageStream* stream, std::vector<CDibImage>* frames, bool allFrames,
                bool* globalOnly);
    // After Decode: why it failed, or, when it succeeded, the first damage it read past (empty
    // for a sound stream). A refusal replaces any damage noted before it.
    const GifDecodeNote& GetDecodeNote() const { return m_note; }
    // With raw frames an all-frames decode hands out every image as the file stores it (its own
    // rectangle, table and transparent index) instead of drawing "leave in place" frames over
    // the one before; ComposeGifFrame then builds the pictures.
    void SetRawFrames(bool raw) { m_rawFrames = raw; }
    // The threads that decode raw frames side by side: 0 lets the decode choose (the frame pool
    // for many or large frames, bounded by the decoding memory they hold together), 1 keeps
    // every frame on the calling thread.
    void SetDecodeThreads(int threads) { m_decodeThreads = std::max(threads, 0); }
    // Bytes the caller has for the 32-bit pictures it composes from all frames on the logical
    // screen (0: no limit). An all-frames decode of a file with a screen that would need more is
    // refused as over budget from its headers, before any pixel is decoded: a small file of
    // many large, highly compressed frames would otherwise take seconds to decode what the
    // caller must turn away anyway.
    void SetPictureBudget(std::uint64_t bytes) { m_pictureBudget = bytes; }
    bool DecodeFirst(CImageStream* stream);
    // Counts the image descriptors from the stream's current position, after the screen
    // descriptor and global table; -1 when a frame is larger than a picture may be.
    int CountFrames(CImageStream* stream, bool* globalOnly);

    // The largest side of a frame or logical screen that the decoder accepts.
    static constexpr int kMaxSide = 4096;
    // The most bytes an all-frames decode may hold at once: every frame it keeps plus the
    // images it works with while one frame is read (the composed base, a widened copy, the
    // picture that true-colour tiles are drawn into). Counted from the headers before anything
    // is decoded, so that a small file of highly compressed frames cannot take more.
    static constexpr std::uint64_t kAllFramesBudget = 512ull * 1024 * 1024;
    // What an all-frames decode may take now: the budget above, and at most half of the memory
    // that is free (never 0).
    static std::uint64_t AllFramesBudgetNow();

    struct GraphicControl {
        BYTE flags = 0;
        WORD delay = 0;
        BYTE transIndex = 0;
    };

private:
    friend class CGifFrameWriter;
    class Reader;
    struct FrameControl {
        LONG transIndex = -1;
        DWORD delay = 0;
        int disposal = 0;
    };

    int TableBits() const;
    void PutByte(CImageStream* stream, BYTE b);
    void PutWord(CImageStream* stream, WORD w);
    void PutBytes(CImageStream* stream, const void* bytes, std::size_t n);
    void WriteTable(CImageStream* stream, int bits);
    // The pixels' LZW codes as data sub-blocks, without the terminating empty block.
    void CompressPixels(CImageStream* stream);
    // A frame's data sub-blocks. With before (the frame shown under it, one table shared by
    // all frames) the frame is also compressed with the pixels that repeat before made
    // transparent, and the shorter form is kept.
    static std::unique_ptr<class CMemoryStream> CompressFrame(const CDibImage& frame, const CDibImage* before,
                                                              int interlace);
    // Frees the calling thread's LZW encoder.
    static void ReleaseThreadEncoder();

    bool ReadExtension(Reader& reader, FrameControl& control);
    struct DecodeCost;
    int CountFramesFrom(Reader& reader, bool* globalOnly, DecodeCost* cost);
    // data holds size bytes of LZW codes and is followed by eight readable bytes. False when
    // the data is damaged: codes that cannot be, or fewer pixels than the image has.
    // The frame's rows are written whole: what the data gives, zero elsewhere (skipped where
    // rowsZero says the rows are zero already).
    bool DecodePixels(const BYTE* data, std::size_t size, bool terminated, int minCodeSize, bool rowsZero);
    // Records damage (when nothing is noted yet) and returns true.
    bool NoteDamage(GifTrouble trouble, int frame, std::int64_t offset);
    // Records why the decode fails and returns false.
    bool Refuse(const GifDecodeNote& note);

    GraphicControl m_gce;
    std::uint64_t m_pictureBudget = 0;
    int m_interlace = 0;
    int m_loops = 0;
    bool m_hasLoopBlock = false;
    bool m_rawFrames = false;
    int m_decodeThreads = 0;
    std::string m_comment;
    bool m_writeFailed = false;
    int m_screenWidth = 0;
    int m_screenHeight = 0;
    bool m_lastTransSeen = false;  // the last graphic control block had its transparency bit
    BYTE m_lastTransByte = 0;
    GifDecodeNote m_note;
};
