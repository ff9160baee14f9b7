#pragma once

// The free-hand line tool's page: the line width and the brush of the next free-hand line,
// shown in the brush preview. The brush is kept between runs as the data record "ArbLineBrush".

#include "paint/PaintBrush.h"
#include "panels/ScenePage.h"

class CArbLineToolDlg : public CScenePage {
public:
    static constexpr UINT kTemplateId = 1331;
    static constexpr UINT kWidthId = 543;
    static constexpr UINT kPreviewId = 186;
    static constexpr UINT kColourId = 588;
    static constexpr const char* kRecordName = "ArbLineBrush";

    CArbLineToolDlg();

    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The values the next free-hand line takes (the controls read back first).
    int GetWidth();
    void SetWidth(int width);
    CPaintBrush GetBrush();
    void SetBrush(const CPaintBrush& brush);

    int m_width = 10;

protected:
    void DoDataExchange(CDataExchange* dx) override;

private:
    // The brush before the window exists; the preview holds it afterwards.
    CPaintBrush m_brush;
};
