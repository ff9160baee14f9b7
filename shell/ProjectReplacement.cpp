#include "shell/ProjectReplacement.h"

#include "geometry/CanvasWindow.h"
#include "geometry/StatusReport.h"
#include "media/ImageFileWatcher.h"
#include "media/ImagePaths.h"
#include "model/GraphObj.h"
#include "model/ChangeKind.h"
#include "model/FrameList.h"
#include "model/ReferencedFileCheck.h"
#include "model/Scene.h"
#include "panels/FrameStrip.h"
#include "paint/SelectionArea.h"
#include "platform/WinApp.h"
#include "platform/Wnd.h"
#include "shell/ShellServices.h"
#include "shell/VexaloomApp.h"

namespace {

ReplacingRoad g_openingRoad = ReplacingRoad::Open;
ReplacingRoad g_lastRoad = ReplacingRoad::New;
unsigned g_replacedCount = 0;

} // namespace

const char* ReplacingRoadName(ReplacingRoad road)
{
    switch (road) {
    case ReplacingRoad::New: return "New";
    case ReplacingRoad::Open: return "Open";
    case ReplacingRoad::RecentFile: return "RecentFile";
    case ReplacingRoad::LoadSample: return "LoadSample";
    case ReplacingRoad::AnimationWizard: return "AnimationWizard";
    case ReplacingRoad::ButtonWizard: return "ButtonWizard";
    case ReplacingRoad::CommandLine: return "CommandLine";
    case ReplacingRoad::Drop: return "Drop";
    case ReplacingRoad::NewFromClipboard: return "NewFromClipboard";
    }
    return "";
}

bool OpenReplacingProject(ReplacingRoad road, const std::string& path)
{
    CWinApp* app = AfxGetApp();
    if (!app) return false;
    g_openingRoad = road;
    const bool opened = app->OpenDocumentFile(path.c_str()) != nullptr;
    g_openingRoad = ReplacingRoad::Open;
    return opened;
}

ReplacingRoad OpeningRoad() { return g_openingRoad; }

void BeginReplacingProject()
{
    if (CWnd* main = AfxGetMainWnd(); main && main->GetSafeHwnd()) main->SendMessage(WM_COMMAND, ID_STOP);
    if (CVexaloomApp* app = GetVexaloomApp()) app->OnEditMode();
    // What was told about the files of the project that goes is not told about the new one: a
    // file the new project names is told of again even if the old one named it too. The project
    // that goes is drawn until the new one is in (under the new project's setup) and tells
    // nothing again meanwhile.
    SetAsideFileErrorReports();
}

void DiscardReplacedProjectReports()
{
    EndSetAsideFileErrorReports(true);
}

void KeepProjectAfterFailedReplacement()
{
    EndSetAsideFileErrorReports(false);
}

void FinishReplacingProject(ReplacingRoad road)
{
    g_lastRoad = road;
    ++g_replacedCount;
    DiscardReplacedProjectReports();
    CScene* scene = FindScene();
    if (!scene) return;
    // The outline of a pixel selection belongs to the pixels of the project that went: kept, it
    // would be drawn over the new picture and steer Delete and the filters there.
    scene->GetSelectionArea().Clear();
    // The project's size may differ: the scroll bars and the pan offset follow it.
    if (CWnd* canvas = GetCanvasWnd()) UpdateCanvasScrollBars(canvas, 1);
    // The pictures the new project shows, an Image object's or an image fill's, are watched from
    // now on, whether or not a view has read them yet: a picture rewritten before anything drew
    // it is still news. A fill is watched where its reader finds it.
    for (const ReferencedFile& file : ListProjectFiles(*scene)) {
        if (file.kind == ReferencedFileKind::Picture && !file.path.empty()) WatchFile(file.path, GetFileWatchMainWindow());
        if (file.kind == ReferencedFileKind::FillPicture)
            if (const std::string found = ResolveImagePath(file.path); !found.empty()) WatchFile(found, GetFileWatchMainWindow());
    }
    // The history describes the project that is shown.
    if (const auto& clear = GetShellServices().clearUndoHistory) clear();
    // Every page, strip and overlay builds itself again from the new project, as at a start.
    scene->UpdateEveryView();
    if (auto* strip = dynamic_cast<CFrameStrip*>(GetThumbnailStripWindow())) strip->ShowFromTop();
    // Every file the new project names is looked for once it is in; each that is missing or
    // cannot be read is told once, its box opening after the open.
    AccountForReferencedFiles(*scene, FileCheckMoment::Open);
}

ReplacingRoad LastReplacingRoad() { return g_lastRoad; }

unsigned ReplacedProjectCount() { return g_replacedCount; }
