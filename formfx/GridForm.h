#pragma once

// "Grid Form" (id 1): the user edits the lattice point by point. The lattice points show on the
// canvas as handles of a point editor that selects them and moves, scales or rotates them about
// a pivot; the lattice is drawn as a Bezier patch mesh. The panel sets the counts of columns
// and rows and the transform a drag applies. The key value is the lattice with the point
// editor's points.

#include "formfx/EffectParams.h"
#include "formfx/EffectSettingsDlg.h"
#include "formfx/GridPointEditor.h"
#include "formfx/MeshFormEffect.h"

#include <memory>

class CGridForm;

// The Grid Form value: the lattice and the point editor of one effect.
class CGridFormParams : public CEffectParams {
public:
    explicit CGridFormParams(CGridForm* form) : m_form(form) {}

    int32_t GetType() const override { return 1; }
    // A key value of its own: a new Grid Form's value.
    std::unique_ptr<CEffectParams> Create() const override;
    void Copy(const CEffectParams& other) override;
    int IsEqual(const CEffectParams& other) const override;
    void Tween(const CEffectParams& a, const CEffectParams& b, float t) override;
    // The effect's whole record.
    void Serialize(CArchive& ar) override;
    int SetPreset(int kind) override { return kind; }

    CGridForm* Form() const { return m_form; }

protected:
    CGridForm* m_form;
};

// A key value owns the Grid Form whose value it is.
class CGridFormKey : public CGridFormParams {
public:
    CGridFormKey();
    ~CGridFormKey() override;

private:
    std::unique_ptr<CGridForm> m_own;
};

class CGridForm : public CMeshFormEffect {
public:
    CGridForm();
    ~CGridForm() override;

    int32_t GetType() const override { return 1; }
    std::string GetName() const override { return "Grid Form"; }
    // Carries the lattice and both editors' points onto the new rectangle.
    void SetRect(const RECT& rect) override;
    void SetTransform(const CObjectTransform& transform) override;
    // Hands the press to the editor of the edit mode; 1.
    int TrackPreview(UINT flags, CWnd* canvas, int x, int y) override;
    // Cursor 112 over a handle or the pivot, the arrow elsewhere.
    int OnSetCursor(CWnd* canvas, const POINT& point) override;
    void DrawEditOverlay() override;
    // The lattice, the shape editor, then the point editor.
    void Serialize(CArchive& ar) override;
    CEffectParams& GetParams() override { return m_value; }
    std::unique_ptr<CEffectSettingsDlg> CreateSettingsDialog(CWnd* parent) override;
    std::unique_ptr<CMesh> CreateMesh() override;

    void SetEditorOption(int value) override { m_shapeEditor.SetScale(static_cast<float>(value)); }
    float GetEditorFactor() const override { return m_shapeEditor.GetScale(); }
    void OnGridChanged() override;
    // Counts decide the lattice here, not a spacing.
    void SetGridSize(float) override {}
    // A rest lattice of h x v when the counts differ.
    void EnsureGridCount(int32_t h, int32_t v) override;
    void ResetGrid() override;

    void GetGridCount(int32_t& h, int32_t& v) const
    {
        h = Grid().H;
        v = Grid().V;
    }
    void SetShapeEditorOffset(const POINT& p) { m_shapeEditor.SetOffset(p.x, p.y); }
    void SetTransformMode(int mode) { m_transformMode = mode; }
    int GetTransformMode() const { return m_transformMode; }
    CGridPointEditor& PointEditor() { return m_pointEditor; }
    const CGridPointEditor& PointEditor() const { return m_pointEditor; }
    CGridPointEditor& ShapeEditor() { return m_shapeEditor; }
    const CGridPointEditor& ShapeEditor() const { return m_shapeEditor; }

private:
    void LoadEditors();

    CGridPointEditor m_shapeEditor;
    CGridPointEditor m_pointEditor;
    int32_t m_selectionMode = 0;
    int32_t m_transformMode = CGridPointEditor::kMove;
    CGridFormParams m_value{this};
};

// The counts of new Grid Forms ("Grid Form" / "H Count", "V Count"), kept to 4..20.
void GetGridFormCountProfile(int32_t& h, int32_t& v);
