#pragma once

// "BmpBtnClass": the program's picture button. It shows a ".tga" picture, flat or as a 3D
// button, can keep a checked state, shows a raised edge while the pointer hovers over it, can
// carry a small corner mark, and reports a press held for 200 ms (style 0x0200) apart from a
// click. Clicks and holds go to the parent as WM_NOTIFY BBN_CLICK and BBN_HOLD.

#include "geometry/ArgbImage.h"
#include "platform/Bitmap.h"
#include "platform/Button.h"
#include "platform/Dialog.h"
#include "platform/MessageMap.h"

#include <string>

constexpr UINT BBN_CLICK = 81;
constexpr UINT BBN_HOLD = 83;
constexpr DWORD BBS_HOLD = 0x0200;
constexpr UINT kHoldTimer = 101;
// How long a press of a BBS_HOLD button is held before it is a hold, in milliseconds.
constexpr UINT kHoldMs = 200;

// What a button shows: its picture file, whether its checked look is highlighted, its tip.
struct ButtonInfo {
    std::string imageFile;
    int highlight = 0;
    std::string tooltip;
};

// The shipped picture of a button or panel: the program's Data folder + name + ".tga".
std::string GetDataImagePath(const std::string& name);
// 1 when the desktop's style can draw a themed push button for the window.
int IsButtonThemed(CWnd* wnd);

class CBmpBtn : public CButton {
public:
    CBmpBtn() = default;
    ~CBmpBtn() override;

    BOOL Create(const char* caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetButtonInfo(const ButtonInfo& info);
    void SetCheck(int check);
    int GetCheck() const { return m_checked; }
    void SetCheckStyle(int checkLook) { m_checkLook = checkLook; }
    // Takes the hover look away once the pointer has left the button.
    void CheckHover();
    void DrawItem(LPDRAWITEMSTRUCT item) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    // The button that last drew its hover look (process-wide).
    static CBmpBtn* GetHotButton();

    int m_checkLook = 1;
    int m_checked = 1;
    int m_pressed = 0;
    int m_hoverEdgeDrawn = 0;
    int m_themed = 1;
    int m_hover = 0;
    int m_cornerMark = 0;
    CArgbImage m_picture;
    std::string m_tooltip;
    CBitmap m_bitmap;          // normal
    CBitmap m_bitmapSel;       // checked
    CBitmap m_bitmapFocus;
    CBitmap m_bitmapDisabled;

    // What the last drawing showed, for whoever checks the look: the edge (0 none,
    // 1 raised, 2 sunken) and the bitmap (0 normal, 1 selected, 2 focus, 3 disabled).
    int m_drawnEdge = 0;
    int m_drawnBitmap = 0;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnDestroy();
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnTimer(UINT_PTR id);
    DECLARE_MESSAGE_MAP()

private:
    bool PointerInside(int inset) const;
    void Notify(UINT code);
    // The press has been held long enough: the parent is told, and the release makes no click.
    void TellHold();

    // When the press was made (the message's time), for a hold told at the release.
    DWORD m_pressTime = 0;
};

BOOL RegisterBmpBtnCtrl(HINSTANCE instance);

void DDX_BmpBtnCheck(CDataExchange* dx, int id, int& value);
