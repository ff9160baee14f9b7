// The undo history is what the user did. After each step of the walk: a step the history newly
// recorded changed the project, an Undo or Redo gives back the project the history holds for
// that place byte for byte, and no Undo or Redo throws away a change made since the last step.
// At the end of a walk, from whatever frame is shown, every step is undone and then redone, each
// checked the same way.
//
// The check keeps its own picture of the history: the project after each step the undo ring
// holds (and before the oldest), and after each step the redo ring holds. The manager's counts
// of recorded, undone and redone steps tell what a walk step did to the history; a project is
// compared as Save writes it, with where the user stands left out.

#include "model/Comandmanger.h"
#include "model/ComandRing.h"
#include "model/ProjectBytes.h"
#include "model/Scene.h"
#include "paint/PainterFilter.h"
#include "paint/SelectionArea.h"
#include "platform/Archive.h"
#include "platform/MemFile.h"
#include "platform/Messages.h"
#include "shell/tests/MonkeyCheck.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using State = std::vector<BYTE>;  // empty: not known

// The painter selection, which Save does not write but which Select All and the selection tools
// record as steps of their own (Undo takes the outline back): such a step changed something.
std::vector<BYTE> SelectionBytes()
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        GetScene().GetSelectionArea().Serialize(ar);
        ar.Close();
    }
    return file.Detach();
}

// How many steps a ring holds: a chained record takes the one below it along.
int StepsIn(const CComandRing& ring)
{
    const std::vector<int> flags = ring.GetChainFlags();
    int steps = 0;
    for (int i = static_cast<int>(flags.size()) - 1; i >= 0; i -= flags[static_cast<std::size_t>(i)] ? 2 : 1) ++steps;
    return steps;
}

// The project as Save writes it; not known while a painter filter's dialog is open, as its
// preview stands in the painter's pixels until the dialog closes: Ok applies the filter as a
// step of its own, Cancel puts the pixels back. Compared with the preview, the step Ok records
// would look as if it changed nothing.
State Present()
{
    return IsPainterFilterDialogOpen() ? State{} : ProjectBytes();
}

// Where two projects part, and both kept beside the walk's log (the walk runs in its own folder)
// for a person to take apart: a mismatch found after many steps cannot be judged from its words.
std::string WhereTheyDiffer(const State& held, const State& now)
{
    static int kept = 0;
    const std::string name = "undo-mismatch-" + std::to_string(++kept);
    for (const auto& [suffix, bytes] : {std::pair{"-held.bin", &held}, std::pair{"-now.bin", &now}})
        if (std::FILE* f = std::fopen((name + suffix).c_str(), "wb")) {
            std::fwrite(bytes->data(), 1, bytes->size(), f);
            std::fclose(f);
        }
    const auto at = std::mismatch(held.begin(), held.end(), now.begin(), now.end());
    return " (held " + std::to_string(held.size()) + " bytes, now " + std::to_string(now.size()) + ", first apart at byte " +
           std::to_string(at.first - held.begin()) + "; kept as " + name + "-held.bin and -now.bin)";
}

class UndoWatch {
public:
    void Begin()
    {
        m_history.clear();
        m_future.clear();
        m_openBefore.clear();
        m_manager = nullptr;
        if (!FindScene()) return;
        m_manager = &GetComandManager();
        m_manager->SetSteppingWatch([this](bool undo) { Stepping(undo); });
        m_stepping.reset();
        m_moves.clear();
        m_clears = m_manager->GetClears();
        m_putBacks = m_manager->GetPutBacks();
        m_recorded = m_manager->GetRecordedSteps();
        m_undone = m_manager->GetUndoneSteps();
        m_redone = m_manager->GetRedoneSteps();
        m_unreadable = m_manager->GetUnreadableRecords();
        m_last = Present();
        m_lastSelection = SelectionBytes();
        m_changesWaited = m_manager->HasChangesWithoutStep();
        m_history.assign(static_cast<std::size_t>(StepsIn(m_manager->GetUndoRing())) + 1, State{});
        // The project holds more than the newest step left while an edit is still under way or
        // made without a step (a history given back as a cancelled dialog found it keeps both):
        // the next step records it, and then what that step left is known.
        if (!m_manager->HasOpenPair() && !m_manager->HasChangesWithoutStep()) m_history.back() = m_last;
        m_future.assign(static_cast<std::size_t>(StepsIn(m_manager->GetRedoRing())), State{});
    }

