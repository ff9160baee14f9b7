/*
 * Draws the two live displays of the recording page from state handed to them beforehand.
 * CTimeDisplay needs Attach before Draw paints anything, and builds its text off screen;
 * CWaveformView takes a rectangle, a format and borrowed sample bytes, which must stay alive until
 * Draw returns or SetData replaces them.
 */
#include "panels/AudioDisplays.h"

#include "media/RecordSettings.h"
#include "platform/Bitmap.h"
#include "platform/MessageBox.h"
#include "platform/Pen.h"
#include "platform/Wnd.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

CTimeDisplay::CTimeDisplay() : m_text("00 : 00") {}

void CTimeDisplay::Attach(CWnd* owner, const RECT& rect, bool italic)
{
    m_owner = owner;
    m_rect = rect;
    m_italic = italic;
}

void CTimeDisplay::Draw()
{
    if (!m_owner || !m_owner->GetSafeHwnd()) return;
    const int width = m_rect.right - m_rect.left;
    const int height = m_rect.bottom - m_rect.top;
    if (width <= 0 || height <= 0) return;
    // The font is tried once only, so a failure shows one message rather than one at each redraw;
    // the text is then drawn in the context's default font.
    if (!m_fontTried) {
        m_fontTried = true;
        const BOOL made = m_italic ? m_font.CreateFont(18, 9, 0, 0, FW_MEDIUM, TRUE, FALSE, FALSE, DEFAULT_CHARSET, OUT_OUTLINE_PRECIS,
                                                       CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, "Arial")
                                   : m_font.CreateFont(16, 8, 0, 0, FW_MEDIUM, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_OUTLINE_PRECIS,
                                                       CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, "Arial");
        if (!made) AfxMessageBox("error");
    }
    CClientDC dc(m_owner);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap canvas;
    canvas.CreateCompatibleBitmap(&dc, width, height);
    CBitmap* oldBitmap = mem.SelectObject(&canvas);
    CRect local(0, 0, width, height);
    mem.FillSolidRect(&local, GetSysColor(COLOR_BTNFACE));
    CFont* oldFont = m_font.GetSafeHandle() ? mem.SelectObject(&m_font) : nullptr;
    // A COLORREF holds blue in its high byte, so this is pure blue.
    mem.SetTextColor(0xFF0000);
    mem.SetBkMode(TRANSPARENT);
    mem.DrawText(m_text, &local, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (oldFont) mem.SelectObject(oldFont);
    dc.BitBlt(m_rect.left, m_rect.top, width, height, &mem, 0, 0, SRCCOPY);
    // The canvas must be out of the memory context before it is destroyed at the end of the
    // method.
    mem.SelectObject(oldBitmap);
}

CWaveformView::CWaveformView() : m_format(GetRecordSettings().GetFormat()) {}

void CWaveformView::Draw(CDC* dc)
{
    const int L = m_rect.left, T = m_rect.top, R = m_rect.right, B = m_rect.bottom;
    // An empty rectangle has no scale: nothing to draw.
    if (!dc || B <= T || R <= L) return;
    dc->FillSolidRect(&m_rect, kBackground);
    const bool wide = m_format.wBitsPerSample == 16;
    // Sample values per pixel row, at least 1: a 16-bit trace 100 rows high gives 655, which puts
    // silence (32767) at row 50.
    const int scale = std::max(1, (wide ? 65535 : 256) / (B - T));
    CPen pen(PS_SOLID, 0, kTrace);
    CPen* oldPen = dc->SelectObject(&pen);
    dc->MoveTo(L, T + (B - T) / 2);
    // Only the first channel of each sample frame is drawn.
    const int step = (wide ? 2 : 1) * (m_format.nChannels == 2 ? 2 : 1);
    // Sample frames per column: 4000 bytes of 16-bit stereo have a step of 4, so 1000 frames over
    // 200 columns give 5. With no data, or fewer frames than columns, it is 0 and only the
    // background shows.
    const int perColumn = m_data ? m_count / step / (R - L) : 0;
    if (perColumn > 0 && perColumn < 1280) {
        int x = L;
        int inColumn = 0;
        // The limits start reversed, so that the first sample inside the rectangle replaces both.
        int smallest = B, largest = T;
        for (int i = 0; i + step <= m_count && x < R; i += step) {
            int v;
            if (wide) {
                std::int16_t s;
                // Copied byte by byte because the buffer need not be aligned for 16-bit reads.
                std::memcpy(&s, m_data + i, 2);
                v = static_cast<std::uint16_t>(s + 32767);
            } else {
                v = m_data[i];
            }
            const int y = T + v / scale;
            smallest = std::min(smallest, y);
            largest = std::max(largest, y);
            if (++inColumn == perColumn) {
                dc->LineTo(x, largest);
                dc->LineTo(x, smallest);
                ++x;
                inColumn = 0;
                smallest = B;
                largest = T;
            }
        }
    }
    dc->SelectObject(oldPen);
}
