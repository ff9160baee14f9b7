#pragma once

// A static splitter of two panes (two rows or two columns) that keeps several views per pane,
// hides one row or column and shows it again, and keeps its pane sizes and hidden pane in the
// profile: section "SplitterWnd6" (the owner may name another), key "Panes_<instance>" with
// "-1 <size 0> -1 <size 1>", and "m_nHiddenRow" / "m_nHiddenCol". The state is saved when the
// object is deleted.

#include "platform/Profile.h"
#include "platform/SplitterWnd.h"

#include <string>
#include <vector>

class CPaneSplitterWnd : public CSplitterWnd {
public:
    explicit CPaneSplitterWnd(int instance);
    ~CPaneSplitterWnd() override;

    // Orientation: low byte nonzero, one row of two columns; zero, two rows of one column.
    BOOL CreateSplitter(CWnd* parent, const CRuntimeClass* first, const CRuntimeClass* second,
                        CCreateContext* context, int orientation, UINT id = AFX_IDW_PANE_FIRST);
    // Creates a view of the class in the pane and makes it the pane's shown view; returns its
    // index in the pane's list, -1 when it could not be created.
    int AddView(int pane, const CRuntimeClass* viewClass, CCreateContext* context);
    CWnd* GetView(int pane, int index) const;

    // Reads the sizes (and with restoreHidden the hidden pane) from the profile, or from
    // `from` when given (the shipped default layout).
    void LoadState(BOOL restoreHidden, const CProfile* from = nullptr);
    void SaveState();

    BOOL IsHidden(int index) const;
    // Hides the row or column when nothing is hidden, shows it when it is the hidden one, and
    // does nothing while another is hidden.
    void ToggleHidden(int index);
    void HideRow(int row);
    void ShowRow();
    void HideColumn(int column);
    void ShowColumn();

    void SetSection(const std::string& section) { m_section = section; }
    const std::string& GetSection() const { return m_section; }
    int GetHiddenRow() const { return m_hiddenRow; }
    int GetHiddenColumn() const { return m_hiddenColumn; }
    int GetPaneSize(int index) const { return index == 0 ? m_size0 : m_size1; }
    BOOL IsColumns() const { return (m_orientation & 0xFF) != 0; }

protected:
    afx_msg void OnDestroy();
    afx_msg void OnHScroll(UINT, UINT, CScrollBar*) {}
    afx_msg void OnVScroll(UINT, UINT, CScrollBar*) {}
    DECLARE_MESSAGE_MAP()

private:
    void RecordSizes();
    std::string Key() const;

    int m_hiddenColumn = -1;
    int m_hiddenRow = -1;
    int m_size0 = 100;
    int m_size1 = 100;
    int m_min0 = 10;
    int m_min1 = 10;
    int m_orientation = 0;
    std::string m_section = "SplitterWnd6";
    int m_instance = 0;
    std::vector<CWnd*> m_views[2];
    int m_current[2] = {0, 0};
    bool m_created = false;
};

// A hidden index read from the profile: only -1, 0 and 1 name a pane; anything else is -1.
int SanitizeHiddenPane(int value);
