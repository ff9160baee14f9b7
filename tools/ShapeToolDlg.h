#pragma once

// The rectangle tool's page: eight picture buttons choose the preset shape of the next rectangle,
// and the radius field sets the corner radius of the rounded rectangle (shape 6) or the width of
// shape 7. The radius is one value for the whole program; the page stores it only when Enter
// commits the field.

#include "panels/ScenePage.h"
#include "platform/Bitmap.h"
#include "platform/Button.h"

#include <array>

class CShapeToolDlg : public CScenePage {
public:
    static constexpr UINT kTemplateId = 1371;
    static constexpr UINT kFirstShapeId = 1269;
    static constexpr int kShapeCount = 8;
    static constexpr UINT kRadiusId = 759;
    static constexpr UINT kRadiusLabelId = 985;
    static constexpr UINT kPlaceholderId = 847;

    CShapeToolDlg();
    ~CShapeToolDlg() override;

    BOOL OnInitDialog() override;
    // Enter stores the controls; the page stays.
    void OnOK() override;
    void OnShape(UINT id);

    int m_shape = 0;
    // The radius every page shares, 8 at start.
    static int s_radius;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void ShowRadius();
    std::array<CBitmap, kShapeCount> m_bitmaps;
    std::array<CButton, kShapeCount> m_buttons;
};
