#pragma once

// The sixteen pattern brushes of the timeline rows' buttons, two per button kind: the picture
// shown while the button's flag is set and the one shown while it is clear. They are made once,
// at start-up, from pictures in the program's data folder composited over the button face.

class CBrush;

// Loads the pictures and makes the brushes; later calls do nothing. A missing picture is
// reported and leaves its brush empty.
void CreateTimeLineBrushes();
// The brush of a button kind (0 to 7) for its flag; null when it could not be made.
CBrush* GetTimeLineBrush(int kind, int flagSet);
// The picture names of a button kind ("IDB_EXTENDD" ...), flag set first.
const char* GetTimeLineBrushName(int kind, int flagSet);
