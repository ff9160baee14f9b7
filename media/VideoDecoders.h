#pragma once

// The kinds of movie decoder behind CreateVideoDecoder.

#include "gif/DibImage.h"
#include "gif/GifCompose.h"
#include "media/AviReader.h"
#include "media/FlcFile.h"
#include "media/VideoDecoder.h"

#include <memory>
#include <string>
#include <vector>

class CDeCode;

// The last three characters of a file name in upper case: what picks a decoder.
std::string VideoFileEnding(const std::string& name);

// GIF animations: every frame is kept as its decoded indices (up to kMaxFrames; later indices
// wrap around) and composed in order when a picture is asked for. Going back composes again
// from frame 0.
class CGifVideoDecoder : public CVideoDecoder {
public:
    // The decode thread calls this kind's DecodeFrame: it must end before the kind is gone.
    ~CGifVideoDecoder() override { StopRing(); }
    static constexpr int kMaxFrames = 1024;
    struct FrameInfo {
        bool transparent = false;
        int delay = 0;
        int disposal = 0;
        int colours = 0;
    };

    int Open(const std::string& name, int flag) override;
    void Close() override;
    int GetStoredCount() const { return static_cast<int>(m_frames.size()); }
    const std::vector<FrameInfo>& GetFrameInfo() const { return m_info; }
    int GetLoops() const { return m_loops; }
    const std::string& GetComment() const { return m_comment; }

protected:
    bool DecodeFrame(int frame, DWORD* picture) override;

private:
    std::vector<CDibImage> m_frames;
    std::vector<FrameInfo> m_info;
    int m_loops = 0;
    std::string m_comment;
    GifComposeState m_compose;
};

// FLI, FLC and our 32-bit FLC: frames read through CFlcFile, in order as playback asks.
class CFlcVideoDecoder : public CVideoDecoder {
public:
    // The decode thread calls this kind's DecodeFrame: it must end before the kind is gone.
    ~CFlcVideoDecoder() override { StopRing(); }
    static constexpr int kMaxFrames = 500;

    int Open(const std::string& name, int flag) override;
    void Close() override;

protected:
    bool DecodeFrame(int frame, DWORD* picture) override;

private:
    CFlcFile m_file;
    int m_stored = 0;
    std::vector<DWORD> m_pixels;
};

// AVI files through the AVI reader.
class CAviVideoDecoder : public CVideoDecoder {
public:
    // The decode thread calls this kind's DecodeFrame: it must end before the kind is gone.
    ~CAviVideoDecoder() override { StopRing(); }
    int Open(const std::string& name, int flag) override;
    void Close() override;
    // The raw 24-bit bottom-up frame i (modulo the frame count), null when it cannot be read.
    const BYTE* ReadFrame(int index);

protected:
    bool DecodeFrame(int frame, DWORD* picture) override;

private:
    CAviReader m_reader;
};

// Any other movie (QuickTime, Flash ...) through the codec library's decoders.
class CMovieVideoDecoder : public CVideoDecoder {
public:
    CMovieVideoDecoder();
    ~CMovieVideoDecoder() override;
    int Open(const std::string& name, int flag) override;
    void Close() override;

protected:
    bool DecodeFrame(int frame, DWORD* picture) override;

private:
    std::unique_ptr<CDeCode> m_decode;
};
