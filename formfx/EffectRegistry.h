#pragma once

// What the form-effect and the image-effect registries share: a map from the stable type id to
// the effect's entry. Effects register themselves during static initialisation; afterwards the
// map is only read, on the user-interface thread and while frames render.

#include "formfx/EffectInfo.h"

#include <map>
#include <vector>

// One line of the effect menus and of the effect page's list: the i-th registered effect in
// ascending signed id, whose command is the registry's first command id + i.
template <class Effect>
struct CEffectListEntry {
    int id = 0;
    int commandId = 0;
    const CEffectInfo<Effect>* info = nullptr;
};

template <class Effect>
class CEffectRegistry {
public:
    using Info = CEffectInfo<Effect>;
    using Entry = CEffectListEntry<Effect>;

    // Stores the entry under id; a later registration of the same id replaces it.
    void Register(int id, const std::string& name, typename Info::CreateFunction create,
                  typename Info::CreateParamsFunction createParams, int category)
    {
        Info& info = m_entries[id];
        info.create = create;
        info.createParams = createParams;
        info.name = name;
        info.category = category;
    }

    // The entry of id, or null when id is not registered.
    const Info* Lookup(int id) const
    {
        const auto found = m_entries.find(id);
        return found == m_entries.end() ? nullptr : &found->second;
    }

    // A new effect of id with its defaults; null when id is not registered.
    std::unique_ptr<Effect> CreateEffect(int id) const
    {
        const Info* info = Lookup(id);
        return info && info->create ? info->create() : nullptr;
    }

    // The effect of id, or the pass-through effect (-1) when id is not registered: what every
    // loader of a stored id does.
    std::unique_ptr<Effect> CreateEffectOrNone(int id) const
    {
        std::unique_ptr<Effect> effect = CreateEffect(id);
        return effect ? std::move(effect) : CreateEffect(-1);
    }

    // New default values of id; null when id is not registered.
    std::unique_ptr<CEffectParams> CreateParams(int id) const
    {
        const Info* info = Lookup(id);
        return info && info->createParams ? info->createParams() : nullptr;
    }

    int GetCount() const { return static_cast<int>(m_entries.size()); }

    // The registered effects in ascending signed id, position i carrying the command id
    // GetFirstCommandId() + i. Menus, the effect page and the tests all list through here.
    std::vector<Entry> List() const
    {
        std::vector<Entry> list;
        list.reserve(m_entries.size());
        int command = m_firstCommandId;
        for (const auto& [id, info] : m_entries) list.push_back(Entry{id, command++, &info});
        return list;
    }

    // The command id of the first menu item; the main frame sets it when it builds its menus.
    int GetFirstCommandId() const { return m_firstCommandId; }
    void SetFirstCommandId(int id) { m_firstCommandId = id; }

protected:
    CEffectRegistry() = default;

private:
    std::map<int, Info> m_entries; // ordered by signed id, the listing order
    int m_firstCommandId = 0;
};
