#pragma once

// "Pal Edit": the palette in force (the global one, or the current frame's own) as a grid of
// colour cells. It switches between a global and per-frame palettes and between an optimised and
// a user-defined palette, sets the global colour count and, for a user-defined palette, edits,
// inserts, deletes, loads, greys and web-snaps the entries; it saves the palette and sorts its
// display. Every change goes to the frame list and the preview reduces the frames again.

#include "gif/PaletteData.h"
#include "platform/Dialog.h"
#include "platform/ToolBar.h"

#include <functional>
#include <string>

class CFrameList;
class CModemPreviewDlg;

constexpr UINT kPaletteDlgTemplate = 1365;
constexpr int kPaletteGridColumns = 20;

// The colour dialog and the colour picker's fill, which live in a higher layer.
struct CPaletteDlgHooks {
    // Opens "Color Pick" with the colour; true and the chosen colour on OK.
    std::function<bool(DWORD initial, DWORD& chosen)> pickColor;
    // The colour of the colour picker's current fill.
    std::function<DWORD()> pickerColor;
};
CPaletteDlgHooks& GetPaletteDlgHooks();

// Cells are square: a twentieth of the grid's width, or less when the grid is too low for its
// 13 rows at that size (dialog units are wider than tall in some faces, and the rows would run
// over the controls below); 0 for a grid narrower than 20 pixels or lower than 13.
int PaletteCellSize(int gridWidth, int gridHeight);
// The display position under (x, y) of the grid, -1 outside the cells (or with no cells).
int PaletteCellAt(int x, int y, int cellSize, int count);

class CPaletteDlg : public CDialog {
public:
    explicit CPaletteDlg(CWnd* parent = nullptr);
    ~CPaletteDlg() override;

    BOOL Create(CWnd* parent);
    BOOL OnInitDialog() override;
    void SetPreview(CModemPreviewDlg* preview) { m_preview = preview; }
    void ShowPalette(const CPaletteData& palette);
    void SelectIndex(int number);

    const CPaletteData& GetEditedPalette() const { return m_palette; }
    int GetCellSize() const;
    // A click (double: with the user-defined style, Edit) at a grid point.
    void ClickGrid(int x, int y, bool doubleClick);
    void SetReplaceAll(int flag) { m_replaceAll = flag; }
    const std::string& GetColorText() const { return m_colorText; }
    CToolBar& GetToolBar() { return m_toolBar; }
    // The tool bar's tooltip for a command, "" for any other id.
    static const char* ToolTipText(UINT id);

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnMove(int x, int y);
    DECLARE_MESSAGE_MAP()

private:
    void LoadControls();
    void EnableControls();
    void UpdateTexts();
    // The edited palette into the project as one undo step, after what first changes in it.
    void Apply(const std::function<void(CFrameList&)>& first = {});
    void OnPaletteMode();
    void OnCountChange();
    void OnStyleChange();
    void OnEdit();
    void OnInsert();
    void OnDelete();
    void OnSortMenu();
    void OnLoad();
    void OnSave();
    void CreateToolBar();
    void RedrawGrid();
    RECT GridRect() const;
    void RebuildPreview();

    CPaletteData m_palette;
    CToolBar m_toolBar;
    int m_replaceAll = 0;
    std::string m_colorText;
    CModemPreviewDlg* m_preview = nullptr;
    RECT m_rect{};
    std::string m_tip;
    bool m_loading = false;
    // The global palette as the count field's typing found it, while that typing goes on.
    CPaletteData m_countBase;
    bool m_countTyping = false;
    bool m_inCountChange = false;
};
