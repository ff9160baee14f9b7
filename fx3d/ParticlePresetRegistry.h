#pragma once

// The registered particle presets by key. The table is kept in the order the attribute tree
// lists it: 17 buckets by (key >> 4) mod 17, the most recently registered first in each, a key
// registered again replacing its entry in place. The one instance holds the eleven shipped
// presets, registered on first use in a fixed order (never during static initialisation, when
// the folders are not known, and never by making a preset).

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CParticlePreset;

class CParticlePresetRegistry {
public:
    using Factory = std::function<std::unique_ptr<CParticlePreset>()>;
    struct Entry {
        int key = 0;
        std::string name;
        Factory factory;
    };
    static constexpr int kBuckets = 17;

    CParticlePresetRegistry() = default;
    static CParticlePresetRegistry& Instance();

    void Register(int key, const std::string& name, Factory factory);
    const Entry* Lookup(int key) const;
    // A new preset of key, not attached; null when key is not registered.
    std::unique_ptr<CParticlePreset> Create(int key) const;
    // Every entry in the tree's order.
    std::vector<const Entry*> List() const;

private:
    std::vector<Entry> m_buckets[kBuckets];
};

// The eleven presets of the program, in their table's order.
void RegisterParticlePresets(CParticlePresetRegistry& registry);
