#include "panels/TimeLineSelection.h"

#include "model/KeyTrack.h"
#include "panels/TCItem.h"

#include <algorithm>

void CTimeLineSelection::RemoveObject(const CGraphObj* object)
{
    std::erase_if(m_bars, [object](const BarEntry& e) { return e.row && e.row->object == object; });
    std::erase_if(m_keys, [object](const KeyEntry& e) { return e.row && e.row->GetObject() == object; });
}

void CTimeLineSelection::Clear()
{
    m_keys.clear();
    m_bars.clear();
}

void CTimeLineSelection::Rebuild(CTCItem* root)
{
    m_keys.clear();
    if (root) root->CollectSelectedKeys(m_keys);
}
