#pragma once

// How the program reads a movie file, on every road that reads one (File > Open, Load and Insert
// Movie, Grab Frames): which decoder takes it, which kinds it takes, and where a movie that is
// cut short ends. A file is chosen by its ending where the dialogs name one (".swf", ".mov",
// ".avi", ".mpg"); a file of another name is read by what it holds, so that an MPEG, MPEG-4 or
// QuickTime-family movie (a clip saved as .mp4) reads whatever it is called.

#include "platform/WinTypes.h"

#include <memory>
#include <string>

class CDeCode;

enum class MovieDecoderKind {
    None,          // not a movie the program reads
    Flash,         // CreateFlashDecode
    QuickTime,     // CreateQTDecode: QuickTime, MPEG-4 and MPEG movies
    WindowsVideo,  // CreateAVIDeCode
};

// The kinds the program reads, as a refusal names them.
extern const char* const kMovieKindsRead;
// The reason a movie road gives for a file of another kind ("only ... can be read").
std::string MovieKindsReason();
// The reason for a file of a movie's name that no decoder opens: "not a movie file".
std::string NotAMovieReason();

// The decoder for the file: by its ending (".swf", ".mov", ".avi"; ".mpg" where mpgByEnding),
// else by its content.
MovieDecoderKind ChooseMovieDecoder(const std::string& path, bool mpgByEnding = false);
// True when the file holds an MPEG, MPEG-4 or QuickTime-family movie, whatever it is called.
bool IsMovieByContent(const std::string& path);
// A new decoder of the kind (the codec library set up on first use); null for None.
std::unique_ptr<CDeCode> CreateMovieDecoder(MovieDecoderKind kind);

// The picture of frame index, or null when the movie ends before it: a decoder asked for a frame
// past the last one it can read shows that last frame again, which is no frame of the movie.
const DWORD* ReadMovieFrame(CDeCode& decoder, int index);

// What is said of a movie that ends before the frames its header claims: the frames read and
// the frames claimed.
std::string MovieCutNote(int readable, int claimed);
