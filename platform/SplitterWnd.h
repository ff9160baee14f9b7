#pragma once

// A static splitter of rows or columns of panes over QSplitter. A pane is the child window whose
// id is IdFromRowCol(row, column); a row or column may be hidden and shown again.

#include "platform/FrameWnd.h"
#include "platform/Wnd.h"

#include <vector>

class CSplitterWnd : public CWnd {
public:
    CSplitterWnd();
    ~CSplitterWnd() override;

    BOOL CreateStatic(CWnd* parent, int rows, int columns, DWORD style = WS_CHILD | WS_VISIBLE,
                      UINT id = AFX_IDW_PANE_FIRST);
    virtual BOOL CreateView(int row, int column, const CRuntimeClass* viewClass, SIZE initialSize, CCreateContext* context);
    CWnd* GetPane(int row, int column) const;
    int IdFromRowCol(int row, int column) const { return static_cast<int>(AFX_IDW_PANE_FIRST) + row * 16 + column; }
    int GetRowCount() const { return m_rows; }
    int GetColumnCount() const { return m_columns; }
    void SetRowInfo(int row, int ideal, int minimum);
    void SetColumnInfo(int column, int ideal, int minimum);
    // The current size of the row (column) and its minimum.
    void GetRowInfo(int row, int& current, int& minimum) const;
    void GetColumnInfo(int column, int& current, int& minimum) const;
    // Puts each pane window (by id) into its place and applies the ideal sizes.
    virtual void RecalcLayout();
    void HideRow(int row);
    void ShowRow(int row);
    void HideColumn(int column);
    void ShowColumn(int column);
    BOOL IsRowHidden(int row) const;
    BOOL IsColumnHidden(int column) const;
    void SetActivePane(int row, int column, CWnd* wnd = nullptr);
    CWnd* GetActivePane(int* row = nullptr, int* column = nullptr) const;

protected:
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    struct Track {
        int ideal = 100;
        int minimum = 10;
        bool hidden = false;
    };
    int m_rows = 1;
    int m_columns = 1;
    std::vector<Track> m_rowTracks;
    std::vector<Track> m_columnTracks;
    int m_activeRow = 0;
    int m_activeColumn = 0;
};
