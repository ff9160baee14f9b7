// Nothing is lost without a question: after every step of the random walk, when what Save would
// write differs from what was last saved or opened, File > New would ask "Save changes?"; right
// after the program saved, opened or made a project anew, it would not, unless the road that made
// it anew built work in it that no file holds (New From Clipboard's pasted picture, a wizard's
// objects: judged against the empty project they start from, and asked about). The check keeps its own
// copy of the bytes (the project with the user's stand set aside), taken whenever the program
// marks the project clean, and judges from them rather than from the document's fingerprint.
// Those roads mark the project clean before they build in it, so their copy is the one taken
// as MarkClean ran: taken after the step, it would be the built project, and a later edit that
// takes the built work away again (Cut of the pasted picture) would seem to need a question
// that the empty project it leaves does not.
// Each edit that changed the bytes while neither modified flag was set is noted on stderr: those
// are the edits the flag alone would have lost.

#include "shell/tests/MonkeyCheck.h"
#include "shell/tests/MonkeyWalk.h"

#include "model/ProjectBytes.h"
#include "model/Scene.h"
#include "shell/ProjectReplacement.h"
#include "shell/SkarvelDoc.h"

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

struct SaveBaseline {
    bool known = false;
    unsigned cleanCount = 0;
    unsigned replacedCount = 0;
    std::vector<BYTE> bytes;
    std::set<std::string> noted;  // each missed edit once
};
SaveBaseline g_baseline;
std::vector<BYTE> g_markedCleanBytes;  // the project as MarkClean last found it

void TakeBaseline(CSkarvelDoc& doc)
{
    g_baseline.known = true;
    g_baseline.cleanCount = doc.GetCleanCount();
    g_baseline.replacedCount = ReplacedProjectCount();
    g_baseline.bytes = ProjectBytes();
}

// The roads whose new project starts empty, marked clean, and is then built in: what they build
// is new work, which a question must not let go unsaved.
bool BuildsNewWork(ReplacingRoad road)
{
    switch (road) {
    case ReplacingRoad::NewFromClipboard:
    case ReplacingRoad::AnimationWizard:
    case ReplacingRoad::ButtonWizard: return true;
    default: return false;
    }
}

MonkeyCheckRegistrar saveAsksWhenBytesDiffer({
    "save-asks",
    [] {
        g_baseline = SaveBaseline{};
        g_markedCleanBytes.clear();
        CSkarvelDoc::SetMarkCleanWatch([] { g_markedCleanBytes = ProjectBytes(); });
        if (CSkarvelDoc* doc = GetSkarvelDoc(); doc && FindScene()) TakeBaseline(*doc);
    },
    [] {
        CSkarvelDoc* doc = GetSkarvelDoc();
        if (!doc || !FindScene()) return std::string();
        if (!g_baseline.known || doc->GetCleanCount() != g_baseline.cleanCount) {
            // Saved, opened or made anew in this step: nothing to ask about now, but for the work
            // a road built in the project it made.
            const bool builtIn = g_baseline.known && ReplacedProjectCount() != g_baseline.replacedCount &&
                                 BuildsNewWork(LastReplacingRoad());
            TakeBaseline(*doc);
            if (builtIn) {
                // Judged from the empty project it started from: the work built in it asks.
                g_baseline.bytes = g_markedCleanBytes;
                if (ProjectBytes() != g_baseline.bytes && !doc->WouldAskToSave())
                    return std::string("the work a new project was built with would be lost without a question");
                return std::string();
            }
            if (!doc->WouldAskToSave()) return std::string();
            // Which judgement asks: a flag set again after the project was marked clean, or
            // bytes that changed after it within the same step.
            return std::string("File > New would ask \"Save changes?\" right after the project was saved, opened or made anew (") +
                   (doc->DiffersFromClean() ? "what Save would write changed since" : "the modified flag was set again") + ")";
        }
        const bool flagged = doc->IsModified() || GetScene().GetModifiedFlag();
        if (ProjectBytes() == g_baseline.bytes) return std::string();
        if (!flagged) {
            const std::string& step = MonkeyCurrentStep().text;
            if (g_baseline.noted.insert(step).second)
                std::fprintf(stderr, "save-asks: the modified flag missed the edit of step %d: %s\n", MonkeyCurrentStep().number,
                             DescribeMonkeyStep(step).c_str());
        }
        if (!doc->WouldAskToSave())
            return std::string("what Save would write changed since the last save or open, and File > New would not ask");
        return std::string();
    },
    nullptr,
});

}  // namespace
