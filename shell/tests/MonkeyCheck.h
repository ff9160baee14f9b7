#pragma once

// What must always hold while the random walk drives the program: each invariant is a named
// check that the walk runs after every one of its steps, once the program's loop is idle again.
// A check registers itself from its own file (a static MonkeyCheckRegistrar), so that a check
// added later is run without touching the walk. The walk runs the checks whose names it was
// asked for (all by default), so that one invariant can be switched on alone.

#include <functional>
#include <string>
#include <utility>
#include <vector>

struct MonkeyCheck {
    // Short and stable: it names the check on the walk's command line and in its reports
    // ("loop-returns", "undo-exact", ...).
    std::string name;
    // Once the program has started, before the walk's first step (and again after the walk
    // restarts the program). May be empty.
    std::function<void()> begin;
    // After each step, once the loop is idle: empty when the invariant holds, else what broke,
    // in words a person can follow. May be empty.
    std::function<std::string()> afterStep;
    // At the end of a walk, before the program is stopped: for checks too costly to run after
    // every step (walking the whole undo history). May be empty.
    std::function<std::string()> atEnd;
    // Just before each step's input goes in (what the step aims at: MonkeyCurrentStep() of
    // MonkeyWalk.h), for checks that compare what the step changed. May be empty.
    std::function<void()> beforeStep;
};

inline std::vector<MonkeyCheck>& MonkeyChecks()
{
    static std::vector<MonkeyCheck> checks;
    return checks;
}

// A check's long work at the end of a walk (every frame drawn anew, every step undone and redone)
// says after each piece that it goes on: the walk's watchdog then times each piece of the
// program's work, not the whole check, which after a long walk in a slow build runs longer than a
// hang is allowed. Nothing happens outside a walk.
inline std::function<void()>& MonkeyCheckProgressHook()
{
    static std::function<void()> hook;
    return hook;
}

inline void MonkeyCheckProgress()
{
    if (MonkeyCheckProgressHook()) MonkeyCheckProgressHook()();
}

struct MonkeyCheckRegistrar {
    explicit MonkeyCheckRegistrar(MonkeyCheck check) { MonkeyChecks().push_back(std::move(check)); }
};
