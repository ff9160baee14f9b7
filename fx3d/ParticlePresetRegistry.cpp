/*
 * Maps preset keys to factories and fills the shared table with the shipped presets. Looking up a
 * key yields its entry, whose factory makes a fresh preset on each call to Create. Entries live in
 * vectors, so a pointer from Lookup or List may go stale once Register adds a key to the same
 * bucket.
 */
#include "fx3d/ParticlePresetRegistry.h"

#include "fx3d/ParticlePreset.h"

#include <algorithm>

CParticlePresetRegistry& CParticlePresetRegistry::Instance()
{
    static CParticlePresetRegistry* registry = [] {
        // Never deleted, so it stays usable during static destruction. The presets are registered
        // through the pointer, because calling Instance here would re-enter its own
        // initialisation.
        auto* r = new CParticlePresetRegistry;
        RegisterParticlePresets(*r);
        return r;
    }();
    return *registry;
}

void CParticlePresetRegistry::Register(int key, const std::string& name, Factory factory)
{
    // Lookup must use the same formula. The unsigned cast keeps the index within 0 to 16 for
    // negative keys as well.
    std::vector<Entry>& bucket = m_buckets[static_cast<unsigned>(key >> 4) % kBuckets];
    const auto found = std::find_if(bucket.begin(), bucket.end(), [&](const Entry& e) { return e.key == key; });
    if (found != bucket.end()) {
        found->name = name;
        found->factory = std::move(factory);
        return;
    }
    bucket.insert(bucket.begin(), Entry{key, name, std::move(factory)});
}

const CParticlePresetRegistry::Entry* CParticlePresetRegistry::Lookup(int key) const
{
    const std::vector<Entry>& bucket = m_buckets[static_cast<unsigned>(key >> 4) % kBuckets];
    for (const Entry& e : bucket)
        if (e.key == key) return &e;
    return nullptr;
}

std::unique_ptr<CParticlePreset> CParticlePresetRegistry::Create(int key) const
{
    const Entry* e = Lookup(key);
    return e && e->factory ? e->factory() : nullptr;
}

std::vector<const CParticlePresetRegistry::Entry*> CParticlePresetRegistry::List() const
{
    // For the shipped presets the order is 10, 2, 1, 0, 30, 20, 40, 60, 50, 70, 80: keys 0 to 10
    // share bucket 0, 20 and 30 share bucket 1, 50 and 60 share bucket 3.
    std::vector<const Entry*> list;
    for (const std::vector<Entry>& bucket : m_buckets)
        for (const Entry& e : bucket) list.push_back(&e);
    return list;
}

void RegisterParticlePresets(CParticlePresetRegistry& registry)
{
    struct Shipped {
        int id;
        const char* name;
        std::vector<std::string> textures;
    };
    // The name also forms the settings file name, and each texture makes one emitter, even when
    // repeated. Changing either one cuts a preset off from settings already saved.
    const Shipped table[] = {
        {0, "simple burst", {"Blur_Star.gif"}},
        {1, "Heavy fire sparkles", {"Blur_Star.gif"}},
        {2, "super colorful", {"Blur_Star.gif"}},
        {10, "Fire work", {"basic blur gigger.gif", "Blur_Star.gif", "Blur_Star.gif", "blur spikey star.gif"}},
        {20, "Explosion", {"blurry_cloud.gif", "specks.gif", "cloud with specks.gif", "Spikey_Star.gif", "cresty.gif"}},
        {30, "simple white smokes", {"blurry_cloud.gif"}},
        {40, "shooting star", {"Spikey_Star.gif", "Spikey_Star.gif", "Spikey_Star.gif"}},
        {50, "shoot out", {"round wedge.gif"}},
        {60, "spinning", {"blur spikey star.gif"}},
        {70, "spinners", {"sinner.gif"}},
        {80, "photon", {"basic blur.gif", "basic blur.gif", "Spikey_Star.gif", "Spikey_Star.gif"}},
    };
    for (const Shipped& s : table) {
        const int id = s.id;
        const std::string name = s.name;
        const std::vector<std::string> textures = s.textures;
        // Captures copies, since the table is gone when the factory runs.
        registry.Register(id, name, [id, name, textures] { return std::make_unique<CParticlePreset>(id, name, textures); });
    }
}
