#pragma once

// The colour absorb tool (palette 1167): while the left button is held it picks the displayed
// colour of whatever screen pixel is under the pointer, inside the program or not, and hands it
// to the colour and texture window and, as its page says, to the Brush tool, the Fill tool and
// the spray gun. Releasing the button adds the colour to the colour library.

#include "tools/PaintColorPages.h"
#include "tools/Tool.h"

class CAbsorbTool : public CTool {
public:
    static constexpr int kPaletteId = 1167;
    static constexpr UINT kCursorId = 151;
    static constexpr const char* kIconName = "PAINTER_ABSORB";

    CAbsorbTool();
    ~CAbsorbTool() override;

    void Activate() override;
    void OnLButtonDown(UINT flags, CPoint* point) override;
    void OnPenDown(UINT flags, CPoint* point, float pressure) override;
    CWnd* CreateOptionsPanel() override;
    void OnOptionsChanged(CGraphObj* current) override;
    BOOL OnSetCursor(CWnd* canvas, CPoint* point) override;

    // The colour picked at a screen point goes to every target the options name.
    void PickAt(POINT screenPoint);
    DWORD GetColor() const { return m_colour; }
    const CAbsorbToolPage::Flags& GetFlags() const { return m_flags; }
    void SetFlags(const CAbsorbToolPage::Flags& flags) { m_flags = flags; }
    CAbsorbToolPage* GetPage();

private:
    DWORD m_colour = 0xff00ff00;
    CAbsorbToolPage::Flags m_flags;
};
