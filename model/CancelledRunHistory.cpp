#include "model/CancelledRunHistory.h"

#include "model/Comandmanger.h"
#include "model/ProjectBytes.h"
#include "model/Scene.h"
#include "paint/SelectionArea.h"
#include "platform/Archive.h"
#include "platform/Dialog.h"
#include "platform/DocTemplate.h"
#include "platform/Document.h"
#include "platform/MemFile.h"
#include "platform/Messages.h"
#include "platform/WinApp.h"

#include <memory>
#include <vector>

namespace {

CDocument* Document()
{
    CWinApp* app = AfxGetApp();
    CDocTemplate* docTemplate = app ? app->GetFirstDocTemplate() : nullptr;
    return docTemplate ? docTemplate->GetDocument() : nullptr;
}

// The painter selection is no saved byte, but Select All records it as a step of its own.
std::vector<BYTE> SelectionBytes(CScene& scene)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        scene.GetSelectionArea().Serialize(ar);
        ar.Close();
    }
    return file.Detach();
}

struct RunStart {
    CComandmanger* manager = nullptr;  // null: no project when the run began
    std::unique_ptr<CComandmanger::Mark> mark;
    // The project as the run found it, taken just before the history first changed during the
    // run (a run that changes no step has no history to give back): taken at the start, it would
    // read every picture of the project whenever a dialog comes up, and report a missing one
    // there, before the command that opened the dialog has said which of its files it uses.
    bool measured = false;
    std::uint64_t project = 0;
    std::vector<BYTE> selection;
    int sceneModified = 0;
    bool documentModified = false;
};

struct Runs {
    std::vector<RunStart> running;  // the runs under way, the innermost last
    std::vector<RunStart> ended;    // cancelled runs waiting for their handlers to return
};

Runs& TheRuns()
{
    static Runs runs;
    return runs;
}

// The runs under way that have not measured their project yet measure it now: nothing changed
// the history since they began.
void MeasureRunning()
{
    CScene* scene = FindScene();
    if (!scene) return;
    std::uint64_t project = 0;
    std::vector<BYTE> selection;
    bool measured = false;
    for (RunStart& start : TheRuns().running) {
        if (start.measured || !start.manager) continue;
        if (!measured) {
            project = ProjectFingerprint(*scene);
            selection = SelectionBytes(*scene);
            measured = true;
        }
        start.project = project;
        start.selection = selection;
        start.measured = true;
    }
}

RunStart Begin()
{
    RunStart start;
    CScene* scene = FindScene();
    CComandmanger* manager = FindComandManager();
    if (!scene || !manager) return start;
    start.manager = manager;
    start.mark = manager->TakeMark();
    manager->SetBeforeChange(MeasureRunning);
    start.sceneModified = scene->GetModifiedFlag();
    if (CDocument* doc = Document()) start.documentModified = doc->IsModified() != FALSE;
    return start;
}

// The outermost of the runs whose project stands again is the one whose history comes back: the
// runs inside it ended within it.
void Settle()
{
    Runs& runs = TheRuns();
    std::vector<RunStart> ended = std::move(runs.ended);
    runs.ended.clear();
    CScene* scene = FindScene();
    CComandmanger* manager = FindComandManager();
    if (!scene || !manager) return;
    std::uint64_t project = 0;
    std::vector<BYTE> selection;
    bool measured = false;
    for (RunStart& start : ended) {
        if (start.manager != manager || !start.mark || !start.measured) continue;
        if (!measured) {
            project = ProjectFingerprint(*scene);
            selection = SelectionBytes(*scene);
            measured = true;
        }
        if (start.project != project || start.selection != selection) continue;
        manager->PutBack(*start.mark);
        scene->SetModifiedFlag(start.sceneModified);
        if (CDocument* doc = Document()) doc->SetModifiedFlag(start.documentModified ? TRUE : FALSE);
        return;
    }
}

void Begun()
{
    // A cancelled run whose handler goes straight on to the next dialog is judged before that
    // dialog marks the history: the next mark is taken from the history as it is then.
    Settle();
    TheRuns().running.push_back(Begin());
}

void Ended(INT_PTR result)
{
    // The runs that ended inside this one: their handlers have returned, as this run's loop has.
    Settle();
    Runs& runs = TheRuns();
    if (runs.running.empty()) return;
    RunStart start = std::move(runs.running.back());
    runs.running.pop_back();
    if (result == IDOK) return;
    // The owner puts the start back after the run has returned: judged once its handler has.
    runs.ended.insert(runs.ended.begin(), std::move(start));
    // Each cancelled end posts its own judgement, which finds nothing left to judge when an
    // earlier one (or the next run's start) came first. One post shared by all the ends would
    // leave every later cancelled run unjudged once that one post is taken off the queue by a
    // loop that does not dispatch it.
    PostCallToUiThread(Settle);
}

}  // namespace

void InstallCancelledRunHistory() { SetModalRunWatch({Begun, Ended}); }

void RemoveCancelledRunHistory()
{
    SetModalRunWatch({});
    TheRuns() = Runs{};
}

void SettleCancelledRuns() { Settle(); }
