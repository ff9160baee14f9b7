#pragma once

// "Water wobble" (id 3): the object's picture ripples through its lattice, drawn as a Bezier
// patch mesh. The base of the water family ("Water wave", "Circle water wave", Flag): one key
// value (CWaveParams), one settings page, one stored record and three lights.

#include "formfx/FormEffectWithDialog.h"
#include "formfx/Light.h"
#include "formfx/MeshFormEffect.h"
#include "formfx/WaveDlg.h"
#include "formfx/WaveParams.h"

// The lattice effects with a settings page of the water family.
using CMeshFormEffectWithDialog = CFormEffectWithDialog<CMeshFormEffect, CWaveDlg>;

// Minimum and maximum of the Strength, Frequency and Velocity sliders.
struct CWaveSliderRanges {
    float strength[2] = {0.0f, 0.0f};
    float frequency[2] = {0.0f, 0.0f};
    float velocity[2] = {0.0f, 0.0f};
};

// Files of build 38 on carry the lights.
constexpr int kWaterLightsBuild = 38;

class CWaterWobbleForm : public CMeshFormEffectWithDialog {
public:
    CWaterWobbleForm();

    std::string GetName() const override { return "Water wobble"; }
    int GetCategory() const override { return 1; }
    int HasStayOnly() const override { return 1; }
    // Carries the lattice onto the new rectangle.
    void SetRect(const RECT& rect) override { CarryGridToRect(rect); }
    // One preview tick moves the wave one unit on.
    void Step() override { m_wave.Key().progress += 1.0f; }
    void Serialize(CArchive& ar) override;
    CEffectParams& GetParams() override { return m_wave; }
    // The patch mesh of the displaced lattice; the stored lattice stays at rest.
    std::unique_ptr<CMesh> CreateMesh() override;
    void OnGridChanged() override {}

    virtual void GetSliderRanges(CWaveSliderRanges& ranges) const;
    // Displaces the lattice points in place by the wave of the current values.
    virtual void Deform();

    CWaveParams& Wave() { return m_wave; }
    CLight* GetLights() { return m_lights; }
    int32_t GetLighting() const { return m_lighting; }
    void SetLighting(int32_t on) { m_lighting = on; }
    int32_t GetHideLightControls() const { return m_hideLightControls; }

protected:
    explicit CWaterWobbleForm(int32_t typeId);

    CWaveParams m_wave;
    // Stored and loaded with the effect; the drawing does not use them.
    float m_stored1 = 68.0f;
    float m_stored2 = 159.0f;
    uint32_t m_storedColour = 0xFFC0C0C0u;
    CLight m_lights[3];
    int32_t m_lighting = 1;
    int32_t m_hideLightControls = 1;
};
