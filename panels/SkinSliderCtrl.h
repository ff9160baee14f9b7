#pragma once

// A trackbar drawn with the program's own skins: a channel picture whose part before the thumb
// is tinted with the fill colour, and a thumb picture, another while it is dragged. The
// pictures are "Btn_Dat" records shipped in resources/Btn_Dat/<id>.dat: a 16-byte rectangle
// (left, top, right, bottom, int32) and then its pixels, 0xAARRGGBB words row by row from the
// top, alpha not premultiplied.

#include "platform/SliderCtrl.h"
#include "platform/MessageMap.h"

#include <vector>

// Reads one skin. False (pixels and rect untouched) when the record is missing, short, or
// names a rectangle of no or absurd size.
bool LoadBtnDatImage(UINT resourceId, std::vector<DWORD>& pixels, RECT& rect);

class CSkinSliderCtrl : public CSliderCtrl {
public:
    enum Skin : UINT {
        kHorzChannel = 227, kHorzThumbDragged = 228, kHorzThumb = 229,
        kVertChannel = 231, kVertThumbDragged = 233, kVertThumb = 234,
    };
    // The tint of the channel before the thumb: a horizontal slider's over the button face,
    // a vertical one's over what lies beneath.
    static constexpr COLORREF kHorzFill = RGB(10, 10, 200);
    static constexpr COLORREF kVertFill = RGB(200, 200, 0);

    // Moves the thumb and repaints at once.
    void SetPosRedraw(int pos);
    // Where the channel was last drawn (client coordinates).
    const CRect& ChannelRect() const { return m_channelRect; }

protected:
    afx_msg LRESULT OnCustomDraw(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()

private:
    struct Picture {
        std::vector<DWORD> pixels;
        int width = 0;
        int height = 0;
        bool Load(UINT id);
    };

    bool Vertical() const { return (GetStyle() & TBS_VERT) != 0; }
    void LoadSkins();
    void DrawChannel(CDC* dc);
    void DrawThumb(CDC* dc, bool selected);

    bool m_loaded = false;
    Picture m_channel, m_thumb, m_thumbDragged;
    CRect m_channelRect;
};
