#pragma once

// Stand-in until the tool manager and the object-extraction tool (id 323) exist: the undo record
// of that tool's two outlines reaches them through this lookup. The tool, or the tool manager's
// FindTool (323), installs the source; while none is installed there are no outlines and the
// record carries two empty paths.

class CEditablePath;

// which: 0 the first (inner) outline, 1 the second (outer) one. Null when there is no such tool.
using ExtractionOutlineSource = CEditablePath* (*)(int which);

// Installs the source; returns the previous one.
ExtractionOutlineSource SetExtractionOutlineSource(ExtractionOutlineSource source);
CEditablePath* FindExtractionOutline(int which);