    std::string AfterStep()
    {
        if (!FindScene()) return {};
        CComandmanger& manager = GetComandManager();
        // A new manager (a new scene) or an emptied history (a project replaced or saved, the
        // steps recorded before that gone with it), or one given back as a cancelled dialog
        // found it (the project as it was then): the history starts here.
        if (&manager != m_manager || manager.GetClears() != m_clears || manager.GetPutBacks() != m_putBacks) {
            Begin();
            return {};
        }
        const State now = Present();
        const std::vector<BYTE> selection = SelectionBytes();
        const long recorded = manager.GetRecordedSteps() - m_recorded;
        const long undone = manager.GetUndoneSteps() - m_undone;
        const long redone = manager.GetRedoneSteps() - m_redone;
        m_recorded += recorded;
        m_undone += undone;
        m_redone += redone;
        std::string broke;
        if (manager.GetUnreadableRecords() != m_unreadable) {
            m_unreadable = manager.GetUnreadableRecords();
            broke += "Undo or Redo met a record it could not read; ";
        }
        bool stepped = undone > 0 || redone > 0;
        // The project as the first Undo or Redo of this walk step found it: what the steps
        // recorded before it left (an edit recorded a moment before, a change without a step
        // recorded on the way in), though the walk step saw neither.
        const bool allRecordedBeforeStepping = m_stepping && m_stepping->recorded == manager.GetRecordedSteps();
        const State beforeStepping = m_stepping ? m_stepping->project : m_last;
        m_stepping.reset();
        // Undone first and then a new step recorded, in one walk step (Ctrl+Z twice, then Ctrl+A
        // selecting all): the new step emptied what could be redone. Nothing recorded before an
        // Undo does that, since the Undo fills the redo ring again.
        if (recorded > 0 && undone > 0 && redone == 0 && !manager.CanRedo()) {
            for (long k = 0; k < undone && m_history.size() > 1; ++k) m_history.pop_back();
            for (long k = 1; k < recorded; ++k) m_history.emplace_back();
            m_history.push_back(now);
            m_future.clear();
            stepped = false;
        } else if (recorded > 0) {
            // Recorded before an Undo or Redo of the same walk step (a change without a step of its
            // own recorded on the way in, or an edit a moment before, a dialog's Ok then Ctrl+Z):
            // the state that step left is the one the Undo or Redo found.
            // Nor is it known while another edit's pair is still open (a value typed after an
            // edit entered, not itself entered yet): the project holds that edit's change as well,
            // which its after half may still take back as no step.
            // Nor when a change without a step was made after the newest step (a drag recording key
            // frames lengthens the object's frames once its own step is recorded): the project holds
            // that change as well, which the next step records as a step of its own.
            const State left = manager.HasOpenPair() || manager.HasChangesWithoutStep() ? State{}
                               : !stepped                                                ? now
                               : allRecordedBeforeStepping                               ? beforeStepping
                                                                                         : State{};
            // An edit whose after half comes in a later walk step than its change (a value typed,
            // then a click elsewhere that enters it) is judged against the project before it. A
            // change made without a step in an earlier walk step is recorded as a step by the next
            // edit: it changed the project since the newest step, though not since the last walk
            // step.
            const State& before = m_openBefore.empty() ? m_last : m_openBefore;
            const std::vector<BYTE>& beforeSelection = m_openBefore.empty() ? m_lastSelection : m_openSelection;
            // A change without a step made in an earlier walk step and still waiting is recorded
            // now: it changed the project since the newest step, though not since that walk step.
            if (recorded == 1 && !stepped && !m_changesWaited && !now.empty() && now == before && selection == beforeSelection &&
                (m_history.back().empty() || now == m_history.back()))
                broke += "a step was recorded that changed nothing; ";
            for (long k = 1; k < recorded; ++k) m_history.emplace_back();
            m_history.push_back(left);
            m_future.clear();
        } else if (stepped && !m_history.back().empty() && !beforeStepping.empty() && beforeStepping != m_history.back()) {
            broke += std::string("a change made since the last step, without a step of its own, was thrown away by ") +
                     (undone > 0 ? "Undo" : "Redo") + "; ";
        }
        // In the order they came (Ctrl+Y, then Ctrl+Z in one walk step): an Undo at the oldest
        // step known and a Redo after it end elsewhere than the Redo and the Undo.
        std::vector<bool> moves = std::move(m_moves);
        m_moves.clear();
        if (static_cast<long>(moves.size()) != undone + redone || std::count(moves.begin(), moves.end(), true) != undone) {
            moves.assign(static_cast<std::size_t>(undone), true);
            moves.insert(moves.end(), static_cast<std::size_t>(redone), false);
        }
        for (const bool undo : moves) {
            if (!stepped) break;
            if (undo && m_history.size() > 1) {
                m_future.push_back(m_history.back());
                m_history.pop_back();
            } else if (!undo && !m_future.empty()) {
                m_history.push_back(m_future.back());
                m_future.pop_back();
            }
        }
        // An edit begun after the Undo or Redo of the same walk step (Ctrl+Z, then a value typed
        // that applies as it is typed) is still under way: Undo and Redo record whatever was under
        // way before they act, so the project holds that edit as well as what the history gave
        // back.
        const bool editSinceStepping = stepped && (manager.HasOpenPair() || manager.HasChangesWithoutStep());
        if (stepped && !editSinceStepping && !m_history.back().empty() && !now.empty() && now != m_history.back())
            broke += std::string(undone > 0 ? "Undo" : "Redo") + " did not give back the project as the history holds it" +
                     WhereTheyDiffer(m_history.back(), now) + "; ";
        // The rings drop their oldest steps when full, and both are emptied when the project is
        // replaced.
        const std::size_t undoSteps = static_cast<std::size_t>(StepsIn(manager.GetUndoRing()));
        const std::size_t redoSteps = static_cast<std::size_t>(StepsIn(manager.GetRedoRing()));
        if (undoSteps == 0 && redoSteps == 0 && recorded == 0 && !stepped && (m_history.size() > 1 || !m_future.empty())) {
            m_history.assign(1, now);
            m_future.clear();
        }
        while (m_history.size() > undoSteps + 1) m_history.erase(m_history.begin());
        while (m_history.size() < undoSteps + 1) m_history.insert(m_history.begin(), State{});
        while (m_future.size() > redoSteps) m_future.erase(m_future.begin());
        while (m_future.size() < redoSteps) m_future.insert(m_future.begin(), State{});
        if (!manager.HasOpenPair()) {
            m_openBefore.clear();
        } else if (m_openBefore.empty() || editSinceStepping) {
            // Opened after an Undo or Redo of this walk step (which closed any pair open before):
            // the project before it is the one the history gave back.
            m_openBefore = editSinceStepping && !m_history.back().empty() ? m_history.back() : m_last;
            m_openSelection = editSinceStepping ? selection : m_lastSelection;
        }
        m_last = now;
        m_lastSelection = selection;
        m_changesWaited = manager.HasChangesWithoutStep();
        return broke;
    }

