#pragma once

// The system sizing cursor that points along a direction, for sizing handles drawn at any angle.

// The standard sizing cursor ids, the numbers the platform gives IDC_SIZENWSE and its kin.
enum SizingCursorId : int {
    SizingCursorNWSE = 32642,
    SizingCursorNESW = 32643,
    SizingCursorWE = 32644,
    SizingCursorNS = 32645,
};

// The angle in degrees is brought into [0, 360) and turned by 22.5, so that each cursor covers
// the 45 degrees centred on its own direction (and the opposite one).
int GetSizingCursorForAngle(float degrees);
