#pragma once

// The favourite fills of the colour pickers, one list per favourites file ("Color.dat",
// "VaryColor.dat", "ImageTexture.dat") shared by every page and popup that shows it. A list is
// read from the data folder once, edited in place by whichever dialog the user works in, and
// written whenever it changes and at exit, so a colour added in a short-lived "Color Pick" is
// never overwritten by a page that read the file earlier.

#include "paint/FillStyle.h"
#include "platform/WinTypes.h"

#include <cstddef>
#include <string>
#include <vector>

struct FavoriteFillList {
    std::string fileName;
    std::vector<CFillStyle> fills;
    bool fromFile = false;  // the file existed and was read whole
};

// The list of a favourites file (a name in the data folder), read on first use. A damaged file
// leaves the list empty, so that its owner puts its defaults in, and is reported once in the
// status bar.
FavoriteFillList& GetFavoriteFills(const std::string& fileName);
// A 32-bit count, then that many fill records. False, with out untouched, for a negative count,
// one beyond the bytes left or a record that fails to read.
bool ReadFavoriteFills(const BYTE* data, std::size_t size, std::vector<CFillStyle>& out);
std::vector<BYTE> WriteFavoriteFills(const std::vector<CFillStyle>& fills);
// Writes the list whole or not at all (the data folder made first); false keeps the old file.
bool SaveFavoriteFills(const std::string& fileName);
// Writes every list read so far (at exit).
void SaveAllFavoriteFills();
// Drops the lists in memory (tests, and a new data folder).
void ForgetFavoriteFills();
