#pragma once

// "Fill": the selected part of a painter (or its floating layer) covered with a fill style picked
// in the Color And Texture window, which the dialog's swatch opens; the canvas shows the fill
// live. Each command starts from the window's current fill.

#include "paint/FillStyle.h"
#include "paint/PainterFilter.h"

class CFillFilter : public CParamFilter<CFillStyle> {
public:
    std::string GetName() const override { return "Fill"; }
    CPainterFilterDlg* CreateDialog() override;
    void Apply() override;
};

class CColorFillDlg : public CPainterFilterDlg {
public:
    enum { IDD = 1448, IDC_FILL = 732 };
    explicit CColorFillDlg(CFillFilter* filter);
    // A modal run that leaves the main frame and its menus usable and keeps only the canvas, the
    // frame bar, the tool palette and its attribute panel still while the dialog is open.
    INT_PTR DoModal() override;

    CFillStyle m_fill;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnCancel() override;
};
