#pragma once

// "LightCtrl": the scene's lighting seen from above. The eye and three lights sit at their x and
// y in -10..10 and are dragged with the mouse; a light that is off is not drawn but can still
// be picked up. Hosts hand the lights over with SetLights and read the positions back with
// GetLights. A drag that moved an item tells the owner (else the parent) LCN_MOVED when the
// button is released, so that a host can apply the new places at once.

#include "formfx/Light.h"
#include "platform/MessageMap.h"
#include "platform/Wnd.h"

// WM_NOTIFY code, with the plain header: an item was dragged to a new place.
constexpr UINT LCN_MOVED = 58;

enum class LightItem { None = -1, Eye = 0, Light0 = 1, Light1 = 2, Light2 = 3 };

class CLightCtrl : public CWnd {
public:
    CLightCtrl() = default;

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // Copies each light's switch, type, position and colour and the eye, places the four items
    // and repaints at once.
    void SetLights(const CLight lights[3], const CVector3f& eye);
    // Writes the x and y of the four items' places into the lights' positions and the eye;
    // nothing else of them changes.
    void GetLights(CLight lights[3], CVector3f& eye) const;

    // Where an item sits, in client pixels.
    POINT GetItemPos(LightItem item) const { return m_pos[static_cast<int>(item)]; }
    RECT GetInnerRect() const { return m_inner; }
    LightItem GetSelected() const { return m_selected; }
    // The item under a client point: the eye first, then lights 0 to 2, each an 8-pixel box.
    LightItem HitTest(const POINT& p) const;
    void Draw(CDC* dc);

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    DECLARE_MESSAGE_MAP()

private:
    POINT ToPixel(float x, float y) const;
    float ToValueX(int pixel) const;
    float ToValueY(int pixel) const;

    // The eye, then lights 0, 1 and 2.
    POINT m_pos[4]{};
    CLight m_lights[3];
    CVector3f m_eye;
    POINT m_dragStart{};
    // Where the dragged item was when the button went down.
    POINT m_itemAtPress{};
    LightItem m_selected = LightItem::None;
    RECT m_inner{};
};

BOOL RegisterLightCtrl(HINSTANCE instance);
