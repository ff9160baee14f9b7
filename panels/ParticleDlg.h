#pragma once

// The Particle effect's settings page (template 1350): a tree of every registered preset with
// its emitters and their curves and tracks, the curve editor for the selected one, the swatch
// for an emitter's colour gradient, and the effect-wide values. The tree's context menu copies
// and pastes an emitter's settings and reads a preset's factory settings.

#include "formfx/EffectSettingsDlg.h"
#include "platform/ImageList.h"
#include "platform/TreeCtrl.h"

class CParticleEffect;
class CParticlePreset;
class CParticleTrack;
class CColorOverLifeTrack;

// The tree's item data.
constexpr UINT_PTR kParticlePresetItem = 0x80000000u;
constexpr UINT_PTR kParticleEmitterItem = 0x40000000u;
constexpr UINT_PTR kParticleAttributeItem = 0x20000000u;
constexpr UINT_PTR kParticleColorItem = 0x10000000u;

class CParticleAttrTree : public CTreeCtrl {
public:
    enum : UINT { kMenuId = 393, kReadDefaults = 1627, kCopy = 1623, kPaste = 1624 };

    // The commands of the context menu on the preset shown; the page reloads after 1627 and 1624.
    void RunCommand(UINT command);

    CParticlePreset* preset = nullptr;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CParticleDlg : public CEffectSettingsDlg {
public:
    static constexpr int kTemplateId = 1350;
    enum : int {
        kTree = 696,
        kCurveEditor = 699,
        kGradient = 364,
        kProgress = 683,
        kShape = 702,
        kTint = 710,
        kSingle = 721,
        kAdd = 723,
        kModulate = 725,
        kOnFront = 730,
        kHideObject = 733,
    };

    CParticleDlg() : CEffectSettingsDlg(kTemplateId) {}

    void UpdateFromEffect() override;
    CParticleEffect* Effect() const;
    CParticleAttrTree& Tree() { return m_tree; }
    CParticleTrack* SelectedAttribute() const { return m_attribute; }
    CColorOverLifeTrack* SelectedColor() const { return m_color; }
    // What a change of the tree's selection does, by the item's data.
    void OnSelectItem(UINT_PTR data, HTREEITEM item);
    // The root item of a preset id; null when it is not in the tree.
    HTREEITEM FindPresetItem(int id) const;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void FillTree();
    void ShowEditors(bool curve, bool gradient);

    CParticleAttrTree m_tree;
    // Tracks, value curves, variation curves, presets and emitters, emitters selected.
    CImageList m_images;
    CParticleTrack* m_attribute = nullptr;
    CColorOverLifeTrack* m_color = nullptr;
};
