#pragma once

// "Ripple" (id 3003): the object under rain-disturbed water. Drops fall at random places and
// times into an integer height field that spreads as a damped wave; each draw refracts and
// shades the pixels by the field's slope and advances the simulation one step, so the motion
// follows the number of draws and not the key-framed Degree (kept, stored and shown only). The
// effect owns its generator, seeded with 1 and never reseeded.

#include "imagefx/PixelEffect.h"
#include "platform/RandomGenerator.h"

#include <vector>

// The build from which the records carry Number, Speed, Radius, Weight and Density behind the key:
// the undo and copy records keep them, and a Ripple read from a project file has the defaults.
constexpr int kRippleSettingsBuild = 67;

class CRippleEffect : public CScalarPixelEffect {
public:
    static constexpr int32_t kTypeId = 3003;
    static constexpr int kTemplateId = 1420;

    struct Drop {
        int32_t x, y, radius, strength;
        std::uint32_t time;
    };

    CRippleEffect() : CScalarPixelEffect(kTypeId, kTemplateId) {}

    std::string GetName() const override { return "Ripple"; }
    std::unique_ptr<CImageEffectDlg> CreateSettingsDialog(CWnd* parent) override;
    // The key, then Number, Speed, Radius, Weight and Density (read from kRippleSettingsBuild on).
    void Serialize(CArchive& ar) override;
    BOOL Prepare(const DWORD* source, const SIZE& size, int reserved) override;
    void Process(const DWORD* source, const SIZE& sourceSize, DWORD* destination, const SIZE& destinationSize) override;
    void Step() override { StepDegree(100.0f, 0.0f); }
    std::vector<CSliderField> GetSliderFields() override;

    // The simulation starts again at the next draw.
    void SetDirty() { m_dirty = true; }
    std::uint32_t FrameCount() const { return m_frame; }
    const std::vector<Drop>& Drops() const { return m_drops; }
    // The first height field (the one pixels are refracted through).
    const std::vector<int32_t>& Heights() const { return m_fields[0]; }

    int32_t number = 5;
    int32_t speed = 5;
    int32_t radius = 3;
    int32_t weight = 70;
    int32_t density = 5;

    static std::unique_ptr<CEffectParams> CreateDefaultParams();

private:
    void AddDrop(std::vector<int32_t>& field, const Drop& drop) const;
    void Reschedule(Drop& drop);
    void Refract(const DWORD* source, DWORD* destination) const;
    void Propagate();

    CRandomGenerator m_random{1};
    bool m_dirty = true;
    int m_width = 0, m_height = 0;
    int m_density = 5, m_speed = 5;
    std::uint32_t m_time = 0;
    std::uint32_t m_frame = 0;
    int m_selector = 0;
    std::vector<int32_t> m_fields[2];
    std::vector<Drop> m_drops;
};
