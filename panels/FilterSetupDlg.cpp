/*
 * Keeps one integer in step between two controls and hands it to the filter after each change. The
 * creator fills in m_minimum, m_maximum and m_value before the dialog opens, because OnInitDialog
 * sets the control ranges from them and then writes the value out. Slider and edit notifications
 * record which control moved last and both end in Pass.
 */
#include "panels/FilterSetupDlg.h"

#include "geometry/ValueControl.h"
#include "panels/EditCtrl.h"
#include "panels/HistogramCtrl.h"
#include "panels/NumEdit.h"
#include "panels/SliderCtrlBar.h"

#include <cstdio>

BEGIN_MESSAGE_MAP(CFilterSetupDlg, CPainterFilterDlg)
    ON_CONTROL(CCN_ENDCHANGE, IDC_EDIT, OnEditChanged)
END_MESSAGE_MAP()

CFilterSetupDlg::CFilterSetupDlg(CSelectionFilter* filter, const std::string& title, bool histogram)
    : CPainterFilterDlg(histogram ? IDD_HISTOGRAM : IDD, filter), m_title(title), m_histogram(histogram ? 1 : 0)
{
}

BOOL CFilterSetupDlg::OnInitDialog()
{
    CPainterFilterDlg::OnInitDialog();
    if (auto* slider = dynamic_cast<CSliderCtrlBar*>(GetDlgItem(IDC_SLIDER))) slider->SetRange(m_minimum, m_maximum);
    m_editChangedLast = 0;
    SetWindowText(m_title);
    if (auto* edit = dynamic_cast<CEditCtrl*>(GetDlgItem(IDC_EDIT)))
        edit->SetRange(static_cast<double>(m_minimum), static_cast<double>(m_maximum));
    UpdateData(FALSE);
    char text[16];
    std::snprintf(text, sizeof text, "%d", m_minimum);
    SetDlgItemText(IDC_MINIMUM, text);
    std::snprintf(text, sizeof text, "%d", m_maximum);
    SetDlgItemText(IDC_MAXIMUM, text);
    StartFilter();
    if (m_histogram)
        if (auto* histogram = dynamic_cast<CHistogramCtrl*>(GetDlgItem(IDC_HISTOGRAM))) histogram->SetImage(m_filter->source);
    return TRUE;
}

void CFilterSetupDlg::DoDataExchange(CDataExchange* dx)
{
    CPainterFilterDlg::DoDataExchange(dx);
    // Reading back takes the control the user touched last; writing fills both.
    if (m_editChangedLast) {
        // On a read both calls store into m_value, so the second one wins. With the slider at 40
        // and 55 typed in the edit, m_value becomes 40 and then 55.
        DDX_SliderBar(dx, IDC_SLIDER, m_value);
        DDX_EditCtrlInt(dx, IDC_EDIT, m_value);
    } else {
        DDX_EditCtrlInt(dx, IDC_EDIT, m_value);
        DDX_SliderBar(dx, IDC_SLIDER, m_value);
    }
}

void CFilterSetupDlg::Pass()
{
    // The read settles m_value from the control that moved last; the write then carries it to the
    // other one, before the filter gets it.
    UpdateData(TRUE);
    UpdateData(FALSE);
    if (auto* filter = dynamic_cast<CSelectionFilter*>(m_filter)) filter->SetPending(m_value);
}

void CFilterSetupDlg::OnEditChanged()
{
    m_editChangedLast = 1;
    Pass();
}

BOOL CFilterSetupDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && (header->code == SLN_DRAG || header->code == SLN_RELEASE)) {
        m_editChangedLast = 0;
        Pass();
    }
    return CPainterFilterDlg::OnNotify(wParam, lParam, result);
}

void CFilterSetupDlg::OnOK()
{
    // Takes the value from the controls once more, so m_value is current for whoever opened the
    // dialog.
    UpdateData(TRUE);
    EndDialog(IDOK);
}
