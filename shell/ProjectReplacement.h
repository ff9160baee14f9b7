#pragma once

// A project that replaces the open one comes by one of these roads. Each takes the same steps in
// the same order: playback stops and the editor returns to edit mode, the new project is read or
// built (a file that cannot be read leaves the open project as it was), and then every view,
// page, overlay, strip and watcher is built from the new project as if the program had just
// started with it.

#include <string>

enum class ReplacingRoad {
    New,             // File > New
    Open,            // File > Open
    RecentFile,      // File > a recent file
    LoadSample,      // the sample list
    AnimationWizard, // the animation wizard's project
    ButtonWizard,    // the button wizard's project
    CommandLine,     // a project or picture named when the program starts
    Drop,            // a project dropped on the canvas
    NewFromClipboard,// File > New From Clipboard
};

inline constexpr ReplacingRoad kReplacingRoads[] = {
    ReplacingRoad::New,          ReplacingRoad::Open,        ReplacingRoad::RecentFile, ReplacingRoad::LoadSample,
    ReplacingRoad::AnimationWizard, ReplacingRoad::ButtonWizard, ReplacingRoad::CommandLine, ReplacingRoad::Drop,
    ReplacingRoad::NewFromClipboard,
};

const char* ReplacingRoadName(ReplacingRoad road);

// Opens the file as the new project by the road given: through the document's open, which takes
// the steps above. False when it could not be opened (the user was told).
bool OpenReplacingProject(ReplacingRoad road, const std::string& path);
// The road of the open that runs now; File > Open when none was named.
ReplacingRoad OpeningRoad();

// The first step: before anything of the new project is read.
void BeginReplacingProject();
// The project that went is gone (the scene was reset for the new one): what was told about it
// is forgotten. FinishReplacingProject does this too.
void DiscardReplacedProjectReports();
// The new project could not be read and the one that was open stays: what was told about it
// stands, and it is not told again.
void KeepProjectAfterFailedReplacement();
// The last step, once the new project is the scene's: what was drawn over, selected in or
// scrolled to in the project that went is dropped, and every observer hears that everything
// changed. The road is remembered (LastReplacingRoad) for whoever checks which road ran.
void FinishReplacingProject(ReplacingRoad road);
ReplacingRoad LastReplacingRoad();
// How many projects have replaced the open one since the program started (FinishReplacingProject
// calls): whoever checks which road ran learns from it whether one ran since it last looked.
unsigned ReplacedProjectCount();
