#pragma once

// Objects read from bytes (a project, an undo or redo step, the clipboard, a tween's copies)
// are rebuilt one by one, each opening the files it names. A file that cannot be opened is told
// in a box, but not from inside the read: the objects read so far stand half built, the rest
// are not read yet, and a box pumps messages that could reach them. While a read runs its boxes
// wait, and each file is told once per project; they come when the outermost read is over.

#include "geometry/StatusReport.h"

// True on this thread while objects are being read from bytes.
bool IsReadingObjects();

class CObjectReadScope {
public:
    CObjectReadScope();
    ~CObjectReadScope();
    CObjectReadScope(const CObjectReadScope&) = delete;
    CObjectReadScope& operator=(const CObjectReadScope&) = delete;

private:
    CFileErrorBoxesHeld m_held;
};
