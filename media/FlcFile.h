#pragma once

// Animation files in the FLI and FLC formats (read), and our own 32-bit FLC variant, type
// 0x0B02 (written and read). Every frame comes out as 32-bit ARGB pixels (0xAARRGGBB, not
// premultiplied). The FLC export writes through this class, frame after frame in order; the FLC
// movie decoder reads through it, normally in order too, which costs one delta per frame.
//
// 0x0B02 layout: the 128-byte header, a table of (frames + 1) entries {uint32 offset, uint32
// size} at offset 128, then the frame data in the order it was written. Entry 0 is the key frame,
// entries 1 .. frames - 1 are deltas from the frame before, and entry number frames is the ring
// delta from the last frame back to frame 0. Key frames and deltas are coded row by row with runs,
// literals and (deltas only) skips; no packet crosses a row. The header's flags are 3 only once
// every entry has been written, so an interrupted export leaves a file that Open refuses.

#include "platform/WinTypes.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The 128-byte file header, little-endian; the same layout for FLI, FLC and 0x0B02.
struct FlcHeader {
    static constexpr int kSize = 128;
    std::array<BYTE, kSize> bytes{};

    DWORD FileSize() const { return U32(0); }
    int Type() const { return U16(4); }
    int Frames() const { return static_cast<std::int16_t>(U16(6)); }
    int Width() const { return static_cast<std::int16_t>(U16(8)); }
    int Height() const { return static_cast<std::int16_t>(U16(10)); }
    int Depth() const { return U16(12); }
    int Flags() const { return U16(14); }
    DWORD FirstFrameOffset() const { return U32(80); }  // FLC only

    void SetFileSize(DWORD v) { Put32(0, v); }
    void SetType(int v) { Put16(4, v); }
    void SetFrames(int v) { Put16(6, v); }
    void SetWidth(int v) { Put16(8, v); }
    void SetHeight(int v) { Put16(10, v); }
    void SetDepth(int v) { Put16(12, v); }
    void SetFlags(int v) { Put16(14, v); }

    int U16(int at) const { return bytes[at] | (bytes[at + 1] << 8); }
    DWORD U32(int at) const { return static_cast<DWORD>(U16(at)) | (static_cast<DWORD>(U16(at + 2)) << 16); }
    void Put16(int at, int v)
    {
        bytes[at] = static_cast<BYTE>(v);
        bytes[at + 1] = static_cast<BYTE>(v >> 8);
    }
    void Put32(int at, DWORD v)
    {
        Put16(at, static_cast<int>(v & 0xFFFF));
        Put16(at + 2, static_cast<int>(v >> 16));
    }
};

class CFlcFile {
public:
    enum FileType { kTypeFli = 0xAF11, kTypeFlc = 0xAF12, kType32 = 0x0B02 };
    enum State { kClosed = -1, kWriting = 0, kReading = 1 };
    static constexpr int kFlagsComplete = 3;
    static constexpr int kMaxSide = 4096;

    CFlcFile() = default;
    ~CFlcFile();
    CFlcFile(const CFlcFile&) = delete;
    CFlcFile& operator=(const CFlcFile&) = delete;

    // Starts a 0x0B02 file. The header's frames (at least 2), width and height are the caller's;
    // file size, type, depth and flags are set here. 1 on success, 0 on failure.
    int Create(const std::string& path, FlcHeader& header);
    // Codes frame index from width x height pixels with stride pixels a row. Index 0 first, then
    // each next index in turn; index 0 again starts the sequence over with a new key frame.
    int WriteFrame(int index, const DWORD* pixels, int stride);
    // Opens an FLI, FLC or 0x0B02 file for reading; header may be null. With inMemory the whole
    // file is read once and frames are decoded from that copy.
    int Open(const std::string& path, FlcHeader* header, bool inMemory);
    // Puts frame index into dest (stride pixels a row, at least the width).
    int ReadFrame(int index, DWORD* dest, int stride);
    // Completes a fully written file (size, flags 3, table) and releases everything.
    void Close();

    State GetState() const { return m_state; }
    const FlcHeader& GetHeader() const { return m_header; }
    int GetFrameCount() const { return m_header.Frames(); }
    int GetWidth() const { return m_header.Width(); }
    int GetHeight() const { return m_header.Height(); }
    int GetCurrentFrame() const { return m_currentFrame; }

    // The coders, exposed for the tests of their packet layout. Each appends to out.
    static void CodeKeyFrame(const DWORD* pixels, int width, int height, int stride, std::vector<BYTE>& out);
    // Returns false when the frames are equal (out then holds only the 4-byte "no change" form).
    static bool CodeDelta(const DWORD* next, int nextStride, const DWORD* prev, int prevStride, int width,
                          int height, std::vector<BYTE>& out);
    // Decoders over size bytes; false when the data ended the decoding early.
    static bool DecodeKeyFrame(const BYTE* data, std::size_t size, DWORD* pixels, int width, int height);
    static bool DecodeDelta(const BYTE* data, std::size_t size, DWORD* pixels, int width, int height);

private:
    struct Entry {
        DWORD offset = 0;
        DWORD size = 0;
    };

    bool AppendFrameData(int entry);
    const BYTE* Fetch(std::uint64_t offset, std::uint64_t size, std::vector<BYTE>& scratch);
    bool ReadFrame32(int index);
    bool ReadFrameFli(int index);
    bool FindFliFrame(int index, std::uint64_t& offset);
    void ApplyFliFrame(std::uint64_t offset, bool pixels);
    void ApplyPalette(const BYTE* data, std::size_t size, int scale);
    void DecodeByteRun(const BYTE* data, std::size_t size);
    void DecodeByteDelta(const BYTE* data, std::size_t size);
    void DecodeWordDelta(const BYTE* data, std::size_t size);

    std::FILE* m_file = nullptr;
    std::string m_path;
    FlcHeader m_header;
    std::vector<Entry> m_table;
    State m_state = kClosed;
    bool m_inMemory = false;
    std::vector<BYTE> m_memory;
    std::uint64_t m_fileLength = 0;
    std::size_t m_pixelCount = 0;
    std::vector<DWORD> m_frame;
    std::vector<DWORD> m_keyFrame;  // frame 0 while writing, for the ring delta
    int m_currentFrame = -1;
    std::vector<DWORD> m_palette;
    std::vector<BYTE> m_work;
    std::vector<std::uint64_t> m_fliFrames;  // FLI/FLC frame offsets found so far
};
