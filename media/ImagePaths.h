#pragma once

// Finding picture and data files that have moved since a project stored their paths.
//
// Stored paths may come from Windows ("C:\pics\a.png"): the last '/' or '\' ends the folder.
// Only the last component of a stored name is ever joined to a search folder, and an empty name,
// "." or ".." resolves to nothing, so a project file cannot steer a lookup out of the folder.
// No folder is created while a path is resolved.

#include <string>
#include <vector>

// The path when its file exists and the path names a folder; else the first folder of the image
// search list ("IAMGE_PATH" in the data folder) holding a file of that name; else the file of
// that name in the user's Image folder, then in the program's shipped Image folder; else "".
std::string ResolveImagePath(const std::string& path);

// The path when its file exists and the path names a folder; else the file of that name in the
// given sub-folder (written with its separators, as "\Wipe\") of the user's data folder, then
// of the program folder; else "". Only the last component of the path is looked up there, and
// ".", ".." and empty names find nothing.
std::string ResolveDataPath(const std::string& path, const std::string& folder);

// The image search list; empty when the record is missing or damaged.
std::vector<std::string> LoadImageSearchList();
