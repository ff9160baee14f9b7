/*
 * Keeps a selection rectangle on a picture preview and two size fields in step. Opening the dialog
 * loads the picture into the selector and places the preview. From then on a drag changes the
 * rectangle and is written to the fields, while a changed field is read into the rectangle and the
 * preview is redrawn. Both ways run through DoDataExchange, and m_showing marks the writes the
 * dialog makes itself.
 */
#include "media/LoadPartDlg.h"

#include "geometry/ValueControl.h"
#include "platform/DC.h"
#include "platform/Messages.h"
#include "platform/WinUser.h"

#include <cstdio>

BEGIN_MESSAGE_MAP(CLoadPartDlg, CDialog)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_SETCURSOR()
ON_CONTROL(CCN_CHANGE, CLoadPartDlg::IDC_WIDTH, OnSizeChange)
ON_CONTROL(CCN_CHANGE, CLoadPartDlg::IDC_HEIGHT, OnSizeChange)
END_MESSAGE_MAP()

CLoadPartDlg::CLoadPartDlg(CWnd* parent) : CDialog(IDD, parent) {}

BOOL CLoadPartDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CRect client;
    GetClientRect(&client);
    const int side = client.Width() - 6;
    m_selector.Load(m_fileName, SIZE{side, side});
    // Centred across the dialog and down the preview's frame, clear of the fields below it.
    CRect area = client;
    if (CWnd* frame = GetDlgItem(IDC_FRAME)) {
        frame->GetWindowRect(&area);
        // GetWindowRect answers in screen coordinates, while the preview is placed in client ones.
        ScreenToClient(&area);
    }
    // A client width of 306 and a preview 200 wide give left 53.
    const int left = (client.Width() - m_selector.m_previewWidth) / 2;
    const int top = area.top + (area.Height() - m_selector.m_previewHeight) / 2;
    m_selector.m_previewRect =
        RECT{left, top, left + m_selector.m_previewWidth, top + m_selector.m_previewHeight};
    char text[64];
    std::snprintf(text, sizeof(text), "%d X %d", m_selector.m_imageWidth, m_selector.m_imageHeight);
    m_total = text;
    SetDlgItemText(IDC_TOTAL, m_total.c_str());
    SetSliderEditRange(this, IDC_WIDTH, 0, 4096);
    SetSliderEditRange(this, IDC_HEIGHT, 0, 4096);
    m_showing = true;
    UpdateData(FALSE);
    m_showing = false;
    return TRUE;
}

// The top left corner stays put and a new size moves only the right and bottom edges: a part from
// 10 to 110 with width 50 entered becomes 10 to 60. When the fields are being written, the
// rectangle comes out unchanged.
void CLoadPartDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    RECT& part = m_selector.m_part;
    int width = part.right - part.left, height = part.bottom - part.top;
    DDX_SliderEditInt(dx, IDC_WIDTH, width);
    DDX_SliderEditInt(dx, IDC_HEIGHT, height);
    part.right = part.left + width;
    part.bottom = part.top + height;
}

void CLoadPartDlg::OnSizeChange()
{
    if (m_showing) return;
    UpdateData(TRUE);
    // Works on the new size, so UpdateData has to store it in the part first.
    m_selector.UpdateSelection();
    CClientDC dc(this);
    m_selector.Draw(&dc);
}

void CLoadPartDlg::OnPaint()
{
    CPaintDC dc(this);
    m_selector.Draw(&dc);
}

void CLoadPartDlg::OnLButtonDown(UINT flags, CPoint point)
{
    // The fields are filled from the part as it stands once TrackDrag has returned.
    m_selector.TrackDrag(flags, this, point.x, point.y);
    m_showing = true;
    UpdateData(FALSE);
    m_showing = false;
}

BOOL CLoadPartDlg::OnSetCursor(CWnd* window, UINT hitTest, UINT message)
{
    if (hitTest != HTCLIENT) return CDialog::OnSetCursor(window, hitTest, message);
    // The message carries no position, so the cursor is asked for its own, in screen coordinates.
    POINT at;
    ::GetCursorPos(&at);
    ScreenToClient(&at);
    return m_selector.OnSetCursor(this, at.x, at.y);
}
