#pragma once

// "CSliderCtrlEdit": the program's parameter row. A caption at the left ("Label|unit" puts the
// unit right of the number), a numeric field ("EditCtrl") at the right and a slider strip along
// the bottom, all bound to one floating-point value. Changes reach the owner (else the parent)
// as WM_COMMAND CCN_BEGINCHANGE, CCN_CHANGE and CCN_ENDCHANGE, whether they come from the strip
// or from the field.

#include "geometry/ValueControl.h"
#include "panels/EditCtrl.h"
#include "platform/Font.h"

constexpr DWORD SES_POPUPMODE = 0x0002;
constexpr UINT kSliderEditFieldId = 1100;

class CSliderCtrlEdit : public CWnd {
public:
    CSliderCtrlEdit() = default;

    BOOL Create(const char* caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetPos(float value);
    float GetPos() const { return m_value; }
    void SetRange(int minimum, int maximum);

    float ValueToPosition(float value) const;
    float PositionToValue(float x) const;
    RECT GetThumbRect() const;
    // The caption split at its last '|': the label and the unit (empty without a '|').
    void SplitCaption(std::string* label, std::string* unit) const;

    int m_dragging = 0;
    int m_thumbWidth = 12;
    int m_thumbHeight = 6;
    float m_thumbPos = 0;
    float m_value = 0;
    float m_trackLeft = 0;
    float m_trackRight = 0;
    float m_minimum = -100;
    float m_maximum = 100;
    COLORREF m_thumbColour = 0;
    int m_lastX = -1;
    int m_lastY = -1;
    CEditCtrl m_field;
    CFont m_captionFont;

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
    afx_msg LRESULT OnSetRange(WPARAM wParam, LPARAM lParam);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    CFont* CaptionFont();
    void EndDrag();
    void MoveThumbTo(float x);
    void RedrawStrip();

    // What SLM_VALUE last loaded, given back while the control still shows it.
    CLoadedValue m_loaded;
};

BOOL RegisterSliderCtrlEdit(HINSTANCE instance);

// DDX_SliderEdit and DDX_SliderEditInt: geometry/ValueControl.h.
