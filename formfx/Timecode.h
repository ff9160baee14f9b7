#pragma once

// A frame count as hours, minutes, seconds and frame at 25 frames a second, for the length
// texts of the timeline rows.

#include "formfx/TimecodeFields.h"

#include <cstdint>
#include <string>

class CTimecode {
public:
    explicit CTimecode(int32_t frames);

    // Past 59 hours the code stays at 59:59:59 and the last frame of the second.
    CTimecodeFields Pack(int32_t frames) const;
    // The frame count, not the code.
    std::string Format() const;

    int32_t GetFrames() const { return m_frames; }
    const CTimecodeFields& GetCode() const { return m_code; }

private:
    int32_t m_frames;
    CTimecodeFields m_code;
    int32_t m_framesPerSecond = 25;
};
