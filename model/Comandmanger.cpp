#include "model/Comandmanger.h"

#include "model/Comand.h"
#include "platform/Archive.h"
#include "platform/MemFile.h"

#include <memory>

namespace {
std::unique_ptr<CComandmanger> g_manager;
}

int CComandmanger::Push(CComand* command, int keepRedo)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        command->Serialize(ar);
    }
    m_undo.push_back(file.Detach());
    if (!keepRedo) m_redo.clear();
    return 1;
}

void CComandmanger::Clear()
{
    m_undo.clear();
    m_redo.clear();
}

CComandmanger& GetComandManager()
{
    if (!g_manager) g_manager = std::make_unique<CComandmanger>();
    return *g_manager;
}

void DeleteComandManager() { g_manager.reset(); }
