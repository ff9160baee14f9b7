/*
 * Adds up buffer levels and judges their mean: sound starts the count again, and a silence that
 * lasts too long asks the owner to stop. That request also clears the count but leaves
 * m_soundHeard set, so another long silence asks again.
 */
#include "media/AudioLevelClient.h"

#include "media/RecordSettings.h"

CAudioLevelClient::CAudioLevelClient(CAudioLevelOwner* owner, const WAVEFORMATEX& format)
    : m_owner(owner), m_format(format)
{
}

void CAudioLevelClient::OnBuffer(const BYTE* buffer, int byteCount, bool repaint)
{
    // An empty buffer would make n zero, and n divides below.
    if (byteCount <= 0) return;
    const auto n = static_cast<std::uint32_t>(byteCount);
    const int level = MeanSampleLevel(m_format, buffer, byteCount);
    m_totalBytes += n;
    m_countedBytes += n;
    m_levelSum += static_cast<std::uint32_t>(level);
    // The mean level of the buffers counted since the last sound.
    const int average = static_cast<int>(m_levelSum / (m_countedBytes / n));
    CRecordSettings& settings = GetRecordSettings();
    if (!IsBelowLevel(average, m_owner->GetLevelVolume())) {
        m_levelSum = 0;
        m_countedBytes = 0;
        m_soundHeard = 1;
    } else if (IsSilenceTooLong(m_format, m_countedBytes) && settings.m_autoStop && m_soundHeard) {
        m_owner->RequestStop(settings.GetStopMode());
        m_levelSum = 0;
        m_countedBytes = 0;
    }
    m_owner->OnLevelBuffer(repaint);
}
