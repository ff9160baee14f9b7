#pragma once

// The build number of the file whose records are being read. Nested readers read a field only
// from files whose build number reaches the field's threshold. The project reader owns the
// version record; it installs its query here, and until then the program's own build holds, so
// undo and clipboard records are read with the current layout.

using FileBuildQuery = int (*)();

constexpr int kProgramBuild = 66;

// Installs the query; null restores the program's own build.
void SetFileBuildQuery(FileBuildQuery query);
int GetFileBuild();
