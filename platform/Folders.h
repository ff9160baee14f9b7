#pragma once

// Where the program finds its shipped assets and keeps its settings.
//
// - The module folder holds the shipped, read-only assets (samples, textures, wipes, brushes,
//   splash): the `resources` folder beside the executable.
// - The user folder holds the profile "VLM.ini" and the Data/ folder of records:
//   $XDG_CONFIG_HOME/vexaloom, else ~/.config/vexaloom; when neither can be created, the
//   folder of the executable if that is writable.
// Paths are returned without a trailing slash, except GetDataFolder, which ends in "/".

#include <string>

// Full path of the running executable.
std::string GetExecutablePath();
// Folder of the running executable.
std::string GetExecutableFolder();
// The program's folder of shipped assets.
std::string GetModuleFolder();
// The folder of the profile and the data records.
std::string GetUserFolder();
// GetUserFolder() + "/Data/".
std::string GetDataFolder();

// Tests point both the module folder and the user folder at one temporary folder.
// An empty string removes the override.
void SetFolderOverride(const std::string& folder);
