#pragma once

// The special graphics tool's page: one picture button per shape, the current one checked.

#include "panels/ScenePage.h"
#include "platform/Button.h"

#include <array>
#include <vector>

class CShapePickerPage : public CScenePage {
public:
    static constexpr UINT kTemplateId = 1460;
    static constexpr UINT kFirstShapeId = 1269;
    static constexpr UINT kPlaceholderId = 847;
    static constexpr int kShapeCount = 18;

    CShapePickerPage(int current, std::vector<HBITMAP> previews);

    BOOL OnInitDialog() override;
    void OnShape(UINT id);

    int m_current = 0;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    std::vector<HBITMAP> m_previews;  // the tool's
    std::array<CButton, kShapeCount> m_buttons;
};
