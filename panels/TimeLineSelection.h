#pragma once

// The timeline's selection, kept in the scene: the selected keys (a cache rebuilt from the keys'
// own marks) and the dragged duration bars, in the order they were selected. The key and
// duration commands of the timeline act on it, and it carries key frames through the clipboard
// as "KEYFAME_FMT".

#include "platform/WinTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CGraphObj;
class CKey;
class CTCItem;
class CWnd;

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
    // One record of a key-frame clipboard block.
    struct KeyRecord {
        std::int32_t rowId = 0;
        std::string caption;
        std::vector<BYTE> keyData;
    };

    // Drops every bar and key entry whose row belongs to the object.
    void RemoveObject(const CGraphObj* object);
    void Clear();
    // Drops the key entries and collects the selected keys again from the rows below the root:
    // after key sets were read back (undo) the old keys are gone.
    void Rebuild(CTCItem* root);
    // The same from the scene's root.
    void Rebuild();

    // Rebuilds, then counts the key entries.
    int GetKeyCount();
    // Clears the mark of every selected key and empties the key list.
    void ClearKeys();
    // Puts every listed row's drag part back and empties the bar list.
    void ClearBars();
    // Selects a key of the row; xOut gets the key's x. A key row also becomes the selected row.
    void AddKey(CTCItem* row, int keyIndex, int& xOut, int scale);
    // With Ctrl the row's entry is replaced and the others kept; otherwise the bar becomes the
    // only one. The row's object becomes the one selected object.
    void AddBar(UINT flags, CTCItem* row, int part, int scale);
    bool RemoveBar(CTCItem* row);
    // Moves the selected keys of the shown rows by the frames that the drag's x crossed.
    void MoveKeys(int dx, int& keyDragX, int scale);
    void GetBarObjectIndices(std::vector<int>& indices) const;
    void GetKeyObjectIndices(std::vector<int>& indices) const;

    // The key-frame clipboard. Copy puts the selected keys there under "KEYFAME_FMT"; paste puts
    // each key whose row is still shown onto the current frame, as one undo step. Paste returns
    // false, changing nothing, when the clipboard holds no block or a damaged one.
    void CopyKeyframes(CWnd* window);
    bool PasteKeyframes(CWnd* window);
    static UINT GetClipboardFormat();
    // Whether the clipboard holds key frames (for greying Paste).
    static bool HasClipboardKeyframes(CWnd* window);
    // The block's layout, checked: false for a count or length that the bytes cannot hold.
    static bool ParseKeyframeBlock(const std::vector<BYTE>& block, std::vector<KeyRecord>& records);
    // The block the selected keys make.
    std::vector<BYTE> BuildKeyframeBlock() const;
    // Pastes records already read from a block (the clipboard's or a test's).
    bool PasteKeyframeRecords(const std::vector<KeyRecord>& records);

    // The duration commands on the selected bars' objects, in selection order. They record no
    // undo: the timeline window wraps each in one step.
    void CutSelectedDurations();
    void ScaleSelectedDurations();
    void JoinSelectedDurations();
    void MakeContinuousFrames();
    // Direction 1 previous, 0 next: the current frame goes to a key of the selected key row.
    void GotoKey(int direction);

    std::vector<KeyEntry>& Keys() { return m_keys; }
    std::vector<BarEntry>& Bars() { return m_bars; }

private:
    std::vector<KeyEntry> m_keys;
    std::vector<BarEntry> m_bars;
};
