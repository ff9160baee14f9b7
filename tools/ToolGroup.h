#pragma once

// Tools that share one palette button. The group forwards the canvas input to its current
// sub-tool; holding its button opens a menu of the sub-tools, and choosing one changes the
// button's icon and tooltip.

#include "tools/Tool.h"

#include <memory>
#include <string>
#include <vector>

class CMenu;

class CToolGroup : public CTool {
public:
    // The group's id is the id of its first sub-tool; `name` names the group's own icon.
    CToolGroup(int id, std::string name);
    ~CToolGroup() override;

    void Activate() override;
    void Deactivate() override;
    void OnLButtonDown(UINT flags, CPoint* point) override;
    CWnd* CreateOptionsPanel() override;
    void OnOptionsChanged(CGraphObj* current) override;
    BOOL OnSetCursor(CWnd* canvas, CPoint* point) override;
    BOOL OnMouseMove(CWnd* canvas, CPoint* point) override;
    // Shows the owner-drawn menu of the sub-tools (commands 40000 + i) at the top-right corner
    // of the group's button, the current one checked.
    BOOL ShowSubToolMenu() override;
    // The menu it shows: one entry per sub-tool with its caption and icon, the current checked.
    void BuildSubToolMenu(CMenu& menu) const;
    // Deactivates the old sub-tool and activates the new one (whether or not the group is
    // current), then shows its icon and hint on the button. The current index again does
    // nothing.
    void SelectSubTool(int index) override;
    CTool* GetSubTool(int index) override;
    int GetSubToolCount() override;
    CPaintBrush* GetBrush() override;

    // Appended in menu order by the group's constructor (at most 11).
    void AddSubTool(std::unique_ptr<CNamedTool> tool);
    CNamedTool* GetNamedSubTool(int index) const { return m_subTools[static_cast<std::size_t>(index)].get(); }
    int GetCurrentSubTool() const { return m_current; }
    CTool* GetCurrentSubToolPtr() const;
    const std::string& GetName() const { return m_name; }

private:
    std::string m_name;
    int m_current = 0;
    std::vector<std::unique_ptr<CNamedTool>> m_subTools;
};
