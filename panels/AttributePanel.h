#pragma once

// The panel below the tool palette buttons that shows the page for the current tool: mode 0
// decorations, 1 the tool options, 2 audio, 3 transform and opacity, 4 form effect, 5 image
// effect. So far only the tool options page exists; the other modes show an empty panel.

#include "panels/ScenePage.h"
#include "platform/MessageMap.h"

#include <memory>

class CToolOptionsPanel;

class CAttributePanel : public CScenePage {
public:
    static constexpr UINT kTemplateId = 201;

    CAttributePanel();
    ~CAttributePanel() override;

    BOOL Create(CWnd* parent);
    BOOL OnInitDialog() override;
    // Stores the mode and shows the tool options panel in mode 1 only.
    void SetPage(int mode);
    int GetPage() const { return m_mode; }
    CToolOptionsPanel* GetToolOptionsPanel() const { return m_toolOptions.get(); }

protected:
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    void PlacePages();

    int m_mode = -1;
    std::unique_ptr<CToolOptionsPanel> m_toolOptions;
};
