#pragma once

// The seam between the undo record of the object-extraction tool (id 323) and that tool's two
// outlines: the record reaches them through this lookup, so that model/ needs nothing of the
// tool. The tool manager installs a source that finds the tool by its id; while none is
// installed (or the tool is gone) there are no outlines and the record carries two empty paths.

class CEditablePath;

// which: 0 the first (inner) outline, 1 the second (outer) one. Null when there is no such tool.
using ExtractionOutlineSource = CEditablePath* (*)(int which);

// Installs the source; returns the previous one.
ExtractionOutlineSource SetExtractionOutlineSource(ExtractionOutlineSource source);
CEditablePath* FindExtractionOutline(int which);
