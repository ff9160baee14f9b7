#pragma once

// The property pages of the simulated control types: a child dialog that shows one type's own
// settings and writes each change straight into the bound control, then tells its parent (the
// maker page) with WM_NOTIFY code kSimCtrlPageChanged so that the object is captured again.

#include "platform/Dialog.h"

#include <utility>
#include <vector>

class CSimCtrl;

// A type page tells its parent of a change it wrote into the control.
constexpr UINT kSimCtrlPageChanged = 991238;
// The parent asks a type page to show its control's fields again.
constexpr UINT kSimCtrlPageRefresh = 991237;

class CSimCtrlPage : public CDialog {
public:
    // The exchange of one type's fields with the page's controls; the control is never null.
    using Exchange = void (*)(CDataExchange* dx, CSimCtrl& control);
    struct Range {
        int id;
        int minimum;
        int maximum;
    };
    struct Layout {
        UINT templateId = 0;
        Exchange exchange = nullptr;
        // The controls whose change reaches OnChange: check boxes (BN_CLICKED), lists
        // (CBN_SELCHANGE), numeric fields (their end-of-change) and date-time pickers.
        std::vector<int> bound;
        std::vector<Range> ranges;
        // The items of the drop-down lists, which the templates do not carry.
        std::vector<std::pair<int, std::vector<const char*>>> lists;
    };

    explicit CSimCtrlPage(Layout layout);

    virtual void SetSimCtrl(CSimCtrl* control);
    virtual CSimCtrl* GetSimCtrl() const { return m_control; }
    virtual int GetTypeId() const { return m_typeId; }
    // The page's controls show the control's fields.
    virtual void Refresh();

    BOOL OnInitDialog() override;
    // Enter stores the page into the control without telling anyone; Escape shows the stored
    // fields again. The page never closes itself.
    void OnOK() override;
    void OnCancel() override;
    // Writes the page into the control and tells the parent.
    void OnChange();

    // The page layout of a type id; null for an id without a page.
    static const Layout* LayoutOf(int typeId);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    bool IsBound(int id) const;

    Layout m_layout;
    int m_typeId = 0;
    CSimCtrl* m_control = nullptr;
};
