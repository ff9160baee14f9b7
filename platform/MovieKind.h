#pragma once

// What kind of movie a file holds, by its content: the container FFmpeg finds in it, whatever
// the file is called. A clip saved as .mp4, .m4v or .3gp, or an MPEG stream named .dat, is the
// same movie as one with the ending the program's dialogs offer.

#include <string>

enum class MovieKind {
    None,          // no movie FFmpeg opens (or no file)
    Flash,         // SWF
    WindowsVideo,  // AVI
    QuickTime,     // the QuickTime family: .mov, MPEG-4, 3GPP, Motion JPEG 2000
    Mpeg,          // MPEG program and transport streams, raw MPEG-1/2 and MPEG-4 video
    Other,         // a container of another kind (Matroska, WebM, image sequences ...)
};

// Opens the file's container header only (no frame is decoded) and names its kind.
MovieKind ProbeMovieKind(const std::string& path);
