#pragma once

// "CSliderBarCtrl": the channel slider of the colour dialogs. A triangular thumb over a strip
// shows one 8-bit channel (alpha, red, green or blue, by the style); pressing the strip jumps the
// thumb there, dragging it sends code 21 per step and 22 when the change ends.

#include "panels/ColorNotify.h"
#include "platform/Wnd.h"

// Channel style bits; the first set in this order decides.
constexpr DWORD SBS_CHANNEL_ALPHA = 0x02;
constexpr DWORD SBS_CHANNEL_RED = 0x04;
constexpr DWORD SBS_CHANNEL_GREEN = 0x08;
constexpr DWORD SBS_CHANNEL_BLUE = 0x10;

class CSliderBarCtrl : public CWnd {
public:
    static constexpr int kThumbWidth = 10;
    static constexpr int kThumbHeight = 5;
    static constexpr UINT kAlphaRampBitmap = 132;

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // Sets the shown value; the value already shown changes and repaints nothing.
    void SetValue(int v);
    int GetValue() const { return value; }
    RECT ThumbRect() const;
    // 0 alpha, 1 red, 2 green, 3 blue.
    int Channel() const;

    int thumbX = 0;
    int minX = 0;
    int maxX = 0;
    int value = 0;
    int minValue = 0;
    int maxValue = 255;
    bool dragging = false;
    int paintCount = 0;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg LRESULT OnValue(WPARAM wParam, LPARAM lParam);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    DECLARE_MESSAGE_MAP()

private:
    void Layout();
    void MoveThumbTo(int x);
    void Send(UINT code);
    void EndDrag();
};

BOOL RegisterSliderBarCtrl(HINSTANCE instance);
