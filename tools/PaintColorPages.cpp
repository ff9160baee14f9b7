/*
 * Moves option values between the pages' members and their controls. A change in a control reaches
 * OnCommand or OnNotify, which calls Changed: Read pulls the controls into the members through
 * DoDataExchange, then onChanged tells the listener. In the other direction a setter stores its
 * value and calls Show, and a getter calls Read first so that it returns what the controls hold
 * now. Without a window the members alone carry the values.
 */
#include "tools/PaintColorPages.h"

#include "geometry/ValueControl.h"
#include "panels/ColorIconCtrl.h"
#include "panels/ColorNotify.h"
#include "panels/CustomControls.h"
#include "panels/SliderCtrlEdit.h"
#include "platform/ControlStyles.h"
#include "platform/WinUser.h"

#include <algorithm>

CPaintColorPage::CPaintColorPage(UINT templateId) : CScenePage(templateId)
{
    // The templates' swatches and sliders need their classes before the window is made.
    RegisterCustomControls(nullptr);
}

void CPaintColorPage::Changed()
{
    // Reading comes first so that a listener asking for values in its callback finds the members
    // up to date. onChanged may be empty, and calling an empty std::function would throw.
    Read();
    if (onChanged) onChanged();
}

void CPaintColorPage::Show()
{
    if (m_hWnd) UpdateData(FALSE);
}

void CPaintColorPage::Read()
{
    if (m_hWnd) UpdateData(TRUE);
}

void CPaintColorPage::SetSliderRange(UINT id, int minimum, int maximum)
{
    if (auto* slider = dynamic_cast<CSliderCtrlEdit*>(GetDlgItem(static_cast<int>(id)))) slider->SetRange(minimum, maximum);
}

BOOL CPaintColorPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT code = HIWORD(static_cast<DWORD>(wParam));
    // BN_CLICKED is 0, the same code a menu command carries; the control handle in lParam tells
    // the two apart, so menu commands still reach the base class.
    if (lParam && (code == BN_CLICKED || code == CCN_CHANGE)) {
        Changed();
        return TRUE;
    }
    return CScenePage::OnCommand(wParam, lParam);
}

BOOL CPaintColorPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->code == NM_FILLCHANGE) {
        Changed();
        return TRUE;
    }
    return CScenePage::OnNotify(wParam, lParam, result);
}

BOOL CFillToolPage::OnInitDialog()
{
    CScenePage::OnInitDialog();
    // The range is set before Show so that the slider has its full scale when the value arrives;
    // the starting 36 lies well inside 0 to 255.
    SetSliderRange(kToleranceId, 0, 255);
    Show();
    return TRUE;
}

void CFillToolPage::SetColor(DWORD colour)
{
    m_colour = colour;
    Show();
}

DWORD CFillToolPage::GetColor()
{
    Read();
    return m_colour;
}

void CFillToolPage::SetTolerance(int tolerance)
{
    m_tolerance = tolerance;
    Show();
}

int CFillToolPage::GetTolerance()
{
    Read();
    return m_tolerance;
}

void CFillToolPage::DoDataExchange(CDataExchange* dx)
{
    CScenePage::DoDataExchange(dx);
    DDX_ColorIconColor(dx, kColourId, m_colour);
    DDX_SliderEditInt(dx, kToleranceId, m_tolerance);
}

BOOL CMagicWandToolPage::OnInitDialog()
{
    CScenePage::OnInitDialog();
    SetSliderRange(kToleranceId, 0, 255);
    Show();
    return TRUE;
}

void CMagicWandToolPage::SetTolerance(int tolerance)
{
    m_tolerance = tolerance;
    Show();
}

int CMagicWandToolPage::GetTolerance()
{
    Read();
    return m_tolerance;
}

void CMagicWandToolPage::DoDataExchange(CDataExchange* dx)
{
    CScenePage::DoDataExchange(dx);
    DDX_SliderEditInt(dx, kToleranceId, m_tolerance);
}

BOOL CToolOptionsDlg::OnInitDialog()
{
    CScenePage::OnInitDialog();
    // The starting size of 10 and degree of 20 lie within these ranges, the size right at its
    // lower end; a new default has to fit them too.
    SetSliderRange(kSizeId, 10, 64);
    SetSliderRange(kDegreeId, 5, 90);
    Show();
    return TRUE;
}

void CToolOptionsDlg::SetColor(DWORD colour)
{
    m_colour = colour;
    Show();
}

DWORD CToolOptionsDlg::GetColor()
{
    Read();
    return m_colour;
}

void CToolOptionsDlg::SetSize(int size)
{
    m_size = size;
    Show();
}

int CToolOptionsDlg::GetSize()
{
    Read();
    return m_size;
}

void CToolOptionsDlg::SetDegree(float degree)
{
    m_degree = degree;
    Show();
}

float CToolOptionsDlg::GetDegree()
{
    Read();
    return m_degree;
}

void CToolOptionsDlg::SetFlag(int flag)
{
    m_flag = flag;
    Show();
}

int CToolOptionsDlg::GetFlag()
{
    Read();
    return m_flag;
}

void CToolOptionsDlg::DoDataExchange(CDataExchange* dx)
{
    CScenePage::DoDataExchange(dx);
    DDX_ColorIconColor(dx, kColourId, m_colour);
    DDX_SliderEditInt(dx, kSizeId, m_size);
    DDX_SliderEdit(dx, kDegreeId, m_degree);
    DDX_Check(dx, kIgnoreTransparentId, m_flag);
}

void CAbsorbToolPage::SetFlags(const Flags& flags)
{
    m_flags = flags;
    Show();
}

CAbsorbToolPage::Flags CAbsorbToolPage::GetFlags()
{
    // Read refreshes all four flags and the colour together, so the returned copy is one matching
    // set.
    Read();
    return m_flags;
}

void CAbsorbToolPage::SetColor(DWORD colour)
{
    m_colour = colour;
    Show();
}

void CAbsorbToolPage::DoDataExchange(CDataExchange* dx)
{
    CScenePage::DoDataExchange(dx);
    DDX_ColorIconColor(dx, kColourId, m_colour);
    DDX_Check(dx, kAddToLibraryId, m_flags.addToLibrary);
    DDX_Check(dx, kBrushColourId, m_flags.brush);
    DDX_Check(dx, kFillColourId, m_flags.fill);
    DDX_Check(dx, kGunColourId, m_flags.gun);
}
