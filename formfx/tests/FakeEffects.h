#pragma once

// Stand-in effects that only carry an id and a name, for the registry and link tests.

#include "formfx/EffectRegistry.h"
#include "formfx/EffectSettingsDlg.h"
#include "formfx/FormEffect.h"
#include "formfx/PassThroughParams.h"
#include "formfx/ScalarEffectParams.h"
#include "imagefx/ImageEffect.h"
#include "imagefx/ImageEffectDlg.h"

class CFakeFormEffect : public CFormEffect {
public:
    explicit CFakeFormEffect(int id = 0, std::string name = "fake") : m_id(id), m_name(std::move(name)) {}
    int32_t GetType() const override { return m_id; }
    std::string GetName() const override { return m_name; }
    void Draw(int) override {}
    void Serialize(CArchive&) override {}
    CEffectParams& GetParams() override { return m_params; }
    std::unique_ptr<CEffectSettingsDlg> CreateSettingsDialog(CWnd*) override { return nullptr; }
    std::unique_ptr<CMesh> CreateMesh() override { return nullptr; }

private:
    int m_id;
    std::string m_name;
    CPassThroughParams m_params;
};

class CFakeImageEffect : public CImageEffect {
public:
    explicit CFakeImageEffect(int id = 0) : CImageEffect(id) {}
    std::string GetName() const override { return "fake"; }
    std::unique_ptr<CImageEffectDlg> CreateSettingsDialog(CWnd*) override { return nullptr; }
    void Serialize(CArchive&) override {}
    BOOL Prepare(const DWORD*, const SIZE&, int) override { return TRUE; }
    void Process(const DWORD*, const SIZE&, DWORD*, const SIZE&) override {}
    CEffectParams& GetParams() override { return m_params; }

private:
    CPassThroughParams m_params;
};

// A registry of its own, so that fakes never replace the process's real entries.
template <class Effect>
class CTestRegistry : public CEffectRegistry<Effect> {};

// Registers an entry for the life of a test and puts back what was there before (an id that
// was free stays registered: registries have no removal).
template <class Registry>
class CScopedRegistration {
public:
    using Info = typename Registry::Info;
    CScopedRegistration(Registry& registry, int id, const Info& info) : m_registry(registry), m_id(id)
    {
        if (const Info* old = registry.Lookup(id)) m_saved = std::make_unique<Info>(*old);
        registry.Register(id, info.name, info.create, info.createParams, info.category);
    }
    ~CScopedRegistration()
    {
        if (m_saved) m_registry.Register(m_id, m_saved->name, m_saved->create, m_saved->createParams, m_saved->category);
    }

private:
    Registry& m_registry;
    int m_id;
    std::unique_ptr<Info> m_saved;
};
