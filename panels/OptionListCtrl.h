#pragma once

// A row (or grid) of up to ten picture buttons made over a static placeholder of a page's
// template: plain buttons, check buttons bound to an int, and one group of radio buttons bound to
// one int. After every click the page gets WM_COMMAND with the clicked item's id (posted).

#include "panels/BmpBtn.h"
#include "platform/Static.h"

#include <array>
#include <string>

struct CToolButtonInfo {
    enum Kind { kPlain = 0, kCheck = 1, kRadio = 2 };
    std::string image;     // picture name in the Data folder, without ".tga"
    int id = 0;
    std::string caption;   // the button's tip
    int kind = kPlain;
    int* value = nullptr;  // the page's bound value (check and radio items)
    int radioPosition = 0; // filled in when the buttons are made
};

class COptionListCtrl : public CStatic {
public:
    static constexpr int kMaxItems = 10;

    COptionListCtrl() = default;
    ~COptionListCtrl() override;

    // Copies the items (at most ten) before the placeholder is taken over.
    void SetItems(const CToolButtonInfo* items, int count, int itemSize, int columns);
    void SetRadioBase(int base) { m_radioBase = base; }
    // Shows the bound values again (after the page changed them itself).
    void UpdateButtons();
    void PreSubclassWindow() override;

    CBmpBtn& Button(int i) { return m_buttons[static_cast<std::size_t>(i)]; }
    int GetItemCount() const { return m_count; }
    int GetColumns() const { return m_columns; }

    std::array<CToolButtonInfo, kMaxItems> m_items;
    int m_count = 0;
    int m_columns = 6;
    int m_itemSize = 34;
    int m_radioBase = 0;
    std::array<CBmpBtn, kMaxItems> m_buttons;

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void BuildGrid();
    int FirstRadio() const;
};
