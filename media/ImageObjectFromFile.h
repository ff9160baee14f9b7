#pragma once

// Objects made from picture files for the frame commands and the canvas's file drop.

#include "platform/WinTypes.h"

#include <string>

class CGraphObj;

// A new Image object of the file over the frames [first, end): the canvas rectangle as its
// outline, placed with its origin at the canvas's centre, the whole picture (or the part rectangle when it is not empty), already invalidated,
// added to the scene and evaluated at the current frame. Null when the file cannot be loaded;
// nothing is added then.
CGraphObj* CreateImageObjectFromFile(const std::string& path, int first, int end, const RECT& part);

// A new Movie object of the video file from project frame `first` on, for as many frames as the
// video has: the canvas rectangle as its outline, origin at the canvas's centre, added to the
// scene. Null when the video cannot be opened (the user was told); nothing is added then.
CGraphObj* CreateMovieObjectFromFile(const std::string& path, int first);
