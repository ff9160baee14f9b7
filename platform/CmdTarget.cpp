/*
 * Finds the handler for a message or command by walking the message maps from an object's own
 * class to its bases, so that the most derived match wins. The virtual GetMessageMap gives the
 * starting map. A table ends at an entry with a null handler, and the chain ends at a map with no
 * base, such as this class's empty one.
 */
#include "platform/CmdTarget.h"

const CRuntimeClass CCmdTarget::classCCmdTarget = {"CCmdTarget", nullptr, nullptr};

namespace {

bool Matches(const AFX_MSGMAP_ENTRY& e, UINT message)
{
    // An entry whose registered number is still 0 matches nothing, not even message 0.
    if (e.pRegistered) return *e.pRegistered != 0 && *e.pRegistered == message;
    return e.nMessage == message;
}

} // namespace

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
    static const AFX_MSGMAP map = {nullptr, entries};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message) const
{
    // These entries match by code and id too, so they are left to FindCommandEntry.
    if (message == WM_COMMAND || message == WM_NOTIFY) return nullptr;
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e && e->pfn; ++e)
            if (Matches(*e, message)) return e;
    return nullptr;
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindCommandEntry(UINT message, UINT code, UINT id) const
{
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e && e->pfn; ++e)
            if (e->nMessage == message && !e->pRegistered && e->nCode == code && id >= e->nID && id <= e->nLastID)
                return e;
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    // CN_UPDATE_COMMAND_UI comes in as -1, and the cast gives back 0xFFFFFFFF.
    const AFX_MSGMAP_ENTRY* entry = FindCommandEntry(WM_COMMAND, static_cast<UINT>(nCode), nID);
    if (!entry) return FALSE;
    // Asked only whether a handler exists (menus gray commands nobody handles).
    if (pHandlerInfo) return TRUE;
    const LRESULT r = entry->pfn(this, nID, reinterpret_cast<LPARAM>(pExtra));
    // A handler that returns 0 leaves the command unhandled for the caller.
    return r != 0 ? TRUE : FALSE;
}
