/*
 * Drives one MP3 stream at a time from raw samples to a finished file. Open fixes the chunk and
 * output buffer sizes, EncodeChunk encodes into that buffer and appends the result to the file,
 * and Finish drains the encoder and completes the file. Between calls, a set m_stream means an
 * open m_file, which Finish relies on when it writes.
 */
#include "media/Mp3Encoder.h"

#include "media/RecordSettings.h"
#include "platform/Folders.h"

CMp3Encoder::CMp3Encoder() : m_bitrate(GetRecordSettings().GetMp3Bitrate()), m_path(GetDataFolder() + "Record.mp3") {}

CMp3Encoder::~CMp3Encoder()
{
    Finish();
}

int CMp3Encoder::Open(DWORD preferredChunk)
{
    if (!LoadLibrary()) return 0;
    if (m_stream) Finish();
    BE_CONFIG config;
    config.LHV1.dwSampleRate = m_format.nSamplesPerSec;
    config.LHV1.dwReSampleRate = m_outputRate;
    m_mode = m_format.nChannels == 1 ? BE_MP3_MODE_MONO : BE_MP3_MODE_STEREO;
    config.LHV1.nMode = m_mode;
    config.LHV1.dwBitrate = static_cast<DWORD>(m_bitrate);
    config.LHV1.nPreset = 4;
    config.LHV1.dwMpegVersion = 1;
    config.LHV1.bOriginal = 1;
    config.LHV1.bWriteVBRHeader = 1;
    config.LHV1.bNoRes = 1;
    DWORD samples = 0, bufferSize = 0;
    HBE_STREAM stream = 0;
    const BE_ERR error = beInitStream(&config, &samples, &bufferSize, &stream);
    m_chunkSize = samples * 2;
    m_outputSize = bufferSize;
    // The library counts samples but the chunk size is in bytes: 2304 samples make 4608 bytes. A
    // preferred chunk of 10000 then gets 10000 / 4608 + 1 = 3 times the library's output buffer. A
    // failed start may leave samples at 0, and error is tested only below, so the division needs
    // its own guard.
    if (preferredChunk > 0 && preferredChunk != m_chunkSize && samples > 0) {
        m_outputSize = bufferSize * (preferredChunk / (samples * 2) + 1);
        m_chunkSize = preferredChunk;
    }
    if (error != BE_ERR_SUCCESSFUL) return 0;
    m_stream = stream;
    m_output.assign(m_outputSize, 0);
    m_file = std::fopen(m_path.c_str(), "wb+");
    if (!m_file) {
        beCloseStream(m_stream);
        m_stream = 0;
        m_output.clear();
        return 0;
    }
    return 1;
}

int CMp3Encoder::EncodeChunk(const short* samples)
{
    if (!m_stream || !m_file || !samples) return 0;
    DWORD produced = 0;
    if (beEncodeChunk(m_stream, m_chunkSize / 2, samples, m_output.data(), &produced) != BE_ERR_SUCCESSFUL) {
        beCloseStream(m_stream);
        m_stream = 0;
        return 0;
    }
    return static_cast<int>(std::fwrite(m_output.data(), 1, produced, m_file));
}

void CMp3Encoder::CloseFile()
{
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
}

int CMp3Encoder::Finish()
{
    // A failed EncodeChunk closes the stream but leaves the file open, so it is closed here.
    if (!m_stream) {
        CloseFile();
        return 1;
    }
    DWORD produced = 0;
    if (beDeinitStream(m_stream, m_output.data(), &produced) != BE_ERR_SUCCESSFUL ||
        (produced > 0 && std::fwrite(m_output.data(), 1, produced, m_file) < produced)) {
        beCloseStream(m_stream);
        CloseFile();
        m_stream = 0;
        return 0;
    }
    beCloseStream(m_stream);
    m_stream = 0;
    // The header call opens the file by name, so it must be closed first and m_path must not
    // change after Open.
    const bool flushed = std::fflush(m_file) == 0;
    CloseFile();
    // The library writes its Info tag into the finished file.
    if (beWriteVBRHeader(m_path.c_str()) != BE_ERR_SUCCESSFUL || !flushed) return 0;
    return 1;
}
