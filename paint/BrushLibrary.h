#pragma once

// Brush library files (".Sys"): an int32 count and then that many brush records, as
// CPaintBrush::Serialize writes them. The user's copy lives in the data folder; when the user has
// none, the shipped one beside the program is read. Writing always goes to the user's folder,
// whole or not at all.

#include "paint/PaintBrush.h"

#include <string>
#include <vector>

using CPaintBrushArray = std::vector<CPaintBrush>;

// The five libraries, in the order of the window's menu.
struct BrushLibraryInfo {
    unsigned command;
    const char* menuText;
    const char* file;
};
extern const BrushLibraryInfo kBrushLibraries[5];
constexpr const char* kPhotoshopBrushLibrary = "BrushPhotoshop.Sys";
constexpr const char* kDefaultBrushLibrary = "BrushDefault.Sys";

// Writes the whole file through an atomic file; raises CFileException when it cannot be written
// (the old file then stays).
void WriteBrushLibrary(const CPaintBrushArray& brushes, const std::string& path);
// Reads the file into `brushes` only when every record reads: a negative count, a count the bytes
// left cannot hold or a damaged record raises CArchiveException (CFileException when the file
// cannot be opened), `brushes` staying as it was. Names that are not UTF-8 are read as GBK.
void ReadBrushLibrary(CPaintBrushArray& brushes, const std::string& path);
// The same from bytes in memory.
void ReadBrushLibraryBytes(CPaintBrushArray& brushes, const void* data, std::size_t size);

// The user's copy of a library (data folder + name).
std::string UserBrushLibraryPath(const std::string& name);
// Where a library is read from: the user's copy when it exists, else the shipped one when that
// exists, else empty.
std::string FindBrushLibrary(const std::string& name);

// The library the brush library window shows: the process-wide current library (every run starts
// with "BrushDefault.Sys"), its brushes, and the libraries that must not be written back.
class CBrushLibrary {
public:
    // The name of the current library file.
    static const std::string& CurrentName();
    static void SetCurrentName(const std::string& name);

    // Loads the current library: the user's copy, else the shipped one, else empty. A file that
    // cannot be read leaves the library empty, says once in the status bar which file it was and
    // is never written back during this run (the user's file stays as it is). False then.
    bool Load();
    // Writes the brushes back to the user's copy of the current library. Nothing for a library
    // that failed to read. False (the old file staying) when the file cannot be written; `error`
    // then names it.
    bool WriteBack(std::string* error = nullptr);
    // Writes the current library back, makes `name` current and loads it.
    bool Switch(const std::string& name, std::string* error = nullptr);
    // Whether the library of that name failed to read during this run.
    static bool IsReadFailed(const std::string& name);
    // The library becomes the imported brushes of "BrushPhotoshop.Sys", written at once (a file
    // that failed to read is replaced then: the user chose to replace it).
    bool ReplaceWithImported(CPaintBrushArray imported, std::string* error = nullptr);
    // Tests start every run afresh.
    static void ResetForTest();

    CPaintBrushArray brushes;
};
