#pragma once

// The area of the attribute panel in which the current tool shows its option page: an empty
// page whose hidden placeholder 347 marks where the tools' pages go.

#include "panels/ScenePage.h"

class CToolOptionsPanel : public CScenePage {
public:
    static constexpr UINT kTemplateId = 1407;
    static constexpr UINT kPlaceholderId = 347;

    explicit CToolOptionsPanel(CWnd* parent = nullptr);
    ~CToolOptionsPanel() override;

    BOOL Create(CWnd* parent);
    // Registers the panel as the tools' options panel.
    BOOL OnInitDialog() override;
};
