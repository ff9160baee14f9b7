#pragma once

// The image effect tool (palette button 378): while the left button is held on the canvas, the
// current object's image effect takes a step every 30 ms and the canvas is redrawn, so the user
// sees the effect run. When the button comes up, the stepped values become the object's key at
// the current frame, as one undo step.

#include "tools/Tool.h"

class CImageFxTool : public CTool {
public:
    static constexpr int kId = 378;
    static constexpr UINT kTimerPeriod = 30;

    CImageFxTool();

    void OnLButtonDown(UINT flags, CPoint* point) override;

    // The steps the last press took (for the tests: a press is a loop of its own).
    int GetLastStepCount() const { return m_steps; }
    // Tests that post their own ticks slow the real timer down so that it adds none.
    void SetTimerPeriod(UINT ms) { m_timerPeriod = ms; }

private:
    int m_steps = 0;
    UINT m_timerPeriod = kTimerPeriod;
};
