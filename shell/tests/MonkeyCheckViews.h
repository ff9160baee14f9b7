#pragma once

// The parts of the random walk's "views" check, for the tests of the check itself.

#include <string>
#include <vector>

// Empty when the thumbnail of every frame of `sampled` (frame indices) that claims to be up to
// date equals a fresh rendering of its frame; else which is not. Leaves the fresh ones in place.
std::string CheckThumbnailsAreFresh(const std::vector<int>& sampled);
// Empty when the transform page shows the selected object's numbers, or with nothing selected
// no number and no field that takes input; else what it shows instead.
std::string CheckPagesShowTheSelection();
// Empty when each of the first `mostFrames` frames, as the export reads it, equals its rendering
// with every object built anew from its record (as reopening the project builds it); else which
// is not. The project is left as it was.
std::string CheckExportedFramesAreFresh(int mostFrames);
// How many frames the walk's end judges: a long animation's export takes too long for every walk.
constexpr int kMostExportedFramesJudged = 12;
