#pragma once

// The page of star objects: size, number of points, inner/outer ratio, roundness and direction.
// Every edit goes to the selected star at once, with undo, and to the current tool, so the star
// tool draws its next star with the same values.

#include "panels/ScenePage.h"

#include <cstdint>

class CStarPage : public CScenePage {
public:
    static constexpr UINT kTemplateId = 1333;
    static constexpr UINT kSizeId = 165;
    static constexpr UINT kEdgeCountId = 601;
    static constexpr UINT kRatioId = 540;
    static constexpr UINT kRoundnessId = 546;
    static constexpr UINT kDirectionId = 740;

    explicit CStarPage(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    // A star shows its values; any other object leaves the page as it was.
    void OnObjectChanged(CGraphObj* object) override;

    float GetRatio();
    int GetEdgeCount();
    float GetRoundness();
    float GetDirection();
    float GetSize();
    void SetEdgeCount(int count);
    void SetRoundness(float roundness);
    void SetDirection(float direction);
    void SetSize(float size);

    // One field was edited.
    void OnFieldChanged();

    float m_ratio = 1.0f;
    std::int32_t m_edgeCount = 5;
    float m_roundness = 0.0f;
    float m_direction = 0.0f;
    float m_size = 10.0f;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void Store();
    void Load();
};
