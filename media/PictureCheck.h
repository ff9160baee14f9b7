#pragma once

// Whether a picture a user chose can be shown, decided before anything takes it: a file that
// opens but whose pixels are cut short or damaged would otherwise leave the object that took it
// with no picture at all.

#include <string>

// "" when the picture reads whole; else the box's text: the path followed by " could not read!"
// (its size cannot be read) or " cound not load!" (its pixels cannot), and why.
std::string UnreadablePictureText(const std::string& path);

// Why a file that opens is no picture: its bytes are of another kind, or cut short or damaged
// before its size (most formats are decoded whole to learn it).
std::string NotAPictureReason();
// Why a picture whose size was read has pixels that could not be.
std::string DamagedPictureReason();
