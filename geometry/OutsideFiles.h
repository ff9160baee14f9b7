#pragma once

// The kinds of outside file the program reads, each with the ending its dialogs offer first and
// the words that say a file is not of the kind. Every message about a file that could not be read
// takes its reason from here (the system's reason first), so that each kind is refused alike on
// every road that reads it: open, import, insert, a page's or a dialog's file choice.

#include <array>
#include <string>

enum class OutsideFileKind {
    Project,  // .anb
    Gif,      // a GIF animation
    Picture,  // every picture format of the image readers
    Movie,    // Flash, AVI, QuickTime, MPEG, MPEG-4
    Sound,    // WAV, MP3
    Brush,    // a brush set (.abr)
    Palette,  // a colour table (.act, .pal)
    Mask,     // a mask picture (Color Wipe, a face's mask)
    Texture,  // a texture picture of the material folders
};

struct OutsideFileReader {
    OutsideFileKind kind;
    const char* name;
    const char* ending;       // the ending the kind's dialogs offer first
    const char* notOfTheKind; // the reason for a file that opens but is not of the kind
};

extern const std::array<OutsideFileReader, 9> kOutsideFileReaders;

const OutsideFileReader& OutsideFileReaderOf(OutsideFileKind kind);

// Why the kind's reader could not take the file: the system's reason when the file cannot be
// opened (missing, a folder, no permission), else the kind's own words.
std::string OutsideFileReadReason(OutsideFileKind kind, const std::string& path);
