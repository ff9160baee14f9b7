#pragma once

// Records that process-wide objects keep for the next run and write when the program ends (the
// recording settings, the view transform). The program ends without running the destructors of
// such objects: a driver thread joined there can hold a finished program for minutes on a busy
// machine. So each object registers here what it writes, and the application's end writes them
// all, on every way the program ends.

#include <functional>

// Adds a record's writer; the writer must stay callable until the records are written.
void AddExitRecord(std::function<void()> write);
// Writes every record added so far, in the order they were added.
void WriteExitRecords();
