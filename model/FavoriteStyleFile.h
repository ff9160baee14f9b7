#pragma once

// "Favorate.Sys" in the data folder: the favourite decoration sets, as a 32-bit count and then
// each set's own record, written and read at the program's current build.

#include "model/DecorationSet.h"
#include "platform/WinTypes.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

using FavoriteStyleList = std::vector<std::unique_ptr<CDecorationSet>>;

inline constexpr const char* kFavoriteStyleFile = "Favorate.Sys";

// The sets of a file's bytes. False, with `out` empty, when the count is negative, promises
// more sets than bytes are left, or a set does not read.
bool ReadFavoriteStyles(const BYTE* data, std::size_t size, FavoriteStyleList& out);
std::vector<BYTE> WriteFavoriteStyles(const FavoriteStyleList& sets);

// The data folder's file. Loading a missing file gives an empty list and true; a file that does
// not read gives an empty list and false, and `readError` the system's error number when its
// bytes could not be read at all (EISDIR for a folder; 0 when they came but are damaged). Saving creates the data folder first and replaces the
// file whole, or leaves the old one and returns false.
std::string GetFavoriteStylePath();
bool LoadFavoriteStyles(FavoriteStyleList& out, int* readError = nullptr);
bool SaveFavoriteStyles(const FavoriteStyleList& sets);
