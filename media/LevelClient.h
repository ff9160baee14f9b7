#pragma once

// Receives every recorded buffer as it is recorded (the audio page's silence detection). Called
// on the recording device's thread.

#include "platform/WinTypes.h"

class CLevelClient {
public:
    virtual ~CLevelClient() = default;
    // repaint is true on every sixth buffer, when the level display is worth redrawing.
    virtual void OnBuffer(const BYTE* buffer, int byteCount, bool repaint) = 0;
};
