#pragma once

// The folders that file dialogs open in, remembered in data records between runs.

#include <string>

// Remembered folders: the folder of a path, with its final separator.
std::string FolderOfPath(const std::string& path);
// The folder a file dialog opens in: the record's folder, else the user's home folder.
std::string LoadRememberedFolder(const char* record);
void StoreRememberedFolder(const char* record, const std::string& path);
