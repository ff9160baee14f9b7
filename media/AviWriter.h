#pragma once

// AVI 1.0 files of our own writing: one video stream in the compressor the user chooses, and
// optionally the sound of a WAV file as a second stream. Frames are coded as they arrive; the
// headers and the index are written at Close, so the sound can follow the frames.

#include "platform/VideoEncoder.h"
#include "platform/WaveFormat.h"
#include "platform/WinTypes.h"
#include "platform/WinUser.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// What the "Choose Video Format" dialog chooses.
struct AviVideoFormat {
    enum Compressor {
        kFullFrames = 0,  // uncompressed 24-bit frames
        kMotionJpeg = 1,
        kMpeg4 = 2,
        kFfv1 = 3,        // lossless
    };
    Compressor compressor = kFullFrames;
    int quality = 75;      // 1 .. 100
    int keyInterval = 0;   // 0: the codec's own
    int dataRate = 0;      // KB a second; 0 for none
};

// Shows the chooser owned by the window; false when the user cancels. The dialog layer installs
// it; without one, frames are written uncompressed.
using AviFormatChooser = std::function<bool(HWND owner, AviVideoFormat& format)>;
void SetAviFormatChooser(AviFormatChooser chooser);

class CAviWriter {
public:
    // The most a file may hold: AVI 1.0 readers refuse larger files.
    static constexpr std::uint64_t kMaxFileBytes = 1ull << 30;

    CAviWriter() = default;
    ~CAviWriter();
    CAviWriter(const CAviWriter&) = delete;
    CAviWriter& operator=(const CAviWriter&) = delete;

    // Creates the file for frames of size at rate frames a second, after the user chose a
    // compressor. 1 on success; 0 on failure or cancel, with nothing open and no file left.
    int Create(const std::string& path, int rate, SIZE size, HWND owner);
    // Adds width x height 32-bit pixels (B, G, R, A; bottom row first) as the next frame. 0 on
    // failure, or when the frame would pass the size AVI 1.0 allows; the writer is then closed
    // with the frames written so far.
    int WriteFrame(const BYTE* pixels);
    // Adds the sound of a WAV file as the audio stream. 1 when it was written.
    int AddSound(const std::string& wavPath);
    // Writes the headers and the index, and closes the file.
    void Close();

    // Bytes of one 24-bit row: (width x 24 + 31) / 8 rounded down to a multiple of 4.
    static int RowBytes(int width) { return ((width * 24 + 31) / 8) & ~3; }
    bool IsOpen() const { return m_file != nullptr; }
    // A smaller bound than AVI 1.0's, so that tests reach it.
    void SetSizeLimit(std::uint64_t bytes) { m_sizeLimit = bytes; }

private:
    struct IndexEntry {
        DWORD id;
        DWORD flags;
        DWORD offset;  // from the "movi" list's type
        DWORD size;
    };
    bool WriteChunk(DWORD id, const BYTE* data, std::size_t size, bool key);
    bool WriteHeaders();

    std::FILE* m_file = nullptr;
    std::string m_path;
    int m_width = 0;
    int m_height = 0;
    int m_rate = 0;
    AviVideoFormat m_format;
    CVideoEncoder m_encoder;
    std::vector<BYTE> m_bgr;
    std::vector<BYTE> m_packet;
    std::vector<IndexEntry> m_index;
    std::uint64_t m_end = 0;  // file length so far
    std::uint64_t m_sizeLimit = kMaxFileBytes;
    DWORD m_frames = 0;
    DWORD m_largestVideo = 0;
    bool m_hasSound = false;
    WAVEFORMATEX m_wave{};
    DWORD m_soundBlocks = 0;
    DWORD m_largestSound = 0;
};
