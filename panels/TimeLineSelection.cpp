/*
 * Runs the commands of the timeline on two lists of plain pointers. The key list is derived: the
 * marks on the keys decide, and Rebuild collects it again after edits that may replace keys. The
 * bar list has no such source, so its entries and their order come from AddBar and RemoveBar
 * alone. Key frames travel as a byte block: BuildKeyframeBlock writes it, ParseKeyframeBlock
 * splits it into records, and PasteKeyframeRecords checks these against the shown rows before it
 * changes a track. The duration commands walk the bars in order, each working straight on the
 * objects' ranges and keys.
 */
#include "panels/TimeLineSelection.h"

#include "model/FrameList.h"
#include "model/GraphObj.h"
#include "model/KeySetsComand.h"
#include "model/KeyTrack.h"
#include "model/Scene.h"
#include "panels/TCItem.h"
#include "panels/TimeScale.h"
#include "platform/Archive.h"
#include "platform/Clipboard.h"
#include "platform/Exceptions.h"
#include "platform/MemFile.h"
#include "platform/Wnd.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace {

void InvalidateFrames(const CGraphObj* object)
{
    if (CFrameList* frames = GetScene().GetFrameList()) frames->InvalidateObjectFrames(object);
}

// The object becomes the one selected object, with its edit handles armed, unless it already is
// the current one.
void MakeCurrentObject(CGraphObj* object)
{
    CScene& scene = GetScene();
    if (!object || scene.GetCurrentObject() == object) return;
    scene.SelectNone();
    object->SetSelected(1);
    scene.UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
}

// The smallest key record: an id, an empty caption and a zero length.
constexpr std::uint64_t kMinRecordBytes = 4 + 1 + 4;

}  // namespace

// Takes out list entries only. The keys keep their marks, so a later Rebuild finds them again
// while their rows still hang below the root.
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

// A null root leaves the key list empty. The bars are not touched.
void CTimeLineSelection::Rebuild(CTCItem* root)
{
    m_keys.clear();
    if (root) root->CollectSelectedKeys(m_keys);
}

void CTimeLineSelection::Rebuild()
{
    Rebuild(GetScene().GetTimeLineRoot());
}

int CTimeLineSelection::GetKeyCount()
{
    Rebuild();
    return static_cast<int>(m_keys.size());
}

void CTimeLineSelection::ClearKeys()
{
    // Collecting first finds keys marked since the last rebuild and drops pointers to keys that
    // are gone, which the loop would otherwise write through.
    Rebuild();
    for (KeyEntry& e : m_keys) e.key->selected = 0;
    m_keys.clear();
    GetScene().SetModifiedFlag(1);
}

void CTimeLineSelection::ClearBars()
{
    // 3 lies outside the parts 0 to 2 that AddBar tells apart, so the row counts as having no part
    // held.
    for (BarEntry& e : m_bars)
        if (e.row) e.row->dragPart = 3;
    m_bars.clear();
}

void CTimeLineSelection::AddKey(CTCItem* row, int keyIndex, int& xOut, int scale)
{
    if (!row || !row->track) return;
    CKey* key = row->track->GetKey(keyIndex);
    if (!key) return;
    // The mark has to be set before Rebuild below, which lists marked keys only. Marks on other
    // keys are not cleared by this method itself.
    key->selected = 1;
    xOut = FrameToX(key->GetFrame(), scale);
    GetScene().ClearTimeLineSelection();
    row->selected = 1;
    Rebuild();
    GetScene().SetModifiedFlag(1);
}

// Erasing keeps the order of the remaining bars, on which JoinSelectedDurations and
// MakeContinuousFrames depend. The row's drag part stays as it was.
bool CTimeLineSelection::RemoveBar(CTCItem* row)
{
    auto it = std::find_if(m_bars.begin(), m_bars.end(), [row](const BarEntry& e) { return e.row == row; });
    if (it == m_bars.end()) return false;
    m_bars.erase(it);
    return true;
}

