#pragma once

// The frame size tool's page: the current frame's rectangle as left, top, width and height, and
// the frame's disposal, transparency, delay and colour count, with "Copy from previous frame",
// "Optimize all frames" and "Reset all frames". Every change is one undo step of the frame
// infos. The page follows the current frame.

#include "panels/ScenePage.h"

class CFrameSizePage : public CScenePage {
public:
    static constexpr UINT kTemplateId = 1399;
    static constexpr UINT kLeftId = 803;
    static constexpr UINT kTopId = 810;
    static constexpr UINT kWidthId = 747;
    static constexpr UINT kHeightId = 749;
    static constexpr UINT kDisposalId = 522;
    static constexpr UINT kTransparentId = 524;
    static constexpr UINT kDelayId = 525;
    static constexpr UINT kColorCountId = 532;
    static constexpr UINT kCopyPreviousId = 954;
    static constexpr UINT kOptimizeAllId = 957;
    static constexpr UINT kResetAllId = 959;

    CFrameSizePage();

    BOOL OnInitDialog() override;
    void OnSceneChanged() override;

    // Stores the rectangle and shows it.
    void SetRect(const RECT& rect);

    void OnRectChanged();
    void OnCopyPrevious();
    void OnOptimizeAll();
    void OnResetAll();
    // Disposal and transparency: the frame is rendered, thumbnailed and reduced again.
    void OnDisposalOrTransparency();
    void OnColorCount();
    void OnDelay();

    int m_left = 0;
    int m_top = 0;
    int m_right = 0;
    int m_bottom = 0;
    int m_disposal = 2;
    int m_transparent = 0;
    int m_delay = 5;
    int m_colorCount = 256;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The three buttons are enabled when they would change a rectangle: Copy from previous frame
    // past the first frame, where the previous frame's differs; Reset all frames where a frame
    // keeps a rectangle of its own; Optimize all frames where there is more than one frame or
    // the first keeps a rectangle (the first frame's is always the whole frame), unless the
    // rectangles are still the changed areas it set last.
    void UpdateFrameButtons();
    void LoadFromFrame();
    void Store();
    void Load();
};
