#pragma once

// "CSliderCtrlBar": a small horizontal slider of an integer value, a scale line with ticks and a
// triangular thumb below it. It tells its owner (else its parent) SLN_DRAG for every change made
// with the mouse and SLN_RELEASE when a drag ends or a click beside the thumb made it jump. In popup mode (style 0x0002) it takes the
// mouse at creation, follows the pointer's relative movement and closes its parent at release.

#include "platform/Dialog.h"
#include "platform/MessageMap.h"

constexpr UINT SLN_DRAG = 21;
constexpr UINT SLN_RELEASE = 22;
constexpr DWORD SBS_POPUPMODE = 0x0002;

// The notification record: the header, then the low 8 bits of the value.
struct NMSLIDERBAR {
    NMHDR hdr;
    BYTE value = 0;
};

class CDC;

// The strip both sliders draw: the button face, the thumb below the scale line, the scale with
// a 6-pixel tick at each end and `innerTicks` 4-pixel ticks evenly between them. A disabled
// slider draws its thumb and scale in the grey of disabled text, as every greyed control does.
void DrawSliderStrip(CDC* dc, const RECT& client, int trackLeft, int trackRight, int thumbX, int thumbWidth,
                     int thumbHeight, COLORREF thumbColour, int innerTicks, bool enabled = true);
// The thumb's rectangle at x on a strip whose bottom is `bottom`.
RECT SliderThumbRect(int x, int bottom, int thumbWidth, int thumbHeight);

// A value's place on the track between left and right, and back. A control no wider than its
// thumb has no track to divide by: every place gives the minimum.
template <typename T>
T SliderValueToPosition(T value, T minimum, T maximum, T left, T right)
{
    if (maximum == minimum) return left;
    return left + (right - left) * (value - minimum) / (maximum - minimum);
}
template <typename T>
T SliderPositionToValue(T x, T minimum, T maximum, T left, T right)
{
    if (right <= left) return minimum;
    return minimum + (maximum - minimum) * (x - left) / (right - left);
}

class CSliderCtrlBar : public CWnd {
public:
    CSliderCtrlBar() = default;

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetPos(int value);
    int GetPos() const { return m_value; }
    void SetRange(int minimum, int maximum);
    void GetRange(int* minimum, int* maximum) const;

    int ValueToPosition(int value) const;
    int PositionToValue(int x) const;
    RECT GetThumbRect() const;

    int m_dragging = 0;
    int m_thumbWidth = 12;
    int m_thumbHeight = 6;
    int m_thumbPos = 0;
    int m_value = 0;
    int m_trackLeft = 0;
    int m_trackRight = 0;
    int m_minimum = 0;
    int m_maximum = 255;
    COLORREF m_thumbColour = 0;
    int m_lastX = -1;
    int m_lastY = -1;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnPaint();
    // Greyed or enabled, the strip is drawn again in its new look.
    afx_msg void OnEnable(BOOL enable);
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg LRESULT OnValue(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void EndDrag();
    void MoveThumbTo(int x);
    void Notify(UINT code);
};

BOOL RegisterSliderCtrlBar(HINSTANCE instance);

void DDX_SliderBar(CDataExchange* dx, int id, int& value);