void CTimeLineSelection::AddBar(UINT flags, CTCItem* row, int part, int scale)
{
    if (!row || !row->object) return;
    // With Ctrl, a row that is already listed loses its old entry and goes to the end of the
    // order. ClearBars resets drag parts, so this must come before the row's new part is stored.
    if (flags & MK_CONTROL) RemoveBar(row);
    else ClearBars();
    CGraphObj* object = row->object;
    BarEntry e{row, 0, 0};
    // Part 0 records the x of the start, part 2 that of the end, both in x1. Part 1 needs both
    // edges and is the one case that fills x2.
    if (part == 0 || part == 1) e.x1 = FrameToX(object->GetStartFrame(), scale);
    if (part == 1) e.x2 = FrameToX(object->GetEndFrame(), scale);
    if (part == 2) e.x1 = FrameToX(object->GetEndFrame(), scale);
    m_bars.push_back(e);
    row->dragPart = part;
    MakeCurrentObject(object);
}

void CTimeLineSelection::MoveKeys(int dx, int& keyDragX, int scale)
{
    CScene& scene = GetScene();
    CTCItem* root = scene.GetTimeLineRoot();
    // The frames come from the running x, not from dx, so small movements add up. If x 104 and 107
    // both give frame 10 and 111 gives 11, the first step moves nothing and the second moves one
    // frame.
    const int f0 = XToFrame(keyDragX, scale);
    keyDragX += dx;
    const int f1 = XToFrame(keyDragX, scale);
    int delta = f1 - f0;
    Rebuild();
    if (delta != 0 && root) {
        // The selected keys of each shown row move as one group: taken out, shifted and put back,
        // so a selected neighbour is never replaced and no key is lost.
        std::vector<CTCItem*> rows;
        int earliest = 0;
        bool any = false;
        for (const KeyEntry& e : m_keys) {
            CTCItem* row = root->FindRowOfKey(e.key);
            if (!row) continue;
            // Each row is listed once, because RemoveSelectedKeys takes all its selected keys
            // together. A second entry would take the same keys out again and shift them twice.
            if (std::find(rows.begin(), rows.end(), row) == rows.end()) rows.push_back(row);
            // The flag lets the first key set the minimum. Compared with the initial 0, a group
            // starting at frame 8 would seem to start at 0.
            earliest = any ? std::min(earliest, e.key->GetFrame()) : e.key->GetFrame();
            any = true;
        }
        // The group stops as a whole when its earliest key reaches frame 0.
        if (any && earliest + delta < 0) {
            // With the earliest key at 3 and a delta of -5, the group moves by -3. From f0 = 10
            // the drag x is then set back to frame 7, so the next movement is measured from where
            // the keys stopped.
            delta = -earliest;
            // The loop steps right until the x really converts back to the wanted frame, in case
            // FrameToX lands just short of it.
            int x = FrameToX(f0 + delta, scale);
            while (XToFrame(x, scale) < f0 + delta) ++x;
            keyDragX = x;
        }
        for (CTCItem* row : rows) {
            std::vector<std::unique_ptr<CKey>> moving = row->track->RemoveSelectedKeys();
            for (auto& key : moving) {
                key->Shift(delta);
                row->track->AddKey(std::move(key));
            }
        }
        Rebuild();
    }
    for (const KeyEntry& e : m_keys) {
        CGraphObj* object = e.row->GetObject();
        if (!object) continue;
        // Setting the current frame again makes the object take up its state from the shifted
        // keys.
        object->SetFrame(scene.GetCurFrame(), 0);
        InvalidateFrames(object);
    }
    scene.SetModifiedFlag(1);
}

void CTimeLineSelection::GetBarObjectIndices(std::vector<int>& indices) const
{
    indices.clear();
    for (const BarEntry& e : m_bars) indices.push_back(GetScene().IndexOfObject(e.row->object));
}

// Gives one index per key entry, so an object with three selected keys is listed three times.
void CTimeLineSelection::GetKeyObjectIndices(std::vector<int>& indices) const
{
    indices.clear();
    for (const KeyEntry& e : m_keys) indices.push_back(GetScene().IndexOfObject(e.row->GetObject()));
}

