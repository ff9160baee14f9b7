#pragma once

// A seeded random walk through the running program. It takes its actions from what the program
// itself holds: the commands of the menu bar, the keys of the main window's accelerator table,
// the tool palette's buttons, the pages of the attribute panel with every control on them
// (enabled, disabled and hidden), the controls of whatever modal window comes up, every dialog
// template of the resource script, and points and drags on every window of the main frame that
// is not a control (the canvas, the frame strip, the timeline). Input goes in through Qt's
// window system as a user's does, from a timer, so that the walk goes on inside the modal loops
// it opens. After every step, once the loop is idle again, it runs the registered checks
// (MonkeyCheck.h).
//
// Each step is one line of text that names what it aims at by the program's own inventory
// (a page's number, a control's id), so that a walk is replayed from its lines, and each line
// reads as a step a person can follow.

#include <cstdint>
#include <string>
#include <vector>

class CWnd;
class QWidget;

// What the step now being made aims at, for the checks' beforeStep and afterStep.
struct MonkeyStepInfo {
    std::string text;            // the step's line
    int number = 0;              // 1 for the walk's first step
    QWidget* target = nullptr;   // the control aimed at (null when the step aims at none)
    bool targetDisabled = false; // the control did not take input when the step was made
    bool targetHidden = false;   // the control (or a window around it) was not shown
    bool keys = false;           // the step typed keys (after clicking the control, if any)
    bool wheel = false;          // the step turned the wheel: like keys it goes to the focus window
    bool mainAccelerator = false;// a key of the main window's accelerator table
    QWidget* modal = nullptr;    // the modal window that was up (null: none)
    bool recordingScreen = false;// a screen recording ran: it adds what any input does to the project
    bool playing = false;        // a preview played: it steps the frames, and gives back the frame it
                                 // started at when it ends, whatever step is then being made
    bool working = false;        // long work ran under its progress window ("Render Process"): a
                                 // painter filter writes its pixels as it goes, and its loop runs
                                 // the next step meanwhile
    bool previewing = false;     // a painter filter's dialog was open: its worker draws a preview
                                 // into the painter it works on whenever a pass ends (after a
                                 // value of the dialog changed, and again now and then), whatever
                                 // step is then being made
};
const MonkeyStepInfo& MonkeyCurrentStep();
// Whether a preview plays now: the main window's, or Preview mode's own window (its Play, and
// Play in Load Sample, play there, and the main window does not count it as its own playing).
bool MonkeyPreviewPlays();

// Whether the walk runs the check of that name (all run unless the walk was given a list).
bool MonkeyCheckWanted(const std::string& name);

// The text a field shows (a line edit, a spin box, a combo box, a text box); empty for another
// control.
std::string MonkeyFieldText(QWidget* field);

// The bytes Save would write for the project now open, its pictures packed as ProjectBytes packs
// them (model/ProjectBytes.h): for comparing, not for a file.
std::vector<unsigned char> MonkeyProjectBytes();

struct MonkeyOptions {
    std::uint32_t seed = 1;
    double seconds = 20;            // a random walk ends after this time (0: no limit)...
    int maxSteps = 0;               // ...or this many steps (0: no limit)
    std::vector<std::string> replay;// when not empty: these steps, in order, instead of random ones
    std::vector<std::string> checks;// the checks to run (empty: every one)
    std::string logPath;            // each step's line as it is made, and what failed
    // How often the walk's clock posts its tick, in milliseconds. However often it ticks, a seed is
    // one walk: a machine too busy to keep up meets a tick wherever the toolkit's loop runs, as a
    // clock of 1 does on any machine.
    int tickMs = 20;
};

// Starts the program in this process, walks and stops it. The log gets "step <line>" before
// each step, "inventory ..." once, "fail <check>: <what>" for what broke and "end steps=<n>
// seconds=<s> digest=<the steps' hash>" at the end. 0 when every check held. A hang ends the process (it cannot be
// recovered in it) with kMonkeyHangExit after the log and the main thread's stack.
int RunMonkeyWalk(const MonkeyOptions& options);
constexpr int kMonkeyHangExit = 71;

// The person's sentence for a step's line ("Click the control \"End\" ... ").
std::string DescribeMonkeyStep(const std::string& line);
