#pragma once

// Writer of a PCM RIFF WAVE file: "RIFF", a 16-byte "fmt " chunk, then "data". The bytes go to
// a temporary file beside the target; Close fills in the chunk sizes, pads odd data and puts the
// file in the target's place, so an existing file survives a recording that fails.

#include "platform/AtomicFile.h"
#include "platform/WaveFormat.h"

#include <cstdint>
#include <string>

class CWaveFileWriter {
public:
    CWaveFileWriter() = default;
    ~CWaveFileWriter();  // discards an unfinished file
    CWaveFileWriter(const CWaveFileWriter&) = delete;
    CWaveFileWriter& operator=(const CWaveFileWriter&) = delete;

    // Creates the temporary file and writes the headers; false when it cannot be created.
    bool Create(const std::string& path, const WAVEFORMATEX& format);
    // Appends sound bytes; false when the file is not open or a write failed (the file is then
    // discarded when closed). Stops short of the 4 GB a RIFF file can hold.
    bool Write(const void* bytes, DWORD count);
    // Completes the file and moves it over the target; false when that failed.
    bool Close();
    // Drops the temporary file, leaving the target as it was.
    void Discard();
    bool IsOpen() const { return m_open; }
    std::uint32_t GetDataSize() const { return m_dataSize; }

private:
    CAtomicFile m_file;
    bool m_open = false;
    bool m_failed = false;
    std::uint32_t m_dataSize = 0;
};