// ---- key frames on the clipboard --------------------------------------------------------------

UINT CTimeLineSelection::GetClipboardFormat()
{
    // Registered on the first call. Windows returns the same id for the same name, so copy and
    // paste agree, even between two running programs.
    static const UINT format = RegisterClipboardFormat("KEYFAME_FMT");
    return format;
}

// Also false when the clipboard cannot be opened, for instance while another window holds it.
bool CTimeLineSelection::HasClipboardKeyframes(CWnd* window)
{
    if (!OpenClipboard(window ? window->GetSafeHwnd() : nullptr)) return false;
    const bool has = IsClipboardFormatAvailable(GetClipboardFormat()) != FALSE;
    CloseClipboard();
    return has;
}

// The layout is a 32-bit count, then for each key the row id, the caption, a 32-bit length and
// that many bytes of key data. ParseKeyframeBlock reads the same order, so the two must change
// together.
std::vector<BYTE> CTimeLineSelection::BuildKeyframeBlock() const
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store, 4096);
        ar << static_cast<std::int32_t>(m_keys.size());
        for (const KeyEntry& e : m_keys) {
            const std::int32_t handles = e.key->handlesFlag;
            // The key is written with its track's handle setting. Its own value is put back below,
            // so copying leaves the key as it was.
            e.key->handlesFlag = e.row->track ? e.row->track->HasHandles() : 0;
            ar << e.row->id << e.row->caption;
            CMemFile measure;
            {
                // The length stands before the data, so the key is first written to a scratch file
                // just to measure it.
                CArchive m(&measure, CArchive::store, 1024);
                e.key->Serialize(m);
                // Closing flushes the archive's buffer. Without it GetLength could miss bytes
                // still waiting there.
                m.Close();
            }
            ar << static_cast<std::int32_t>(measure.GetLength());
            e.key->Serialize(ar);
            e.key->handlesFlag = handles;
        }
        // The buffer must reach the file, and the archive must be finished with it, before Detach
        // hands the bytes over.
        ar.Close();
    }
    return file.Detach();
}

void CTimeLineSelection::CopyKeyframes(CWnd* window)
{
    // An empty selection leaves the clipboard's present contents alone. The list is used as it
    // stands, without a rebuild.
    if (m_keys.empty()) return;
    std::vector<BYTE> block = BuildKeyframeBlock();
    if (!OpenClipboard(window ? window->GetSafeHwnd() : nullptr)) return;
    SetClipboardBytes(GetClipboardFormat(), block);
    CloseClipboard();
}

bool CTimeLineSelection::ParseKeyframeBlock(const std::vector<BYTE>& block, std::vector<KeyRecord>& records)
{
    records.clear();
    try {
        CMemFile file(block.data(), block.size());
        CArchive ar(&file, CArchive::load, 4096);
        std::int32_t count = 0;
        ar >> count;
        // Checked before memory is reserved. A record takes at least 9 bytes, so 20 remaining
        // bytes allow 20 / 9 = 2 records, and a count of 3 is refused.
        if (count < 0 || static_cast<std::uint64_t>(count) > ar.BytesLeft() / kMinRecordBytes) return false;
        std::vector<KeyRecord> read;
        read.reserve(static_cast<std::size_t>(count));
        for (std::int32_t i = 0; i < count; ++i) {
            KeyRecord r;
            std::int32_t length = 0;
            ar >> r.rowId >> r.caption >> length;
            if (length < 0 || static_cast<std::uint64_t>(length) > ar.BytesLeft()) return false;
            r.keyData.resize(static_cast<std::size_t>(length));
            if (length) ar.Read(r.keyData.data(), static_cast<UINT>(length));
            read.push_back(std::move(r));
        }
        // The records are handed over only once all have been read, so the caller gets either the
        // full list or an empty one. A block that ends early throws and comes out as false.
        records = std::move(read);
        return true;
    } catch (const CException&) {
        records.clear();
        return false;
    }
}

