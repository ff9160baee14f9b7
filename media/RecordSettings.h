#pragma once

// How sound is recorded: the wave format of a recording, the MP3 bit rate the encoder and the
// SWF export start from, and the parameters of the audio page's silence detection. One record
// per process, loaded from "Record Setup.sys" in the data folder on first use and written back
// at exit.

#include "platform/WaveFormat.h"

#include <string>

class CRecordSettings {
public:
    static constexpr int kRateCount = 4;
    static constexpr int kRates[kRateCount] = {8000, 11025, 22050, 44100};
    static constexpr int kMp3BitrateCount = 14;
    static constexpr int kMp3Bitrates[kMp3BitrateCount] = {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    // Bytes of the settings file.
    static constexpr int kFileSize = 38;

    CRecordSettings();
    // The record is saved to the path it was loaded from, when that is not empty.
    ~CRecordSettings();
    CRecordSettings(const CRecordSettings&) = delete;
    CRecordSettings& operator=(const CRecordSettings&) = delete;

    // Sets the defaults, then reads the file's fields; a field outside its range keeps its
    // default. A missing or short file leaves every default. Remembers the path for saving.
    void Load(const std::string& path);
    // Writes the 38-byte file whole or not at all; false when it cannot be written.
    bool Save(const std::string& path) const;
    void SetSavePath(const std::string& path) { m_path = path; }
    // Saves to the path it was loaded from; nothing without one.
    bool SaveBack() const { return m_path.empty() || Save(m_path); }

    // The wave format with its bytes per second and block align brought in line.
    const WAVEFORMATEX& GetFormat();
    int GetChannelIndex() const { return m_format.nChannels - 1; }
    void SetChannelIndex(int index);
    bool Is16Bit() const { return m_format.wBitsPerSample == 16; }
    void SetBitsIndex(int index);
    int GetRateIndex() const;
    void SetRate(int rate);
    int GetMp3Bitrate() const { return kMp3Bitrates[m_mp3Index]; }
    int GetMp3BitrateIndex() const { return m_mp3Index; }
    int GetLevelThreshold() const { return m_levelThreshold; }
    int GetStopMode();
    int GetSilenceLimit() const { return m_silenceLimit; }
    int GetSecondSilenceLimit() const { return m_secondSilenceLimit; }

    // The fields the audio page and the file read directly.
    int m_autoStop = 1;
    int m_reserved = 1;

private:
    void SetDefaults();
    void UpdateBytesPerSecond();

    WAVEFORMATEX m_format;
    int m_mp3Index = 4;
    int m_levelThreshold = 500;
    int m_stopMode = 0;
    int m_silenceLimit = 5;
    int m_secondSilenceLimit = 5;
    std::string m_path;
};

// The process's record, created and loaded from the data folder on first use.
CRecordSettings& GetRecordSettings();

// Helpers of the silence detection.
// Mean of the absolute values of byteCount / 2 signed 16-bit samples.
int MeanSampleLevel(const void* samples, int byteCount);
// The same for a buffer of the format: 8-bit samples are unsigned bytes centred on 128, scaled
// by 256, so that a level means the same loudness in both sample sizes.
int MeanSampleLevel(const WAVEFORMATEX& format, const void* samples, int byteCount);
// Whole seconds that byteCount bytes of the format last.
int BytesToSeconds(const WAVEFORMATEX& format, long long byteCount);
// Whether a level is below the sound limit at the input volume.
bool IsBelowLevel(int level, int volume);
// Whether byteCount bytes of silence last longer than the stop mode's silence limit.
bool IsSilenceTooLong(const WAVEFORMATEX& format, long long byteCount);
