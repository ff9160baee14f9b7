#pragma once

// The painter object tool (palette id 1806, "Create Paint Object"): a rectangle dragged on the
// canvas becomes a new empty painter on the current frame; a click selects. Its page shows and
// edits the current painter's paint area and name; the name is also given to the next painter
// the tool makes.

#include "panels/ScenePage.h"
#include "tools/Tool.h"

#include <string>

class CPainterTool;

class CPainterDlg : public CScenePage {
public:
    static constexpr UINT kTemplateId = 1364;
    static constexpr UINT kNameId = 1028;
    static constexpr UINT kLeftId = 803;
    static constexpr UINT kTopId = 810;
    static constexpr UINT kRightId = 805;
    static constexpr UINT kBottomId = 808;
    static constexpr int kLimit = 2048;

    explicit CPainterDlg(CPainterTool* tool) : CScenePage(kTemplateId), m_tool(tool) {}

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnObjectChanged(CGraphObj* object) override;

    // The four fields, shown.
    void SetPaintArea(const RECT& r);
    // The fields read back with right >= left + 4 and bottom >= top + 4 enforced and shown.
    RECT GetPaintArea();
    void OnPaintAreaChanged();
    void OnNameChanged();

    std::string m_name;
    int m_left = 0, m_top = 0, m_right = 256, m_bottom = 256;

protected:
    void DoDataExchange(CDataExchange* dx) override;

private:
    void Show();

    CPainterTool* m_tool;
    bool m_filling = false;
};

class CPainterTool : public CTool {
public:
    static constexpr int kId = 1806;
    static constexpr const char* kIconName = "PAINTOBJ";

    CPainterTool();
    ~CPainterTool() override;

    // Mounts the page.
    void Activate() override { CreateOptionsPanel(); }
    void OnLButtonDown(UINT flags, CPoint* point) override;
    CWnd* CreateOptionsPanel() override;
    void OnOptionsChanged(CGraphObj* current) override;

    const std::string& GetNewName() const { return m_name; }

private:
    std::string m_name;
};