namespace {

// Reads a key record into the key; false unless it fills exactly its stated length.
bool ReadKeyExactly(CKey& key, const std::vector<BYTE>& data)
{
    try {
        CMemFile file(data.data(), data.size());
        CArchive ar(&file, CArchive::load, 1024);
        key.Serialize(ar);
        return ar.BytesLeft() == 0;
    } catch (const CException&) {
        return false;
    }
}

}  // namespace

bool CTimeLineSelection::PasteKeyframeRecords(const std::vector<KeyRecord>& records)
{
    CScene& scene = GetScene();
    CTCItem* root = scene.GetTimeLineRoot();
    if (!root) return false;
    // Pass 1: the rows that are still shown, and every key record of theirs checked before
    // anything changes, so a damaged block pastes nothing.
    std::vector<CTCItem*> rows(records.size(), nullptr);
    std::vector<int> indices;
    for (std::size_t i = 0; i < records.size(); ++i) {
        CTCItem* row = root->FindRow(records[i].rowId, records[i].caption);
        if (!row || !row->track) continue;
        // The trial key never enters the track. It gets the same handle setting as the real key in
        // the second pass, so both reads run under the same conditions.
        std::unique_ptr<CKey> trial = row->track->CreateKey();
        trial->handlesFlag = row->track->HasHandles();
        if (!ReadKeyExactly(*trial, records[i].keyData)) return false;
        rows[i] = row;
        indices.push_back(scene.IndexOfObject(row->GetObject()));
    }
    // Nothing has been changed yet, so returning here leaves no undo step behind.
    if (indices.empty()) return false;
    // This command and the one with 1 at the end enclose the whole change. It must be built before
    // the first NewKey, or the old state would be lost.
    CKeySetsComand before(indices, 0);
    const int frame = scene.GetCurFrame();
    bool first = true;
    for (std::size_t i = 0; i < records.size(); ++i) {
        CTCItem* row = rows[i];
        if (!row) continue;
        CKey* key = row->track->NewKey(frame);
        // Reading the record can replace the key's frame with the one it was copied from, so the
        // target is kept here. With the target at 12 and a record from frame 30, the shift is 12 -
        // 30 = -18, back to 12.
        const int f0 = key->GetFrame();
        key->handlesFlag = row->track->HasHandles();
        ReadKeyExactly(*key, records[i].keyData);
        // The subtraction is done in 64 bits because a record may hold an extreme frame whose
        // difference does not fit an int.
        key->Shift(std::int64_t{f0} - key->GetFrame());
        CGraphObj* object = row->GetObject();
        if (object) object->SetFrame(frame, 0);
        // The old selection is cleared once, before the first pasted key is marked. Clearing on
        // every turn would unmark the keys pasted just before.
        if (first) {
            ClearKeys();
            first = false;
        }
        key->selected = 1;
        if (object) InvalidateFrames(object);
    }
    // Keys pasted onto one frame of one track replace each other: collect the survivors.
    Rebuild();
    CKeySetsComand after(indices, 1);
    return true;
}

bool CTimeLineSelection::PasteKeyframes(CWnd* window)
{
    if (!OpenClipboard(window ? window->GetSafeHwnd() : nullptr)) return false;
    std::vector<BYTE> block;
    const bool have = GetClipboardBytes(GetClipboardFormat(), block);
    // The bytes are already in the block, so the clipboard is released before the slower parsing
    // and pasting.
    CloseClipboard();
    std::vector<KeyRecord> records;
    if (!have || !ParseKeyframeBlock(block, records)) return false;
    return PasteKeyframeRecords(records);
}

// ---- durations ---------------------------------------------------------------------------------

void CTimeLineSelection::CutSelectedDurations()
{
    CScene& scene = GetScene();
    int first = 0, count = 1;
    scene.GetFrameRange(first, count);
    for (BarEntry& e : m_bars) {
        CGraphObj* o = e.row->object;
        // The start stays and the end becomes the scene's frame count. Keys are not moved.
        o->SetFrameRange(o->GetStartFrame(), count);
        InvalidateFrames(o);
    }
    scene.SetModifiedFlag(1);
}

