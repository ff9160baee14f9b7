#pragma once

// The numeric field inside "EditCtrl": a one-line edit of a floating-point value with a range,
// a step and a display format. It lets through only what a number can hold, clamps what is
// typed, steps with the Up and Down keys and with a vertical drag of the mouse, and tells its
// owner with the plain messages CCN_BEGINCHANGE, CCN_CHANGE and CCN_ENDCHANGE.

#include "platform/Edit.h"
#include "platform/MessageMap.h"

#include <string>

// Messages of the numeric field.
constexpr UINT NEM_SETRANGE = 2025;   // lParam: NumEditRange*
constexpr UINT NEM_GETRANGE = 2027;   // lParam: NumEditRange*
constexpr UINT NEM_STEPUP = 2030;     // lParam: number of steps
constexpr UINT NEM_STEPDOWN = 2031;   // lParam: number of steps
constexpr UINT NEM_SETFORMAT = 2032;  // lParam: NumEditFormat*
constexpr UINT NEM_GETFORMAT = 2033;  // lParam: NumEditFormat*
constexpr UINT ECM_NOTIFYFLAGS = 2189;

struct NumEditRange {
    double maximum = 0;
    double minimum = 0;
};

struct NumEditFormat {
    double params[3] = {0, 0, 0};  // neither read nor written
    int width = 0;
    int decimals = 0;
};

// Notification flag bits: which ends of a change send CCN_ENDCHANGE.
constexpr int NEF_LEAVE = 1;  // leaving the field after an edit
constexpr int NEF_STEP = 2;   // the end of stepping by keys or spin buttons
constexpr int NEF_DRAG = 4;   // the end of a mouse drag

class CNumEdit : public CEdit {
public:
    CNumEdit() = default;

    // Clamps, shows the value and puts the caret at the end; sends nothing.
    void SetValue(double value);
    double GetValue() const { return m_value; }
    // The text a value is shown with.
    std::string FormatValue(double value) const;
    // Steps the value n steps up or down and shows it (as typed: the field counts as edited).
    void Step(int steps, bool up);
    // The edit's own change notification (passed on by the window that holds it).
    void OnTextChanged();
    BOOL PreTranslateMessage(MSG* msg) override;

    double m_value = 0;
    double m_maximum = 1000;
    double m_minimum = -1000;
    double m_step = 1;
    int m_width = 10;
    int m_decimals = 0;
    int m_notifyFlags = NEF_LEAVE | NEF_STEP | NEF_DRAG;
    int m_firstChange = 1;
    int m_textByProgram = 0;
    int m_keyHeld = 0;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnChar(UINT ch, UINT repeat, UINT flags);
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
    afx_msg void OnKeyUp(UINT key, UINT repeat, UINT flags);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT, CPoint) {}
    afx_msg void OnRButtonUp(UINT, CPoint) {}
    afx_msg void OnSetFocus(CWnd* oldWnd);
    afx_msg void OnKillFocus(CWnd* newWnd);
    afx_msg LRESULT OnSetRange(WPARAM, LPARAM lParam);
    afx_msg LRESULT OnGetRange(WPARAM, LPARAM lParam);
    afx_msg LRESULT OnStepUp(WPARAM, LPARAM lParam);
    afx_msg LRESULT OnStepDown(WPARAM, LPARAM lParam);
    afx_msg LRESULT OnSetFormat(WPARAM, LPARAM lParam);
    afx_msg LRESULT OnGetFormat(WPARAM, LPARAM lParam);
    afx_msg LRESULT OnNotifyFlags(WPARAM wParam, LPARAM lParam);
    // EM_UNDO: the typing taken back (the edit's typing rule has taken back what it changed in
    // the project; with wParam 1 nobody is told again).
    afx_msg LRESULT OnUndo(WPARAM quiet, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    double Clamp(double value) const;
    // Reads the text, clamps it into the value and shows it formatted.
    void Commit();
    void ShowText(const std::string& text, bool byProgram);
    void Notify(UINT code);
    // Counts a press into a double or triple click when it follows the last one closely.
    void CountClick(CPoint point);

    // Puts the committed value back into the field (Escape, or nothing to commit); quietly, the
    // listeners are not told.
    void RestoreCommitted(bool quiet = false);

    // Set by a change of the user's (typed, stepped, dragged) until it ends or is committed.
    bool m_uncommitted = false;
    // The value last committed or set by the program, and the text that showed it.
    double m_committedValue = 0;
    std::string m_committedText;
    // Set when the focus arrives, cleared by the first press or key after it. The window layer
    // may hand the focus over before the press that took it reaches us.
    bool m_focusArrived = false;
    // Set by a press that gave the field the focus: its release selects the number, so that
    // what the user types next replaces it.
    bool m_selectOnRelease = false;
    // The presses of a double or triple click, counted here because the second one may come
    // as a plain press; by when each press was made, as the program may read them much later.
    int m_clicks = 0;
    DWORD m_lastPressTime = 0;
    CPoint m_lastPress;
};

// Reads a number as the field does: leading blanks skipped, the longest number at the start
// taken, anything that is not a number reads as 0. The same in every locale.
double ParseNumEditText(const std::string& text);
// Whether a text holds a number at all ("", "-" and "." on the way to one do not).
bool NumEditTextHasNumber(const std::string& text);
