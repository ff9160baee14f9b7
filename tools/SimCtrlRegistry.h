#pragma once

// The process-wide table of simulated control types, filled by one static registrar in each
// type's source before the program starts. Files name a control's type by its id.

#include "tools/SimCtrl.h"

#include <map>
#include <memory>
#include <string>

class CSimCtrlRegistry {
public:
    using Factory = std::unique_ptr<CSimCtrl> (*)();
    struct Entry {
        Factory factory = nullptr;
        std::string name;
    };

    // Made on first use, so that registrars may run in any order.
    static CSimCtrlRegistry& Instance();

    // A later registration of an id replaces the entry it had.
    void Register(UINT id, const std::string& name, Factory factory);
    // A new control of the id's type with its defaults; null for an id nobody registered.
    std::unique_ptr<CSimCtrl> Create(UINT id) const;
    const Entry* Find(UINT id) const;
    const std::map<UINT, Entry>& Entries() const { return m_entries; }

private:
    CSimCtrlRegistry() = default;
    std::map<UINT, Entry> m_entries;
};

// A type's static registrar: registers the type under the id and name of a default instance.
template <class T> struct CSimCtrlRegistrar {
    CSimCtrlRegistrar()
    {
        T prototype;
        CSimCtrlRegistry::Instance().Register(static_cast<UINT>(prototype.GetTypeId()), prototype.GetTypeName(),
                                              [] () -> std::unique_ptr<CSimCtrl> { return std::make_unique<T>(); });
    }
};
