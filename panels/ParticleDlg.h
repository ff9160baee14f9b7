#pragma once

// The Particle effect's settings page (template 1350): a tree of every registered preset with
// its emitters and their curves and tracks, the curve editor for the selected one, the swatch
// for an emitter's colour gradient, and the effect-wide values. The tree's context menu copies
// and pastes an emitter's settings and reads a preset's factory settings.

#include "formfx/EffectSettingsDlg.h"
#include "platform/ImageList.h"
#include "platform/TreeCtrl.h"

class CParticleEffect;
class CParticleEmitter;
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
    // The preset of the effect the page shows, asked for at each use: undo, redo and another
    // selected object replace the effect and its preset under the page.
    CParticlePreset* Preset() const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The first submenu of menu 393 at the screen point; the command chosen runs.
    void ShowMenu(POINT screen);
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
    // The attribute or colour track chosen in the tree, in the effect the page shows now; null
    // when none is chosen or the effect has no such emitter.
    CParticleTrack* SelectedAttribute() const;
    CColorOverLifeTrack* SelectedColor() const;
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

    enum class Chosen { kNone, kAttribute, kColor };
    // The emitter of the chosen item, when it names one, in the effect shown.
    CParticleEmitter* ChosenEmitter() const;

    CParticleAttrTree m_tree;
    // Tracks, value curves, variation curves, presets and emitters, emitters selected.
    CImageList m_images;
    // The chosen attribute or colour track is kept by its place (emitter index, list index), never
    // by address: the effect is replaced under the page (undo, redo, another object selected),
    // and the editor must then show and edit the curve that the new effect's particles use.
    Chosen m_chosen = Chosen::kNone;
    size_t m_chosenEmitter = 0;
    size_t m_chosenAttribute = 0;
};
