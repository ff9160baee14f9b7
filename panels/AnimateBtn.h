#pragma once

// "AnimateBtnClass": an owner-drawn toggle button showing one picture of its image list inside
// a raised edge, or a sunken one while it is toggled on. Each click inside it flips the toggle
// and tells the parent (code 81). Nothing in the program's templates makes one yet; whoever
// does gives it its pictures with SetImages and steps them with SetFrame.

#include "platform/Button.h"
#include "platform/ImageList.h"
#include "platform/MessageMap.h"

constexpr UINT ABN_TOGGLE = 81;

class CAnimateBtn : public CButton {
public:
    CAnimateBtn();

    BOOL Create(const char* caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // The pictures, cx x cy pixels each, side by side in one bitmap; the button keeps copies.
    BOOL SetImages(int cx, int cy, CBitmap* strip);
    // The picture shown, taken modulo the picture count when drawn.
    void SetFrame(int frame);
    int GetFrame() const { return frame; }
    int GetToggled() const { return toggled; }
    void DrawItem(LPDRAWITEMSTRUCT item) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    int toggled = 1;
    bool pressed = false;
    int frame = 0;
    CImageList images;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()
};

BOOL RegisterAnimateBtnCtrl(HINSTANCE instance);
