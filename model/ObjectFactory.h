#pragma once

// Everything that rebuilds an object from its stored record (project files, the clipboard, undo,
// cloning) makes it here from the type name stored before the record. Names are compared exactly;
// an unknown name, "Graph" and the empty string give null.

#include <memory>
#include <string>

class CGraphObj;

std::unique_ptr<CGraphObj> CreateObjectByTypeName(const std::string& typeName);

// Kinds whose classes live above the object model (the simulated control of the tools) add
// their name at static initialisation; a later registration of a name replaces the earlier one.
using ObjectTypeMaker = std::unique_ptr<CGraphObj> (*)();
void RegisterObjectTypeName(const std::string& typeName, ObjectTypeMaker make);
