/*
 * Maps type ids to factories in one static instance; registrars fill it, and Create looks an id up
 * through Find.
 */
#include "tools/SimCtrlRegistry.h"

CSimCtrlRegistry& CSimCtrlRegistry::Instance()
{
    static CSimCtrlRegistry registry;
    return registry;
}

void CSimCtrlRegistry::Register(UINT id, const std::string& name, Factory factory)
{
    m_entries[id] = Entry{factory, name};
}

std::unique_ptr<CSimCtrl> CSimCtrlRegistry::Create(UINT id) const
{
    const Entry* entry = Find(id);
    // An entry with a null factory gives null, just as an unknown id does.
    return entry && entry->factory ? entry->factory() : nullptr;
}

const CSimCtrlRegistry::Entry* CSimCtrlRegistry::Find(UINT id) const
{
    auto it = m_entries.find(id);
    return it == m_entries.end() ? nullptr : &it->second;
}
