#pragma once

// The silence detection of a recording: it watches the level of every recorded buffer and, once
// sound has been heard, asks the recording to stop when the silence after it lasts too long. It
// runs on the recording device's thread, so it only computes and hands on: the owner posts its
// redraws and the stop request to the UI thread.

#include "media/LevelClient.h"
#include "platform/WaveFormat.h"

#include <cstdint>

class CAudioLevelOwner {
public:
    virtual ~CAudioLevelOwner() = default;
    // The volume of the recorded input line, which moves the sound limit.
    virtual int GetLevelVolume() = 0;
    // A buffer has been recorded: the time display is worth redrawing, the waveform too when
    // repaintWaveform is set.
    virtual void OnLevelBuffer(bool repaintWaveform) = 0;
    // A long silence after sound; stopMode is the settings' stop mode.
    virtual void RequestStop(int stopMode) = 0;
};

class CAudioLevelClient : public CLevelClient {
public:
    CAudioLevelClient(CAudioLevelOwner* owner, const WAVEFORMATEX& format);
    void OnBuffer(const BYTE* buffer, int byteCount, bool repaint) override;

    std::uint32_t GetTotalBytes() const { return m_totalBytes; }
    bool SoundHeard() const { return m_soundHeard != 0; }

private:
    CAudioLevelOwner* m_owner;
    std::uint32_t m_levelSum = 0;
    // Bytes since the last sound or stop request.
    std::uint32_t m_countedBytes = 0;
    WAVEFORMATEX m_format;
    std::uint32_t m_totalBytes = 0;
    std::uint32_t m_soundHeard = 0;
};
