#pragma once

// The process-wide list of texture effects by name, in registration order (the order of the
// effect list in the Texture Process setup and of the indices stored nowhere but used by it).
// "NoEffect" is entry 0, added by the registry itself. Entries are only appended.

#include "imagefx/TextureEffect.h"
#include "platform/WinUser.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CTextureEffectRegistry {
public:
    using Creator = std::function<std::unique_ptr<CTextureEffect>()>;

    CTextureEffectRegistry();
    CTextureEffectRegistry(const CTextureEffectRegistry&) = delete;
    CTextureEffectRegistry& operator=(const CTextureEffectRegistry&) = delete;

    void Add(const std::string& name, Creator creator);
    // Index of the first entry of that name (compared byte for byte), or -1.
    int Find(const std::string& name) const;
    // A new effect of that name, or null when no entry has it.
    std::unique_ptr<CTextureEffect> Create(const std::string& name) const;
    // A new effect of the entry at a valid index.
    std::unique_ptr<CTextureEffect> CreateAt(int index) const;
    std::string GetName(int index) const;
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    // Empties the combo box and lists every name in registry order.
    void FillComboBox(HWND combo) const;

private:
    struct Entry {
        std::string name;
        Creator creator;
    };
    std::vector<Entry> m_entries;
};

// The one registry, made (with "NoEffect" in it) at the first call.
CTextureEffectRegistry& GetTextureEffectRegistry();
