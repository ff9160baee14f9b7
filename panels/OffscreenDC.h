#pragma once

// A memory DC with a bitmap compatible with a target, for controls that compose their picture
// off screen and copy it in one step (no flicker while dragging).

#include "platform/Bitmap.h"
#include "platform/DC.h"

#include <algorithm>

class COffscreenDC : public CDC {
public:
    COffscreenDC(CDC* target, int width, int height) : m_width(std::max(1, width)), m_height(std::max(1, height))
    {
        CreateCompatibleDC(target);
        m_bitmap.CreateCompatibleBitmap(target, m_width, m_height);
        m_old = SelectObject(&m_bitmap);
    }
    ~COffscreenDC() override { SelectObject(m_old); }

    // The whole picture onto the target at (x, y).
    void CopyTo(CDC* target, int x = 0, int y = 0) { target->BitBlt(x, y, m_width, m_height, this, 0, 0, SRCCOPY); }

private:
    int m_width;
    int m_height;
    CBitmap m_bitmap;
    CBitmap* m_old = nullptr;
};
