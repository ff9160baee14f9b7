#pragma once

// For tests: watches every fsync and rename the test program makes (the recorder defines both
// and passes each call on), so that a test can tell whether a file renamed over its target had
// been synced to disk first. Link platform/tests/SyncRecorder.cpp into the test program.

#include <string>
#include <vector>

struct RenameRecord {
    std::string from;  // the renamed file, resolved
    std::string to;
    bool synced = false;  // the renamed file had been synced (through any descriptor) before
};

class CSyncRecorder {
public:
    CSyncRecorder();
    ~CSyncRecorder();
    CSyncRecorder(const CSyncRecorder&) = delete;
    CSyncRecorder& operator=(const CSyncRecorder&) = delete;

    // The renames that succeeded since the recorder started.
    std::vector<RenameRecord> Renames() const;
};
