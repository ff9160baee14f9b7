#pragma once

// The one-value setup dialog of the Degree filters (Blur, Threshold, Gamma, Color Quantize): a
// slider and a number edit that follow each other, the range's ends above the slider and, for
// Threshold, the histogram of the pixels being filtered. Every change reaches the filter's
// preview at once.

#include "paint/PainterFilter.h"
#include "platform/MessageMap.h"

#include <string>

class CFilterSetupDlg : public CPainterFilterDlg {
public:
    enum { IDD = 1411, IDD_HISTOGRAM = 1442, IDC_MINIMUM = 951, IDC_MAXIMUM = 952, IDC_SLIDER = 983, IDC_EDIT = 984, IDC_HISTOGRAM = 1044 };

    CFilterSetupDlg(CSelectionFilter* filter, const std::string& title, bool histogram);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    int m_value = 0;
    int m_minimum = 0;
    int m_maximum = 0;
    std::string m_title;
    int m_editChangedLast = 0;
    int m_histogram = 0;

protected:
    afx_msg void OnEditChanged();
    DECLARE_MESSAGE_MAP()

private:
    void Pass();
};
