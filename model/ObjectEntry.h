#pragma once

// An object as the project file and the undo and copy records carry it: its type name, then its
// own record. Reading rebuilds a new object through the object factory.

#include <memory>

class CArchive;
class CGraphObj;

void WriteObjectEntry(CArchive& ar, CGraphObj& object);
// Raises CArchiveException (badClass) for a type name the factory does not know.
std::unique_ptr<CGraphObj> ReadObjectEntry(CArchive& ar);
