#pragma once

// The brush preview control (window class "BrushDrawCtrl"): one dab of its brush on white,
// scaled down to fit, with the scale written at the top-left ("X2" for half size).

#include "paint/PaintBrush.h"
#include "platform/Button.h"
#include "platform/Wnd.h"

class CArgbImage;

// Renders the preview of a brush into a w x h image: black dab, white ground, centred. A brush
// wider than the control is drawn at width / k; returns k (1 when it fits).
int RenderBrushPreview(const CPaintBrush& brush, int w, int h, CArgbImage& out);
// The strip of a library entry: dabs of the brush (in opaque black) side by side at its spacing
// over white, offsets below d, as high as one dab and d x 2 wider. A brush wider than the square
// of side `square` is drawn at width and spacing / k; returns k. The brush itself is unchanged.
int RenderLibraryStrip(const CPaintBrush& brush, int square, int d, CArgbImage& strip);

class CBrushDrawCtrl : public CWnd {
public:
    static constexpr const char* kClassName = "BrushDrawCtrl";
    // wParam 1: take the brush lParam points to; otherwise copy the control's brush into it.
    static constexpr UINT kBrushMessage = 1281;
    // Window style bit: show the brush without its aspect and angle.
    static constexpr DWORD kStyleUnturned = 0x20;
    // Window style bit: no edit button and no menu (the editor's own preview).
    static constexpr DWORD kStyleBare = 0x100;
    static constexpr UINT kEditButtonId = 512;
    static constexpr UINT kMenuId = 1198;
    // The high word of the WM_COMMAND that asks the owner to open the editor on its brush.
    static constexpr UINT kEditNotify = 1524;
    static constexpr UINT kEditCmd = 1723;
    static constexpr UINT kShowLibraryCmd = 1715;
    static constexpr UINT kAddToLibraryCmd = 1544;
    static constexpr UINT kReplaceInLibraryCmd = 1542;

    // Registers the window class once; again is harmless.
    static BOOL Register();

    void SetBrush(const CPaintBrush& brush);
    void GetBrush(CPaintBrush& out) const { out = m_brush; }
    const CPaintBrush& Brush() const { return m_brush; }
    // Draws the preview into the DC over the rectangle (the window's paint).
    void DrawBrushPreview(CDC& dc, const RECT& rect);
    // Shows the brush library window with the control's parent as its target: its top-left at
    // the control's top-right (beside) or centred on the cursor.
    void ShowLibrary(int beside);
    // Asks the parent to open the editor (WM_COMMAND, the control id and kEditNotify).
    void RequestEdit();
    // Menu 1198 at the screen point; the command chosen is carried out.
    void ShowMenu(POINT screen);
    void OnMenuCommand(UINT id);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint();
    void OnCreated();

    CButton m_editButton;

    CPaintBrush m_brush;
};
