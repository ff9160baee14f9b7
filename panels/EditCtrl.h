#pragma once

// "EditCtrl": the program's numeric field. A border around an inner numeric edit (CNumEdit),
// with two spin buttons, one drop-down button or room for a dial at its right end, as its style
// says. Every change of the value reaches the owner (else the parent) as WM_COMMAND
// CCN_BEGINCHANGE, CCN_CHANGE and CCN_ENDCHANGE.

#include "geometry/ValueControl.h"
#include "panels/ArrowButton.h"
#include "panels/NumEdit.h"
#include "panels/PieDialCtrl.h"
#include "platform/Dialog.h"
#include "platform/Font.h"
#include "platform/MessageMap.h"

// Style bits of "EditCtrl" (low word of the window style).
constexpr DWORD ECS_BUTTONS = 0x0100;  // arrow buttons at the right end
constexpr DWORD ECS_SPIN = 0x1000;     // with ECS_BUTTONS: up and down; without: one drop-down
constexpr DWORD ECS_DIAL = 0x2000;     // a dial at the right end instead of buttons
constexpr DWORD ECS_SUNKEN = 0x0400;   // two-ring sunken border
constexpr DWORD ECS_FRAME = 0x0800;    // one-ring border

constexpr UINT ECM_SETSTEP = 2035;      // lParam: double*
constexpr UINT ECM_DIALCHANGING = 2190;
constexpr UINT ECM_DIALCHANGED = 2191;
constexpr UINT ECM_FOCUSEDIT = 2224;

constexpr UINT kSpinUpTimer = 1001;
constexpr UINT kSpinDownTimer = 1002;

class CEditCtrl : public CWnd {
public:
    CEditCtrl() = default;

    // Registers "EditCtrl" when needed and makes the window (child, visible, tab stop).
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetValue(double value);
    double GetValue() const { return m_edit.GetValue(); }
    // The data exchange's side: a value loaded, and given back while the field still shows what
    // it showed of it (a value outside the range shows clamped; see CLoadedValue).
    void LoadValue(double value);
    double ReadValue() const { return m_loaded.Read(GetValue()); }
    void SetRange(double minimum, double maximum);
    void GetRange(double* minimum, double* maximum);
    void SetFormat(int width, int decimals);
    void SetStep(double step);
    int GetNotifyFlags();

    CNumEdit m_edit;
    CArrowButton m_button1;  // up, or the drop-down button
    CArrowButton m_button2;  // down
    CPieDialCtrl m_dial;     // the dial of the dial style
    CFont m_font;
    int m_fastRepeat = 0;
    int m_upPressed = 0;
    int m_downPressed = 0;

    // Places of the children for a client rectangle and a style (also used before creation).
    struct Layout {
        RECT edit{};
        RECT button1{};
        RECT button2{};
        RECT dial{};
        bool hasButton1 = false;
        bool hasButton2 = false;
        bool hasDial = false;
    };
    static Layout ComputeLayout(const RECT& client, DWORD style);

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg void OnSetFocus(CWnd* old);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg LRESULT OnSetStep(WPARAM, LPARAM lParam);
    afx_msg LRESULT OnNotifyFlags(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnFocusEdit(WPARAM, LPARAM);
    // The value messages of the slider controls (geometry/ValueControl.h), so that dialogs below
    // the panels can bind the field as they bind a slider.
    afx_msg LRESULT OnValue(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetRange(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnBeginChange(WPARAM, LPARAM);
    afx_msg LRESULT OnChange(WPARAM, LPARAM);
    afx_msg LRESULT OnEndChange(WPARAM, LPARAM);
    afx_msg LRESULT OnDialChanging(WPARAM, LPARAM);
    afx_msg LRESULT OnDialChanged(WPARAM, LPARAM);
    afx_msg void OnButtonPressedRange(UINT id, NMHDR* header, LRESULT* result);
    afx_msg void OnButtonReleasedRange(UINT id, NMHDR* header, LRESULT* result);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    void ApplyLayout();
    void SyncDial();

    CLoadedValue m_loaded;
};

BOOL RegisterEditCtrl(HINSTANCE instance);

void DDX_EditCtrlFloat(CDataExchange* dx, int id, float& value);
void DDX_EditCtrlDouble(CDataExchange* dx, int id, double& value);
void DDX_EditCtrlInt(CDataExchange* dx, int id, int& value);
void DDX_EditCtrlByte(CDataExchange* dx, int id, BYTE& value);
