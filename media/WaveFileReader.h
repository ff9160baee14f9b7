#pragma once

// Reader of the sound of a RIFF WAVE file: its format and the bytes of its "data" chunk, read
// in order. The wave player streams through it, and the AVI, QuickTime and SWF exports read
// their sound with it. The chunks are walked by the platform's one wave walker, so whatever
// PlaySoundA takes, this takes.

#include "platform/WaveFormat.h"

#include <cstdint>
#include <cstdio>
#include <string>

class CWaveFileReader {
public:
    enum Result {
        kOk = 0,
        kCannotOpen = 1,  // the file does not open
        kNotWave = 2,     // "not a RIFF WAVE file"
        kReadError = 3,
        kNotOpen = 4,
    };

    CWaveFileReader() = default;
    ~CWaveFileReader();
    CWaveFileReader(const CWaveFileReader&) = delete;
    CWaveFileReader& operator=(const CWaveFileReader&) = delete;

    // 0 when the file is open on the start of its sound.
    int Open(const std::string& path);
    // The file's 18-byte wave format (always PCM).
    const WAVEFORMATEX& GetFormat() const { return m_layout.format; }
    // Bytes of sound, bounded by what the file holds.
    DWORD GetDataSize() const { return m_layout.dataSize; }
    // Reads up to count bytes of sound; read is set to the bytes read, 0 at the end of the sound.
    // 0 on success.
    int Read(void* buffer, DWORD count, DWORD* read);
    // Moves to byte offset of the sound (at most its end); 0 on success.
    int Seek(DWORD offset);
    DWORD GetPosition() const { return m_position; }
    void Close();
    bool IsOpen() const { return m_file != nullptr; }

private:
    std::FILE* m_file = nullptr;
    WaveLayout m_layout;
    DWORD m_position = 0;
};
