#include "model/Comandmanger.h"

#include "geometry/FileVersion.h"
#include "model/Comand.h"
#include "model/FrameInfosComand.h"
#include "model/FrameList.h"
#include "model/ModifyObjectComand.h"
#include "model/ObjectReadScope.h"
#include "model/ProjectSetComand.h"
#include "model/Scene.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"
#include "platform/MemFile.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"
#include "platform/Wnd.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CComandmanger, CCmdTarget)

namespace {

std::unique_ptr<CComandmanger> g_manager;

// The type code at the start of a record; -1 when the record is too short to hold one.
int RecordType(const std::vector<BYTE>& bytes)
{
    if (bytes.size() < 4) return -1;
    const std::uint32_t v = static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
                            (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
    return static_cast<int>(v);
}

int ChainFlag(const std::vector<BYTE>& bytes)
{
    return CComand::IsChainedType(static_cast<ComandType>(RecordType(bytes))) ? 1 : 0;
}

// Undoing or redoing an edit changes the project as much as the edit did.
void MarkProjectModified()
{
    if (CScene* scene = FindScene()) scene->SetModifiedFlag(1);
}

}  // namespace

CComandmanger& GetComandManager()
{
    if (!g_manager) {
        const int steps = std::clamp(GetScene().GetSystemSet().undoSteps, 1, 32);
        g_manager = std::make_unique<CComandmanger>(2 * steps);
        // The program's fields report their typing to the program's history.
        AfxSetFieldTypingHistory(g_manager.get());
    }
    return *g_manager;
}

CComandmanger* FindComandManager()
{
    return g_manager.get();
}

void DeleteComandManager()
{
    AfxSetFieldTypingHistory(nullptr);
    g_manager.reset();
}

CComandmanger::CComandmanger(int entries) : m_undoRing(entries), m_redoRing(entries) {}

CComandmanger::~CComandmanger() = default;

namespace {

// A window holds the mouse capture: a drag or an editor's loop of clicks is under way.
bool DragHoldsMouse() { return ::GetCapture() != nullptr; }

std::vector<BYTE> RecordOf(CComand& command)
{
    CMemFile file;
    const std::size_t hint = command.RecordSizeHint();
    file.Reserve(hint);
    {
        CArchive ar(&file, CArchive::store, 4096);
        command.Serialize(ar);
        ar.Close();
    }
    std::vector<BYTE> bytes = file.Detach();
    // The hint counts every picture an object holds, also those it does not store (a text's
    // rendering): the ring keeps records for long, so room reserved far beyond the record goes.
    if (hint && bytes.capacity() > bytes.size() + bytes.size() / 4) bytes.shrink_to_fit();
    return bytes;
}

}  // namespace

int CComandmanger::Push(CComand* command, int keepRedo)
{
    if (!command) return 0;
    // The history is left as it is, as if the edit had not been made.
    if (command->ChangesNothing()) return 1;
    // Told once the record is made: a watcher that reads the project then reads it as the edit
    // found it (a before half comes before its change), and does not stand between the edit
    // and its own record.
    struct Told {
        CComandmanger& manager;
        ~Told() { manager.WillChange(); }
    } told{*this};
    // Read before the record is made: making it lets go of the object it borrows.
    const auto* objectRecord = dynamic_cast<const CModifyObjectComand*>(command);
    const int objectIndex = objectRecord ? objectRecord->GetIndex() : -1;
    std::vector<BYTE> bytes = RecordOf(*command);
    const int chained = ChainFlag(bytes);
    const bool afterHalf = chained && keepRedo;
    // The after half of an edit whose pair was set aside for an edit made inside it, while that
    // inner edit's pair is still open: the inner pair ends here, and the outer one takes its
    // after half.
    if (afterHalf && m_open && !m_suspended.empty() && RecordType(bytes) == RecordType(m_suspended.back().before) &&
        RecordType(bytes) != RecordType(m_undoRing.GetRecord(m_undoRing.GetRecordCount() - 1))) {
        CloseOpenPair();
        ResumeSuspended();
    }
    if (afterHalf && m_open) {
        m_open = false;
        // The edit changed nothing: its before half goes again, and what it pushed out of a full
        // ring comes back; what could be redone stays. Nor did one that changed only what Save
        // does not write (a painter trimmed to what it showed already).
        if (m_undoRing.GetRecord(m_undoRing.GetRecordCount() - 1) == bytes ||
            (m_openPrint && command->SavedFingerprint() == m_openPrint)) {
            m_undoRing.Unpush();
        } else if (MergesIntoTypingsLastStep(bytes)) {
            // A later key of the same field: one step from the project before the first key to
            // the project now, so that Undo after the field is left takes the whole typing back
            // and no value passed on the way is a state of the history.
            std::vector<BYTE> dropped;
            m_undoRing.Pop(dropped);
            m_undoRing.Pop(dropped);
            Store(std::move(bytes), 0);
            MarkProjectModified();
        } else {
            // A new step: what was undone before it can no longer be redone.
            const int type = RecordType(bytes);
            Store(std::move(bytes), 0);
            ++m_recordedSteps;
            if (m_typing && !m_typingInsidePair) m_typingStep = {m_recordedSteps, type};
            MarkProjectModified();
        }
        ResumeSuspended();
        return 1;
    }
    // An after half whose before half is not open: a second after half of one edit, or a late
    // one whose edit an Undo or Redo already recorded whole. Stored, Undo would read it with the
    // record below it as one pair, and take another edit back with it.
    // What an edit changed after its pair was closed for another edit made inside it was noted
    // as a change without a step: its end records it.
    if (afterHalf) {
        RecordChangesWithoutStep();
        return 1;
    }
    // An edit made while another is under way whose present cannot be recorded (a command that
    // changes the project's settings selects a tool, and the field that loses the keyboard
    // commits its value): the open before half steps aside, the inner edit is recorded below
    // it, and the outer edit's pair stays open for its own after half. Closed early instead,
    // the outer edit would keep a before half with no after half, which Undo would read with
    // the record below it as one pair.
    if (m_open && !CanRecordPresentOfOpenPair()) {
        std::vector<BYTE> before;
        m_undoRing.Pop(before);
        m_suspended.push_back({std::move(before), m_pairSerial, m_openPrint, m_openObject});
        m_open = false;
    }
    int closedObject = -1;
    CloseOpenPair(&closedObject);
    RecordChangesWithoutStep();
    Store(std::move(bytes), chained && !keepRedo ? 1 : keepRedo);
    // The before half changes nothing yet; its after half tells whether the edit did, and so
    // whether what could be redone goes.
    if (chained && !keepRedo) {
        m_open = true;
        m_pairSerial = ++m_pairsOpened;
        m_openPrint = command->SavedFingerprint();
        m_openObject = objectIndex;
        return 1;
    }
    ++m_recordedSteps;
    MarkProjectModified();
    ResumeSuspended();
    // An object's edit whose pair this edit closed goes on while its editor's loop holds the
    // mouse (a feature line drawn click by click, a command chosen between two clicks): the
    // pair holds what it changed so far, and what it changes from here on is a change without
    // a step, recorded as a step of its own by its after half or by the next step, Undo or Redo.
    if (closedObject >= 0 && DragHoldsMouse())
        if (CScene* scene = FindScene(); scene && closedObject < scene->GetObjectCount()) ChangingWithoutStep(scene->GetObjectAt(closedObject));
    return 1;
}

bool CComandmanger::MergesIntoTypingsLastStep(const std::vector<BYTE>& after) const
{
    // Only records that hold a whole setting as it stands (not an object's record, which names
    // one object of several) are whole again with the first before half and the last after half.
    const int type = RecordType(after);
    const bool whole = type == static_cast<int>(ComandType::ProjectSet) || type == static_cast<int>(ComandType::Palette) ||
                       type == static_cast<int>(ComandType::AudioFile);
    // The typing's last step is the one right under the open before half.
    return whole && m_typing && !m_typingInsidePair && m_recordedSteps > m_typingMark && m_typingStep.steps == m_recordedSteps &&
           m_typingStep.type == type && m_undoRing.GetRecordCount() >= 3;
}

bool CComandmanger::CanRecordPresentOfOpenPair() const
{
    if (!m_open) return false;
    const int type = RecordType(m_undoRing.GetRecord(m_undoRing.GetRecordCount() - 1));
    return type == static_cast<int>(ComandType::FrameInfos) || type == static_cast<int>(ComandType::ModifyObject);
}

void CComandmanger::ResumeSuspended()
{
    if (m_suspended.empty() || m_open) return;
    SuspendedPair outer = std::move(m_suspended.back());
    m_suspended.pop_back();
    // Back on top, open again under its own number, and keeping what could be redone until its
    // after half tells whether it changed anything.
    m_undoRing.Push(std::move(outer.before), 1);
    m_open = true;
    m_pairSerial = outer.serial;
    m_openPrint = outer.print;
    m_openObject = outer.object;
}

void CComandmanger::CloseOpenPair(int* objectIndex)
{
    if (objectIndex) *objectIndex = -1;
    if (!m_open) return;
    m_open = false;
    // An edit still under way (a value typed and not yet entered) when Undo, Redo or another
    // edit comes: the present is its after half, so that Undo takes the edit back and Redo gives
    // it again. An edit that has changed nothing so far records nothing.
    std::unique_ptr<CComand> present;
    // Only the snapshots that can be taken again are: the frames' infos, which a new record
    // writes as they stand, and an object, whose record is read back into an object of its own
    // (other records read into the scene's objects).
    const int type = RecordType(m_undoRing.GetRecord(m_undoRing.GetRecordCount() - 1));
    if (type == static_cast<int>(ComandType::FrameInfos)) {
        present = std::make_unique<CFrameInfosComand>();
    } else if (type == static_cast<int>(ComandType::ModifyObject)) {
        ResetFileVersion();
        CMemFile file(m_undoRing.GetRecord(m_undoRing.GetRecordCount() - 1));
        CObjectReadScope reading;
        try {
            CArchive ar(&file, CArchive::load, 4096);
            if (std::unique_ptr<CComand> before = CComandFactory(ar)) {
                if (objectIndex)
                    if (const auto* record = dynamic_cast<const CModifyObjectComand*>(before.get())) *objectIndex = record->GetIndex();
                present = before->RecordPresent(CComand::Present::kAfterHalf);
            }
        } catch (const CException&) {
            present.reset();
        }
    }
    if (!present) {
        // No present to record: the edit may have changed the project, and what was undone
        // before it is not to be redone over it.
        if (!m_redoRing.IsEmpty()) {
            WillChange();
            m_redoRing.Clear();
        }
        return;
    }
    std::vector<BYTE> after = RecordOf(*present);
    if (m_undoRing.GetRecord(m_undoRing.GetRecordCount() - 1) == after || (m_openPrint && present->SavedFingerprint() == m_openPrint)) {
        WillChange();
        m_undoRing.Unpush();
        return;
    }
    Store(std::move(after), 0);
    ++m_recordedSteps;
    MarkProjectModified();
}

void CComandmanger::Store(std::vector<BYTE> bytes, int keepRedo)
{
    const int chained = ChainFlag(bytes);
    // Also when what is recorded was under way before (an open pair closed, edits made without
    // a step recorded as steps when typing begins): the history changes now, with the project
    // as it stands.
    WillChange();
    m_undoRing.Push(std::move(bytes), chained);
    if (!keepRedo && !m_redoRing.IsEmpty()) m_redoRing.Clear();
}

void CComandmanger::ChangingWithoutStep(const CGraphObj* object)
{
    if (!object || m_stepping) return;
    CScene* scene = FindScene();
    if (!scene) return;
    for (const LooseChange& change : m_loose)
        if (change.object == object) return;
    const int index = scene->IndexOfObject(object);
    // While an edit's pair is open its after half takes the change when it records the object
    // (a value typed into one of the object's fields). One that records another object or the
    // frames' infos would leave the change out, and its Undo would keep it over a project the
    // history never held: the change waits to be recorded as a step of its own then. Any other
    // open pair, whose present cannot be recorded, takes it as it always did.
    if (m_open && (!CanRecordPresentOfOpenPair() || m_openObject == index)) return;
    std::unique_ptr<CComand> present = CModifyObjectComand::PresentOf(index, 0, CComand::Present::kAsItStands);
    if (!present) return;
    m_loose.push_back({object, index, RecordOf(*present), present->SavedFingerprint()});
    WillChange();
}

void CComandmanger::ChangingSettingsWithoutStep()
{
    // An open pair of the settings takes the change with its after half.
    if (m_stepping || !m_looseSettings.empty() || !FindScene()) return;
    if (m_open && RecordType(m_undoRing.GetRecord(m_undoRing.GetRecordCount() - 1)) == static_cast<int>(ComandType::ProjectSet)) return;
    CProjectSetComand present;
    m_looseSettings = RecordOf(present);
    WillChange();
}

void CComandmanger::RecordChangesWithoutStep()
{
    if (!m_looseSettings.empty()) {
        std::vector<BYTE> before = std::move(m_looseSettings);
        m_looseSettings.clear();
        if (FindScene()) {
            CProjectSetComand present;
            std::vector<BYTE> after = RecordOf(present);
            if (after != before) {
                Store(std::move(before), 0);
                Store(std::move(after), 1);
                ++m_recordedSteps;
                MarkProjectModified();
            }
        }
    }
    if (m_loose.empty()) return;
    std::vector<LooseChange> loose = std::move(m_loose);
    m_loose.clear();
    CScene* scene = FindScene();
    if (!scene) return;
    for (LooseChange& change : loose) {
        // Steps are recorded before the edits that move objects, so the object still stands
        // where it stood; an object that does not (a step recorded after its own edit removed
        // it) cannot be told apart from another, and its change is left out.
        if (change.index >= scene->GetObjectCount() || scene->GetObjectAt(change.index) != change.object) continue;
        // Recorded as the change left the object, when Undo or another edit comes: no track is
        // keyed by the recording.
        std::unique_ptr<CComand> present = CModifyObjectComand::PresentOf(change.index, 0, CComand::Present::kAsItStands);
        std::vector<BYTE> after = RecordOf(*present);
        // Nor is a change that changed only what Save does not write (a keyed value changed at a
        // frame outside the object's frames, which no frame shows) a step.
        if (after == change.before || present->SavedFingerprint() == change.print) continue;
        Store(std::move(change.before), 0);
        Store(std::move(after), 1);
        ++m_recordedSteps;
        MarkProjectModified();
    }
}

namespace {
// The frame commands mark the frames whose pictures they change themselves. The others bring
// back objects, keys and ranges without saying which frames that changed, so after them every
// frame is drawn again: the current one at once, the thumbnails of the others while idle.
bool KeepsOtherFramesPictures(ComandType type)
{
    switch (type) {
    case ComandType::InsertFrame:
    case ComandType::InsertFrames:
    case ComandType::DuplicateFrames:
    case ComandType::DeleteFrames:
    case ComandType::MoveFrames:
    case ComandType::ReverseFrames:
    case ComandType::FrameInfos:
        return true;
    default:
        return false;
    }
}
}  // namespace

int CComandmanger::Step(CComandRing& from, CComandRing& to, bool undo, bool chain)
{
    // The history moves: typing still open is no longer where it stands.
    if (m_typing) {
        m_undoRing.StopKeepingPushedOut();
        m_redoAtTyping.Clear();
    }
    m_typing = false;
    CloseOpenPair();
    // An edit set aside for one made inside it is under way no longer either.
    while (!m_suspended.empty()) {
        ResumeSuspended();
        CloseOpenPair();
    }
    RecordChangesWithoutStep();
    if (m_steppingWatch && !m_stepping && !from.IsEmpty()) m_steppingWatch(undo);
    // The views following the step may write what they show back into the object; that is no
    // edit of the user's.
    ++m_stepping;
    struct Stepping {
        int& count;
        ~Stepping() { --count; }
    } stepping{m_stepping};
    std::vector<BYTE> bytes;
    if (!from.Pop(bytes)) return 0;
    const HWND focus = ::GetFocus();
    const int chained = ChainFlag(bytes);
    to.Push(bytes, chained);

    int result = 1;
    {
        // The step is read and done whole before a box about a file its objects name comes.
        CObjectReadScope reading;
        // Records are always read at the program's own version: they were written by it.
        ResetFileVersion();
        CMemFile file(std::move(bytes));
        std::unique_ptr<CComand> command;
        try {
            CArchive ar(&file, CArchive::load, 4096);
            command = CComandFactory(ar);
        } catch (const CException&) {
            // A record that cannot be read acts as none and has moved to the other ring like any
            // other, and the record of its pair goes with it unrun: left behind, that half would
            // be read with the record below it as one pair, and every Undo after it would take
            // back half of one edit and half of another. The user is told that the step was not
            // taken, instead of an Undo that silently does nothing.
            command.reset();
            if (chain && chained) {
                std::vector<BYTE> partner;
                if (from.Pop(partner)) to.Push(partner, ChainFlag(partner));
            }
            ++m_unreadableRecords;
            AfxMessageBox(undo ? "This step cannot be undone: its record could not be read."
                               : "This step cannot be redone: its record could not be read.",
                          MB_OK | MB_ICONEXCLAMATION);
        }
        if (command) {
            if (chain && !command->IsSingle()) {
                if (undo)
                    // The project as this Undo finds it: a track without keys stays so, whichever
                    // frame is shown now.
                    if (std::unique_ptr<CComand> present = command->RecordPresent(CComand::Present::kAsItStands)) {
                        std::vector<BYTE> recorded;
                        to.Pop(recorded);
                        std::vector<BYTE> now = RecordOf(*present);
                        const int chained = ChainFlag(now);
                        to.Push(std::move(now), chained);
                    }
                result = Step(from, to, undo, false);
            }
            else {
                // Before the command tells the views, so that the current frame they draw at once
                // is not marked again behind them.
                if (!KeepsOtherFramesPictures(command->GetType()))
                    if (CFrameList* frames = GetScene().GetFrameList()) frames->InvalidateRange(0, frames->GetCount());
                if (undo)
                    command->Undo();
                else
                    command->Redo();
                MarkProjectModified();
            }
        }
    }
    if (focus && ::IsWindow(focus) && ::GetFocus() != focus) ::SetFocus(focus);
    return result;
}

int CComandmanger::CanUndo() const
{
    if (DragHoldsMouse()) return 0;
    if (AfxFieldHoldsTyping()) return 1;
    return m_undoRing.IsEmpty() && !HasChangesWithoutStep() ? 0 : 1;
}

int CComandmanger::CanRedo() const
{
    if (DragHoldsMouse() || AfxFieldHoldsTyping()) return 0;
    return m_redoRing.IsEmpty() && !AfxFieldCanRedoTyping() ? 0 : 1;
}

int CComandmanger::Undo()
{
    if (DragHoldsMouse()) return 0;
    // The latest thing the user did is the typing in the field with the keyboard.
    if (!m_stepping && AfxUndoFieldTyping()) return 1;
    const int result = Step(m_undoRing, m_redoRing, true, true);
    if (result) ++m_undoneSteps;
    return result;
}

int CComandmanger::Redo()
{
    if (DragHoldsMouse() || AfxFieldHoldsTyping()) return 0;
    if (!m_stepping && AfxRedoFieldTyping()) return 1;
    const int result = Step(m_redoRing, m_undoRing, false, true);
    if (result) ++m_redoneSteps;
    return result;
}

int CComandmanger::UndoNext()
{
    if (DragHoldsMouse()) return 0;
    return Step(m_undoRing, m_redoRing, true, false);
}

int CComandmanger::RedoNext()
{
    if (DragHoldsMouse()) return 0;
    return Step(m_redoRing, m_undoRing, false, false);
}

std::unique_ptr<CComandmanger::Mark> CComandmanger::TakeMark() const
{
    return std::make_unique<Mark>(Mark{m_undoRing, m_redoRing, m_open, m_loose, m_looseSettings, m_clears, m_suspended, m_pairSerial, m_openPrint, m_openObject});
}

void CComandmanger::PutBack(const Mark& mark)
{
    if (mark.clears != m_clears) return;
    m_undoRing = mark.undo;
    m_redoRing = mark.redo;
    m_open = mark.open;
    m_suspended = mark.suspended;
    m_pairSerial = mark.pairSerial;
    m_openPrint = mark.openPrint;
    m_openObject = mark.openObject;
    m_loose.clear();
    m_looseSettings = mark.looseSettings;
    // An object changed without a step then is kept only while it still stands where it stood:
    // the views may have replaced it since with one read from a record.
    if (CScene* scene = FindScene())
        for (const LooseChange& change : mark.loose)
            if (change.index < scene->GetObjectCount() && scene->GetObjectAt(change.index) == change.object) m_loose.push_back(change);
    ++m_putBacks;
}

void CComandmanger::WillChange()
{
    if (!m_beforeChange) return;
    const std::function<void()> told = std::move(m_beforeChange);
    m_beforeChange = nullptr;
    told();
}

void CComandmanger::Clear()
{
    ++m_clears;
    m_open = false;
    m_suspended.clear();
    m_typing = false;
    m_redoAtTyping.Clear();
    m_loose.clear();
    m_looseSettings.clear();
    m_undoRing.Clear();
    m_redoRing.Clear();
}

void CComandmanger::TypingBegins()
{
    if (m_stepping) return;
    m_typing = true;
    m_typingInsidePair = m_open;
    // Changes made without a step before the first key are a step of their own: the typing's
    // step starts from the project as it stands now.
    if (!m_open) RecordChangesWithoutStep();
    m_typingMark = m_recordedSteps;
    m_typingStep = {};
    m_redoAtTyping = m_redoRing;
    // The typing's steps may push the oldest steps out of a full ring; taking the typing back
    // brings them back, so that the history stands as before the first key.
    if (!m_open) m_undoRing.KeepPushedOut();
}

void CComandmanger::TypingEnds()
{
    // Not while the typing is being taken back: the views following that may commit the field.
    if (m_typing) {
        m_undoRing.StopKeepingPushedOut();
        m_redoAtTyping.Clear();
    }
    m_typing = false;
}

bool CComandmanger::TypingChangedProject() const
{
    return m_typing && !m_typingInsidePair && (m_open || HasChangesWithoutStep() || m_recordedSteps > m_typingMark);
}

bool CComandmanger::TakeTypingBack(bool forget)
{
    if (!TypingChangedProject()) {
        m_typing = false;
        m_undoRing.StopKeepingPushedOut();
        m_redoAtTyping.Clear();
        return false;
    }
    m_typing = false;
    // What the typing changed is recorded as it stands (a value still being typed closes its
    // pair), and then undone whole: the project as before the first key, the redo ring holding
    // the typing for Redo.
    CloseOpenPair();
    RecordChangesWithoutStep();
    long steps = m_recordedSteps - m_typingMark;
    if (steps <= 0) {
        m_undoRing.StopKeepingPushedOut();
        m_redoAtTyping.Clear();
        return false;
    }
    for (; steps > 0 && !m_undoRing.IsEmpty(); --steps)
        if (Step(m_undoRing, m_redoRing, true, true)) ++m_undoneSteps;
    // What the typing's steps pushed out of the full ring is the history before the first key.
    m_undoRing.RestorePushedOut();
    // Escape: the typing is gone as if never made, and the redo ring holds what it held before
    // the first key.
    if (forget) std::swap(m_redoRing, m_redoAtTyping);
    m_redoAtTyping.Clear();
    return true;
}
