#include "formfx/Timecode.h"

CTimecode::CTimecode(int32_t frames) : m_frames(frames)
{
    // Packed in the body, not the initializer list: m_code is declared before m_framesPerSecond,
    // which Pack divides by.
    m_code = Pack(frames);
}

// 90061 frames are 3602 seconds and 11 frames, so 1:00:02 and frame 11.
CTimecodeFields CTimecode::Pack(int32_t frames) const
{
    const uint32_t n = static_cast<uint32_t>(frames);
    const uint32_t f = static_cast<uint32_t>(m_framesPerSecond);
    const uint32_t s = n / f;
    const uint32_t hours = s / 3600;
    if (hours > 59) return {59, 59, 59, static_cast<uint8_t>(f - 1)};
    return {static_cast<uint8_t>(hours), static_cast<uint8_t>((s / 60) % 60), static_cast<uint8_t>(s % 60),
            static_cast<uint8_t>(n % f)};
}

std::string CTimecode::Format() const
{
    return std::to_string(m_frames);
}
