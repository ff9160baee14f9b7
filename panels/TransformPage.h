#pragma once

// "Set Transform and Alpha Attribute": the current object's position, scale, anchor offset,
// rotation, transparency and frame range, and how its motion path is edited on the canvas.
// Placement and frame-range edits go to the attribute panel (AttributeNotify.h), which applies
// them with undo; the transparency is applied while its slider moves, as one undo step.

#include "geometry/ObjectTransform.h"
#include "model/Scene.h"
#include "panels/OptionListCtrl.h"
#include "panels/ScenePage.h"

#include <array>
#include <cstdint>

class CTransformPage : public CScenePage {
public:
    static constexpr UINT kTemplateId = 560;
    enum ControlId : UINT {
        kPositionX = 701, kPositionY = 711, kScaleX = 716, kScaleY = 720, kOffsetX = 727, kOffsetY = 734,
        kRotate = 740, kTransparency = 746, kStart = 752, kEnd = 762, kPredefined = 839, kPathTool = 1081,
        kModifyPoints = 731, kModifyContinuity = 738,
    };

    explicit CTransformPage(CWnd* parent = nullptr);
    ~CTransformPage() override;

    BOOL OnInitDialog() override;
    void OnObjectChanged(CGraphObj* object) override;

    // What the fields' end of change runs.
    void OnTransformChanged();
    void OnDurationChanged();
    void OnTransparencyBegin();
    void OnTransparencyChange();
    void OnTransparencyEnd();
    void OnPathTool();
    void OnPredefinedEffects();

    CObjectTransform m_transform;
    // The object's alpha as a byte, 255 opaque: what the panel is told. The field shows it in percent.
    BYTE m_transparency = 255;
    std::int32_t m_firstFrame = 0;
    std::int32_t m_endFrame = 1;
    COptionListCtrl m_pathTool;
    std::int32_t m_pathEditMode = 1;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    // Told after every change of the current frame.
    class FrameListener : public CFrameListener {
    public:
        explicit FrameListener(CTransformPage* page) : m_page(page) {}
        void OnFrameChanged() override;

    private:
        CTransformPage* m_page;
    };

    void Notify(UINT controlId, UINT code, NMHDR* header);

    std::array<CToolButtonInfo, 2> m_pathItems;
    FrameListener m_frameListener{this};
    bool m_listening = false;
};
