#pragma once

// What a dialog needs to talk to the program's value controls (the slider with its numeric field,
// the numeric field, the slider bar) without knowing their classes: their change notifications,
// their value and range messages, and the data exchange over those messages. The controls
// themselves live with the panels; effect dialogs below them use only this.

#include "platform/Dialog.h"

// WM_COMMAND codes of the value controls (high word of wParam).
constexpr UINT CCN_BEGINCHANGE = 2184;
constexpr UINT CCN_CHANGE = 2185;
constexpr UINT CCN_ENDCHANGE = 2186;

// The value message of the slider controls: wParam 0 sets, 1 gets (see each control).
constexpr UINT SLM_VALUE = 1313;
// The range of a slider with its numeric field: wParam the minimum, lParam the maximum.
constexpr UINT SLM_SETRANGE = 1314;

// What a value control gives back to its dialog's data exchange. A control shows a value loaded
// into it within its range, so a stored value outside the range (a Feature Form's mask edge of
// -1, shown as 0) would come back clamped whenever a handler reads every control, and change the
// project although the user changed nothing. While the control still shows what it showed once
// loaded, the loaded value is what it gives back.
class CLoadedValue {
public:
    // The value loaded, and what the control shows of it.
    void Load(double value, double shown)
    {
        m_value = value;
        m_shown = shown;
    }
    double Read(double shown) const { return shown == m_shown ? m_value : shown; }

private:
    double m_value = 0;
    double m_shown = 0;
};

// A slider-edit control's value as a float, or as an int through a float.
void DDX_SliderEdit(CDataExchange* dx, int id, float& value);
void DDX_SliderEditInt(CDataExchange* dx, int id, int& value);
// Sets the range of the dialog's slider-edit control id.
void SetSliderEditRange(CWnd* dialog, int id, int minimum, int maximum);
