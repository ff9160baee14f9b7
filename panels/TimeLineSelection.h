#pragma once

// The timeline's selection, kept in the scene: the selected keys (a cache rebuilt from the keys'
// own marks) and the dragged duration bars, in the order they were selected.

#include <memory>
#include <vector>

class CGraphObj;
class CKey;
class CTCItem;

class CTimeLineSelection {
public:
    struct KeyEntry {
        CTCItem* row = nullptr;
        CKey* key = nullptr;
    };
    struct BarEntry {
        CTCItem* row = nullptr;
        int x1 = 0;
        int x2 = 0;
    };

    // Drops every bar and key entry whose row belongs to the object.
    void RemoveObject(const CGraphObj* object);
    void Clear();
    // Drops the key entries and collects the selected keys again from the rows below the root:
    // after key sets were read back (undo) the old keys are gone.
    void Rebuild(CTCItem* root);

    std::vector<KeyEntry>& Keys() { return m_keys; }
    std::vector<BarEntry>& Bars() { return m_bars; }

private:
    std::vector<KeyEntry> m_keys;
    std::vector<BarEntry> m_bars;
};
