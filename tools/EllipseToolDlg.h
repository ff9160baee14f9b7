#pragma once

// The ellipse tool's page: the arc's start and end angles, the fan and circle boxes, and the
// width and height of the selected ellipse. Edits go to the selected ellipse at once, with undo,
// and to the tool for the next ellipse.

#include "panels/ScenePage.h"

class CEllipseToolDlg : public CScenePage {
public:
    static constexpr UINT kTemplateId = 1397;
    static constexpr UINT kStartId = 951;
    static constexpr UINT kEndId = 952;
    static constexpr UINT kWidthId = 747;
    static constexpr UINT kHeightId = 749;
    static constexpr UINT kFanId = 953;
    static constexpr UINT kCircleId = 955;
    static constexpr int kEllipseToolId = 380;

    CEllipseToolDlg();

    BOOL OnInitDialog() override;
    void OnSceneChanged() override;
    // An "Elipse" shows its angles and boxes, and the tool takes them.
    void OnObjectChanged(CGraphObj* object) override;

    void SetAngles(float start, float end);
    void SetFan(int fan);
    void SetCircle(int circle);
    void GetAngles(float& start, float& end);
    int GetFan();
    int GetCircle();

    void OnCircle();
    void OnEllipseChanged();

    float m_start = 0.0f;
    float m_end = 360.0f;
    int m_width = 0;
    int m_height = 0;
    int m_fan = 1;
    int m_circle = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void Store();
    void Load();
};
