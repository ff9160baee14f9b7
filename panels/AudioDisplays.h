#pragma once

// What the audio page shows while it records: the recorded time as text, and the waveform of the
// last buffers. Both draw on the UI thread only; the recording thread asks for them by posting.

#include "platform/DC.h"
#include "platform/Font.h"
#include "platform/WaveFormat.h"
#include "platform/WinTypes.h"

#include <string>

class CWnd;

class CTimeDisplay {
public:
    CTimeDisplay();
    void Attach(CWnd* owner, const RECT& rect, bool italic);
    void SetText(const std::string& text) { m_text = text; }
    const std::string& GetText() const { return m_text; }
    bool IsItalic() const { return m_italic; }
    const RECT& GetRect() const { return m_rect; }
    // Draws the text, centred, into the rectangle of the owner's client area.
    void Draw();

private:
    std::string m_text;
    CWnd* m_owner = nullptr;
    RECT m_rect{};
    bool m_italic = true;
    CFont m_font;
    bool m_fontTried = false;
};

class CWaveformView {
public:
    static constexpr COLORREF kBackground = 0;
    static constexpr COLORREF kTrace = 0x00FF00;

    CWaveformView();
    void SetData(const BYTE* bytes, int count)
    {
        m_data = bytes;
        m_count = count;
    }
    void SetRect(int left, int top, int right, int bottom) { m_rect = {left, top, right, bottom}; }
    const RECT& GetRect() const { return m_rect; }
    void SetFormat(const WAVEFORMATEX& format) { m_format = format; }
    // The first channel of the data, one column of the rectangle per share of samples: the
    // smallest and the largest value of each column joined to the last.
    void Draw(CDC* dc);

private:
    const BYTE* m_data = nullptr;
    int m_count = 0;
    RECT m_rect{};
    WAVEFORMATEX m_format;
};
