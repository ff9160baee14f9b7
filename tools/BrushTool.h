#pragma once

// The Brush tool (palette id 310): paints strokes of brush dabs into a painter object, with pen
// pressure from a tablet, pressure ramps simulated by Alt (start) and Ctrl (end), dabs turned
// along the stroke, Shift to lock the direction and Line mode for straight lines. Each stroke is
// one undo step. Its brush is kept between runs as the data record "BrushTool".

#include "paint/PaintBrush.h"
#include "tools/Tool.h"

class CBrushStroke;
class CBrushToolPage;
class CPainterStroke;

class CBrushTool : public CTool {
public:
    static constexpr int kPaletteId = 310;
    static constexpr UINT kCursorId = 150;
    static constexpr const char* kIconName = "PAINTER";
    static constexpr const char* kRecordName = "BrushTool";
    static constexpr const char* kNoPainterMessage = "There is not selected painter object for paint!";

    explicit CBrushTool(int paletteId = kPaletteId);
    ~CBrushTool() override;

    // Mounts the page; a painter that is the current object gets its selection mask rebuilt.
    void Activate() override;
    // A mouse stroke from the press point (canvas client coordinates): runs its own message loop
    // until a button goes down or up.
    void OnLButtonDown(UINT flags, CPoint* point) override;
    // A pen stroke with the pressure (0..1) of the packet that started it.
    void OnPenDown(UINT flags, CPoint* point, float pressure) override;
    // Mounts a new page over the placeholder of the options panel with the tool's brush, keep
    // alpha and line.
    CWnd* CreateOptionsPanel() override;
    // Reads the page back.
    void OnOptionsChanged(CGraphObj* current) override;
    // Picture 150.
    BOOL OnSetCursor(CWnd* canvas, CPoint* point) override;
    // The brush outline follows the pointer; answers 1.
    BOOL OnMouseMove(CWnd* canvas, CPoint* point) override;
    CPaintBrush* GetBrush() override { return &m_brush; }
    // "Edit Brush..." and "Favorate Brush Libray..." on the brush page that is the library's
    // target.
    void GetMenuItems(CMenuItemList* items) override;

    // The values a page holds: the brush (its dab images rebuilt), keep alpha and line.
    void SetOptions(const CPaintBrush& brush, int keepAlpha, int line);
    CBrushToolPage* GetPage();
    int GetKeepAlpha() const { return m_keepAlpha; }
    int GetLine() const { return m_line; }

private:
    // The mouse stroke's loop; returns when a button goes down or up, or the queue ends.
    void RunMouseLoop(CBrushStroke& stroke, CWnd* canvas);
    void RunPenLoop(CBrushStroke& stroke, CWnd* canvas);
    // The painter for a stroke at the point, its dab ready; null (and the status message) when
    // there is none.
    std::unique_ptr<CPainterStroke> BeginStroke(POINT point);
    void EndStroke(CPainterStroke& painter);

    CPaintBrush m_brush;
    int m_keepAlpha = 0;
    int m_line = 0;
};

// The Brush tool's brush, for the tools that set its colour (the colour absorb tool); null
// while no Brush tool exists.
CPaintBrush* GetBrushToolBrush();
