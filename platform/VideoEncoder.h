#pragma once

// One video codec of FFmpeg's, coding the program's pictures one frame at a time: the AVI
// writer's chosen compressor and the QuickTime writer's compressions. Every frame comes out as one
// packet at once (no frame reordering), so a writer can store it as the frame's data.

#include "platform/WinTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

class CVideoEncoder {
public:
    enum Codec {
        kMjpeg = 0,  // Motion JPEG
        kMpeg4 = 1,  // MPEG-4 Part 2
        kFfv1 = 2,   // FFV1, lossless RGB
        kQtrle = 3,  // QuickTime Animation, lossless 32-bit with alpha
    };
    enum Input {
        kBgr24BottomUp = 0,  // 24-bit DIB rows, bottom row first
        kBgraTopDown = 1,    // 32-bit B, G, R, A words, top row first
    };
    struct Settings {
        Codec codec = kMpeg4;
        int width = 0;
        int height = 0;
        int timeBaseNum = 1;   // the duration of one tick of the frames' times
        int timeBaseDen = 25;
        int quality = 75;      // 1 (smallest) to 100 (best)
        int keyInterval = 0;   // frames from one key frame to the next; 0 lets the codec choose
        int dataRate = 0;      // bytes a second the codec aims at; 0 for none
        bool globalHeader = false;  // the codec's set-up goes in the container, not in key frames
    };

    CVideoEncoder();
    ~CVideoEncoder();
    CVideoEncoder(const CVideoEncoder&) = delete;
    CVideoEncoder& operator=(const CVideoEncoder&) = delete;

    bool Open(const Settings& settings);
    void Close();
    bool IsOpen() const;
    // Codes one picture of the opened size, stride bytes a row; packet gets its data.
    bool Encode(const BYTE* pixels, int stride, Input input, std::int64_t time, std::vector<BYTE>& packet, bool& key);

    // What containers declare: the codec's set-up bytes, its four-character code for AVI and the
    // bits a pixel it reports.
    const std::vector<BYTE>& GetExtradata() const;
    DWORD GetFourCC() const;
    int GetBitCount() const;
    // The AVCodecContext, for the muxers inside platform/.
    void* GetContext() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};
