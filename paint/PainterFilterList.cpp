/*
 * Keeps the registered filters in a list where the position of an item fixes its menu id, kFirstId
 * plus index. FillMenu hands these ids to the menu and RunCommand turns a chosen id back into the
 * command.
 */
#include "paint/PainterFilterList.h"

#include "model/GraphObj.h"
#include "model/Scene.h"
#include "platform/Menu.h"

void CPainterFilterList::Add(int kind, const std::string& name, void (*command)())
{
    m_items.push_back(PainterFilterItem{kind, name, command});
}

void CPainterFilterList::RunCommand(unsigned id) const
{
    // Without this test a smaller id would wrap round in the unsigned subtraction.
    if (id < static_cast<unsigned>(kFirstId)) return;
    const size_t index = id - static_cast<unsigned>(kFirstId);
    if (index < m_items.size() && m_items[index].command) m_items[index].command();
}

void CPainterFilterList::FillMenu(CMenu* popup) const
{
    if (!popup) return;
    CMenu* color = popup->GetSubMenu(0);
    // Each call removes one more entry and appends the filters again, so a popup should be filled
    // once.
    if (color) color->RemoveMenu(0, MF_BYPOSITION);
    for (size_t i = 0; i < m_items.size(); ++i) {
        // A reserved place (a filter not available in this build) keeps the later ids.
        if (!m_items[i].command) continue;
        // With a reserved second place, the first and third items get kFirstId and kFirstId + 2.
        const UINT id = static_cast<UINT>(kFirstId) + static_cast<UINT>(i);
        if (m_items[i].kind == 0) popup->AppendMenu(MF_STRING, id, m_items[i].name);
        else if (m_items[i].kind == 1 && color) color->AppendMenu(MF_STRING, id, m_items[i].name);
    }
}

CPainterFilterList& GetPainterFilterList()
{
    // Registrars run during static initialisation, in any order: made on first use.
    static CPainterFilterList list;
    return list;
}

CGraphObj* GetSelectedPainter()
{
    CScene* scene = FindScene();
    CGraphObj* current = scene ? scene->GetCurrentObject() : nullptr;
    return current && current->GetTypeName() == "Painter" ? current : nullptr;
}
