#pragma once

// The Brush tool (palette id 310): paints strokes of brush dabs into a painter object, with pen
// pressure from a tablet, pressure ramps simulated by Alt (start) and Ctrl (end), dabs turned
// along the stroke, Shift to lock the direction and Line mode for straight lines. Its brush is
// kept between runs as the data record "BrushTool".

#include "paint/PaintBrush.h"
#include "platform/WinUser.h"

#include <memory>

class CBrushStroke;
class CBrushToolPage;
class CPainterStroke;
class CWnd;

class CBrushTool {
public:
    static constexpr int kPaletteId = 310;
    static constexpr int kCursorId = 150;
    static constexpr const char* kRecordName = "BrushTool";
    static constexpr const char* kNoPainterMessage = "There is not selected painter object for paint!";

    explicit CBrushTool(int paletteId = kPaletteId);
    ~CBrushTool();
    CBrushTool(const CBrushTool&) = delete;
    CBrushTool& operator=(const CBrushTool&) = delete;

    // A mouse stroke from the press point (canvas client coordinates): runs its own message loop
    // until the button goes up.
    void OnLButtonDown(POINT point);
    // A pen stroke with the pressure (0..1) of the packet that started it.
    void OnPenDown(POINT point, float pressure);
    // The options page's values: the brush (its dab images rebuilt), keep alpha and line.
    void OnOptionsChanged(const CPaintBrush& brush, int keepAlpha, int line);
    // The same, read from the tool's own page.
    void OnOptionsChanged();
    // Shows the tool's page over the placeholder 347 of the options panel, made on first use.
    void Activate(CWnd* optionsPanel);
    void Deactivate();
    // Mounts a new page on the panel with the tool's brush, keep alpha and line.
    CBrushToolPage* CreateOptionsPanel(CWnd* optionsPanel);
    CBrushToolPage* GetPage() { return m_page.get(); }
    // The brush outline follows the pointer; returns 1.
    int OnMouseMove(POINT point);
    // The tool's cursor (picture 150).
    HCURSOR OnSetCursor() const;

    CPaintBrush& GetBrush() { return m_brush; }
    int GetKeepAlpha() const { return m_keepAlpha; }
    int GetLine() const { return m_line; }
    int GetId() const { return m_id; }

private:
    // The mouse stroke's loop; returns when a button goes down or up, or the queue ends.
    void RunMouseLoop(CBrushStroke& stroke, CWnd* canvas);
    void RunPenLoop(CBrushStroke& stroke, CWnd* canvas);
    void EndStroke(CPainterStroke& painter);

    int m_id;
    CPaintBrush m_brush;
    int m_keepAlpha = 0;
    int m_line = 0;
    std::unique_ptr<CBrushToolPage> m_page;
};

// The Brush tool's brush, for the tools that set its colour (the colour absorb tool); null
// while no Brush tool exists.
CPaintBrush* GetBrushToolBrush();
