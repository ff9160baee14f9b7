#pragma once

// Where the program finds its shipped assets and keeps its settings.
//
// - The module folder holds the shipped, read-only assets (samples, textures, wipes, brushes,
//   splash): the `resources` folder beside the executable.
// - The user folder holds the profile "VLM.ini" and the Data/ folder of records:
//   $XDG_CONFIG_HOME/vexaloom, else ~/.config/vexaloom; when neither can be created, the
//   folder of the executable if that is writable; else a folder of the user's own:
//   $XDG_RUNTIME_DIR/vexaloom, or /tmp/vexaloom-<uid> made with mode 0700 and checked to be
//   the user's (never a shared folder another local user could plant files in).
// Paths are returned without a trailing slash, except GetDataFolder, which ends in "/".

#include <filesystem>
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

// Where GetUserFolder looks, from the environment and the running program.
struct UserFolderPlaces {
    std::string configHome;  // $XDG_CONFIG_HOME
    std::string home;        // $HOME
    std::string exeFolder;   // the executable's folder
    std::string runtimeDir;  // $XDG_RUNTIME_DIR
    std::string tempRoot = "/tmp";
    unsigned uid = 0;  // the effective user
};
// The user folder for those places, created when missing. kept is false when a folder of the
// user's own could not be had and one was made for this run alone (its settings are not kept).
std::string ChooseUserFolder(const UserFolderPlaces& places, bool* kept = nullptr);

// Tests point both the module folder and the user folder at one temporary folder.
// An empty string removes the override.
void SetFolderOverride(const std::string& folder);

// A new folder of the user's own (mode 0700) under $TMPDIR (else /tmp), for files a job keeps
// for a moment and nobody else may read or plant; empty when none can be made. The caller
// removes it.
std::filesystem::path CreatePrivateTempFolder();
