#pragma once

// The ready-made shapes of the special graphics tool: curve objects kept one per file,
// "SpecialGraphic0.dat" to "SpecialGraphic17.dat", each holding exactly the record a curve has
// in a project file after its type name. They are read from the user's data folder when the
// user saved one there, else from the copy shipped in the program's Data folder; they are
// written only to the user's data folder, whole or not at all.
//
// A shape file is read first as the earlier builds made them: the file version that object
// readers test is then that build's (63 for "SpecialGraphic11", 60 for the others), and the
// version in force before comes back on every path. A file that does not read whole that way
// is read again as this build writes them: this build's writers write only their own form.

#include "platform/WinTypes.h"

#include <string>

class CCurver;

enum class ShapeFileResult {
    Ok,
    RefusedName,   // not "SpecialGraphic" followed by 0 to 17
    Missing,       // in neither folder
    Damaged,       // the record could not be read whole
    NoOutline,     // read, but there is no outline to draw
    WriteFailed,
};

constexpr int kShapeFileCount = 18;
constexpr const char* kShapeFileBase = "SpecialGraphic";

// The index a shape name stands for ("SpecialGraphic" + decimal 0 to 17), or -1.
int ShapeIndexFromName(const std::string& name);
// The name of shape `index`.
std::string ShapeFileName(int index);

// Reads (load) or writes the shape file without telling the user.
ShapeFileResult ReadWriteShapeFile(CCurver& curve, const std::string& name, BOOL load);
// The same, telling the user "Open File error!" when it fails. Returns 1 on success.
int LoadShapeFile(CCurver& curve, const std::string& name, BOOL load);
