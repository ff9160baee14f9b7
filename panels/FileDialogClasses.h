#pragma once

// Every class of file dialog the program builds, by name, each made as its commands make it: what
// must hold of all of them alike (nothing listed in a folder is read on the UI thread) is
// checked over this list, and a new file dialog class joins it here.

#include "platform/FileDialog.h"

#include <memory>
#include <vector>

struct FileDialogClass {
    const char* name;
    std::unique_ptr<CFileDialog> (*make)(BOOL open, const char* filter, CWnd* parent);
};

const std::vector<FileDialogClass>& FileDialogClasses();