    // Every step undone, then every step redone, each followed by the same check.
    std::string AtEnd()
    {
        if (!FindScene()) return {};
        std::string broke = AfterStep();
        // A painter filter's dialog left open: its preview stands in the painter's pixels until
        // it closes, and the program takes no Undo or Redo meanwhile (Edit greys them).
        if (IsPainterFilterDialogOpen()) return broke;
        CComandmanger& manager = GetComandManager();
        const int most = manager.GetUndoRing().GetEntryCount() + 2;
        for (int k = 0; k < most && manager.CanUndo() && manager.Undo() == 1; ++k) {
            MonkeyCheckProgress();
            PumpWaitingMessages();
            if (std::string what = AfterStep(); !what.empty()) broke += "undoing the whole history: " + what;
        }
        for (int k = 0; k < most && manager.CanRedo() && manager.Redo() == 1; ++k) {
            MonkeyCheckProgress();
            PumpWaitingMessages();
            if (std::string what = AfterStep(); !what.empty()) broke += "redoing the whole history: " + what;
        }
        return broke;
    }

private:
    // The first Undo or Redo of a walk step begins.
    void Stepping(bool undo)
    {
        m_moves.push_back(undo);
        if (m_stepping || !m_manager) return;
        m_stepping = SteppingSeen{Present(), m_manager->GetRecordedSteps()};
    }

    struct SteppingSeen {
        State project;
        long recorded;
    };
    std::optional<SteppingSeen> m_stepping;
    // Each Undo (true) and Redo (false) of the walk step, in order.
    std::vector<bool> m_moves;
    CComandmanger* m_manager = nullptr;
    long m_clears = 0, m_putBacks = 0, m_recorded = 0, m_undone = 0, m_redone = 0, m_unreadable = 0;
    State m_last;
    std::vector<BYTE> m_lastSelection;
    // When the last walk step ended, a change without a step waited to be recorded.
    bool m_changesWaited = false;
    // While an edit's pair is open: the project and selection before the walk step it opened in
    // (empty when none is open).
    State m_openBefore;
    std::vector<BYTE> m_openSelection;
    // m_history.back(): the project the newest undo step left; m_future.back(): the project the
    // next Redo gives.
    std::vector<State> m_history, m_future;
};

UndoWatch& Watch()
{
    static UndoWatch watch;
    return watch;
}

const MonkeyCheckRegistrar g_undoHistory{MonkeyCheck{
    "undo-history",
    [] { Watch().Begin(); },
    [] { return Watch().AfterStep(); },
    [] { return Watch().AtEnd(); },
}};

}  // namespace