void CTimeLineSelection::ScaleSelectedDurations()
{
    CScene& scene = GetScene();
    int first = 0, count = 1;
    scene.GetFrameRange(first, count);
    for (BarEntry& e : m_bars) {
        CGraphObj* o = e.row->object;
        // An end of 0 would divide by zero, so such a bar keeps its range and keys.
        if (o->GetEndFrame() > 0) {
            // With 100 frames and an end at 50 the factor is 2. The casts matter: in whole numbers
            // 50 / 100 would give 0.
            o->GetKeySet().ScaleKeys(static_cast<float>(count) / static_cast<float>(o->GetEndFrame()));
            o->SetFrameRange(o->GetStartFrame(), count);
        }
        InvalidateFrames(o);
    }
    scene.SetModifiedFlag(1);
}

// The first bar stays and each later one is moved to the end of the one before, keeping its
// length. If the first ends at 20, a bar from 5 to 15 moves by 15 to 20 to 30, and the next starts
// at 30.
void CTimeLineSelection::JoinSelectedDurations()
{
    if (m_bars.empty()) return;
    int a = m_bars.front().row->object->GetEndFrame();
    for (std::size_t i = 1; i < m_bars.size(); ++i) {
        CGraphObj* o = m_bars[i].row->object;
        // Invalidated before and after the move, so both the frames it leaves and those it enters
        // are refreshed.
        InvalidateFrames(o);
        const int d = a - o->GetStartFrame();
        o->GetKeySet().ShiftKeys(d);
        o->SetFrameRange(a, o->GetEndFrame() + d);
        a = o->GetEndFrame();
        InvalidateFrames(o);
    }
    GetScene().SetModifiedFlag(1);
}

// Gives each bar a length of one frame, in a row from the first bar's start: with a start of 10
// the ranges become 10 to 11, 11 to 12, 12 to 13. Keys of the later bars shift with their starts.
void CTimeLineSelection::MakeContinuousFrames()
{
    if (m_bars.empty()) return;
    // Done while the old ranges still hold, since the frames the bars give up need refreshing too.
    for (BarEntry& e : m_bars) InvalidateFrames(e.row->object);
    CGraphObj* head = m_bars.front().row->object;
    head->SetFrameRange(head->GetStartFrame(), head->GetStartFrame() + 1);
    InvalidateFrames(head);
    int a = head->GetEndFrame();
    for (std::size_t i = 1; i < m_bars.size(); ++i) {
        CGraphObj* o = m_bars[i].row->object;
        o->GetKeySet().ShiftKeys(a - o->GetStartFrame());
        o->SetFrameRange(a, a + 1);
        a = a + 1;
        InvalidateFrames(o);
    }
    GetScene().SetModifiedFlag(1);
}

void CTimeLineSelection::GotoKey(int direction)
{
    CScene& scene = GetScene();
    CTCItem* row = scene.FindSelectedTimeLineRow();
    // The check for an empty track also keeps the upper bound of the clamp below from becoming -1.
    if (!row || !row->track || row->track->GetKeyCount() == 0) return;
    CKeyTrack* track = row->track;
    const int c = scene.GetCurFrame();
    int nearest = 0;
    for (int i = 1; i < track->GetKeyCount(); ++i)
        if (std::abs(track->GetKey(i)->GetFrame() - c) < std::abs(track->GetKey(nearest)->GetFrame() - c)) nearest = i;
    // Steps from the nearest key only if it is not already on the wanted side, which relies on
    // keys being in frame order. With keys at 10, 20 and 30 and the current frame at 22, previous
    // gives 20 and next gives 30; at 20 they give 10 and 30.
    int index = nearest;
    const int f = track->GetKey(nearest)->GetFrame();
    if (direction == 1 && f >= c) --index;
    if (direction == 0 && c >= f) ++index;
    // At the first or last key there is nothing further to step to, so the current frame goes to
    // that key.
    index = std::clamp(index, 0, track->GetKeyCount() - 1);
    scene.SetCurrentFrame(track->GetKey(index)->GetFrame(), 1);
}
