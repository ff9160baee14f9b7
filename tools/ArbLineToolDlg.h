#pragma once

// The free-hand line tool's page: the line width and the brush of the next free-hand line,
// shown in the brush preview. The brush is kept between runs as the data record "ArbLineBrush".

#include "paint/PaintBrush.h"
#include "platform/Dialog.h"

class CArbLineToolDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 1331;
    static constexpr UINT kWidthId = 543;
    static constexpr UINT kPreviewId = 186;
    static constexpr const char* kRecordName = "ArbLineBrush";

    CArbLineToolDlg();

    // Enter and Escape inside a page change nothing.
    void OnOK() override {}
    void OnCancel() override {}
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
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
