#pragma once

// The sixteen pattern brushes of the timeline rows' buttons, two per button kind: the picture
// shown while the button's flag is set and the one shown while it is clear. They are made once,
// at start-up, from pictures in the program's data folder composited over the button face.

#include <string>

class CBrush;

// Loads the pictures and makes the brushes; later calls do nothing. A missing picture is
// reported and leaves its brush empty.
void CreateTimeLineBrushes();
// The brush of a button kind (0 to 7) for its flag; null when it could not be made.
CBrush* GetTimeLineBrush(int kind, int flagSet);
// A shipped picture of the timeline: the data folder's (GetDataImagePath) when it is there, else
// the one installed beside the executable, so a program whose asset folder was moved elsewhere
// (the tests move it) still finds what it ships. The first path when neither exists.
std::string TimeLinePicturePath(const std::string& name);
// The picture names of a button kind ("IDB_EXTENDD" ...), flag set first.
const char* GetTimeLineBrushName(int kind, int flagSet);
