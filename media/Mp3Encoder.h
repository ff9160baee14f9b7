#pragma once

// Turns 16-bit PCM into an MP3 file through the LAME encoder calls (the SWF export's sound).
// Order of use: SetFormat, SetPath, m_bitrate, Open, GetChunkSize, EncodeChunk for each chunk,
// then Finish or destroy.

#include "platform/LameEnc.h"
#include "platform/WaveFormat.h"

#include <cstdio>
#include <string>
#include <vector>

class CMp3Encoder {
public:
    // The output path and bit rate start from "Record.mp3" in the data folder and the
    // recording settings' MP3 bit rate.
    CMp3Encoder();
    // Finishes the file.
    ~CMp3Encoder();
    CMp3Encoder(const CMp3Encoder&) = delete;
    CMp3Encoder& operator=(const CMp3Encoder&) = delete;

    void SetPath(const std::string& path) { m_path = path; }
    const std::string& GetPath() const { return m_path; }
    void SetFormat(const WAVEFORMATEX& format) { m_format = format; }
    // The MP3's sample rate; 0 lets the library choose, which at low bit rates is lower than
    // the input's.
    void SetOutputRate(DWORD rate) { m_outputRate = rate; }
    // The encoder is part of the program: always there.
    int LoadLibrary() { return 1; }
    // Starts a stream and creates the output file; preferredChunk (bytes, 0 for the library's
    // own) becomes the input chunk size. 1 when both are open.
    int Open(DWORD preferredChunk);
    DWORD GetChunkSize() const { return m_chunkSize; }
    DWORD GetOutputBufferSize() const { return m_outputSize; }
    // The stereo mode handed to the library (3 mono, 0 stereo), for the export's checks.
    LONG GetMode() const { return m_mode; }
    // Encodes one chunk of GetChunkSize bytes and appends the result; bytes written to the file.
    int EncodeChunk(const short* samples);
    // Flushes the encoder and completes the file; 1, or 0 on failure; 1 at once when no
    // stream is open.
    int Finish();

    int m_bitrate;  // kbit/s

private:
    void CloseFile();

    std::string m_path;
    WAVEFORMATEX m_format;
    DWORD m_outputRate = 0;
    HBE_STREAM m_stream = 0;
    DWORD m_chunkSize = 0;
    DWORD m_outputSize = 0;
    std::vector<BYTE> m_output;
    std::FILE* m_file = nullptr;
    LONG m_mode = BE_MP3_MODE_STEREO;
};
