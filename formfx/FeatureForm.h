#pragma once

// "Feature Form" (id 1005): the picture deformed piecewise affinely by moving lines drawn over
// it. The feature lines mark places on the undeformed picture; the form lines (the key-framed
// value) say where those places go. Feature lines flagged as masks keep only their inside
// visible, with an optional soft edge, through a second texture.

#include "formfx/FeatureFormDlg.h"
#include "formfx/FeatureFormKey.h"
#include "formfx/FeatureLineEditor.h"
#include "formfx/FormEffectWithDialog.h"
#include "geometry/ArgbImage.h"
#include "geometry/GLTexture.h"

#include <vector>

class CEffectKeyTrack;

// The settings every Feature Form shares: which set the mouse edits (0 the feature lines, 1 the
// form lines) and the edit state of both sets.
int GetFeatureFormActiveSet();
void SetFeatureFormActiveSet(int set);
int GetFeatureFormEditState();
void SetFeatureFormEditState(int state);

// Whether the form-effect edit tool is the scene's current tool; the tools install the answer.
void SetFormEditToolQuery(int (*query)());

class CFeatureForm : public CFormEffectWithDialog<CFormEffect, CFeatureFormDlg> {
public:
    CFeatureForm();
    ~CFeatureForm() override;

    std::string GetName() const override { return "Feature Form"; }
    int GetCategory() const override { return 1; }
    void SetRect(const RECT& rect) override;
    void SetTransform(const CObjectTransform& transform) override;
    int TrackPreview(UINT flags, CWnd* canvas, int x, int y) override;
    int OnSetCursor(CWnd* canvas, const POINT& pt) override;
    void DrawEditOverlay() override;
    void Draw(int alpha) override;
    void Serialize(CArchive& ar) override;
    CEffectParams& GetParams() override { return m_form; }
    std::unique_ptr<CMesh> CreateMesh() override;

    void SetActiveLineSet(int set) { SetFeatureFormActiveSet(set); }
    std::unique_ptr<CFeatureFormKey> CreateKey() const { return std::make_unique<CFeatureFormKey>(); }

    CFeatureLineEditor& FeatureLines() { return m_feature; }
    CFeatureFormKey& FormLines() { return m_form; }
    CFeatureLineEditor& ActiveSet() { return GetFeatureFormActiveSet() ? static_cast<CFeatureLineEditor&>(m_form) : m_feature; }
    CLinePointRefArray& Selection() { return m_selection; }
    int32_t GetMaskEdge() const { return m_maskEdge; }
    void SetMaskEdge(int32_t edge) { m_maskEdge = edge; }
    const CArgbImage& GetMaskImage() const { return m_maskImage; }
    int GetMaskTextureName() const { return m_maskTexture.GetName(); }
    // The form lines and every key value of the current object's form-effect track.
    std::vector<CFeatureLineEditor*> KeySets();

    // Operations of the settings dialog.
    void DeleteSelectedEverywhere();
    void ResetDeform() { m_form.Assign(m_feature); }
    void ResetSelectedPoints();
    void RebuildMask();
    CFeatureLineListener& GetListener() { return m_listener; }

private:
    class Listener : public CFeatureLineListener {
    public:
        explicit Listener(CFeatureForm& owner) : m_owner(owner) {}
        void OnDeleteSelection() override;
        void OnPointInserted(CFeatureLineEditor& editor, const CFeatureLineHit& hit) override;
        void OnClosedChanged(CFeatureLineEditor& editor, const CFeatureLineHit& hit, int32_t closed) override;
        void OnMaskChanged(int32_t line, int32_t mask) override;
        void OnRedraw() override;
        void OnLineGrown(CFeatureLineEditor& editor) override;
        void RepaintCanvas() override;

    private:
        CFeatureForm& m_owner;
    };
    friend class Listener;

    CFeatureLineEditor& OtherSet(const CFeatureLineEditor& edited);
    // The key values of the current object's track when this effect is that object's.
    std::vector<CFeatureFormKey*> TrackKeys();
    void CompileList(int alpha);
    bool IsOffscreenNow() const;

    Listener m_listener{*this};
    CLinePointRefArray m_selection;
    CFeatureLineEditor m_feature;
    CFeatureFormKey m_form;
    CGLTexture m_maskTexture;
    CArgbImage m_maskImage;
    int32_t m_retriangulate = 1;
    std::vector<CLinePointRef> m_vertexRefs;
    int32_t m_maskContext = 0;
    int32_t m_maskEdge = -1;
    bool m_hasMask = false;
};
