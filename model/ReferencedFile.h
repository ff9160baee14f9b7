#pragma once

// A file that a project names without holding it: the picture of an Image object, the movie of a
// Movie object, a fill's picture, an object's mask picture, the second picture of Tile
// Transition, the Morpher's destination, Color Wipe's mask, the textures of the decorations and
// of their brushes, and the project's sound. Each object
// and effect that keeps such a path lists it (ListReferencedFiles), so that whoever needs every
// file of a project (the check at open and at export) walks one inventory and never a list of
// object kinds of its own.

#include <string>
#include <vector>

enum class ReferencedFileKind {
    Picture,           // an Image object's picture
    Movie,             // a Movie object's movie
    FillPicture,       // the picture of an image fill (a decoration's or the background's)
    MaskPicture,       // the picture an object's mask is cut by
    TransitionPicture, // Tile Transition's second picture
    MorphPicture,      // the Morpher's destination picture
    WipeMask,          // Color Wipe's mask picture
    MaskTexture,       // the decorations' mask texture, from the Mask folder
    MaterialTexture,   // the decorations' material and a brush's Texture, from the Material folder
    BrushShapeTexture, // a brush's shape texture, from the BrushTexture folder (or Material)
    ToneTexture,       // a brush's Tone, from the Pattern folder
    Sound,             // the project's sound
};

inline constexpr ReferencedFileKind kReferencedFileKinds[] = {
    ReferencedFileKind::Picture,           ReferencedFileKind::Movie,        ReferencedFileKind::FillPicture,
    ReferencedFileKind::MaskPicture,       ReferencedFileKind::TransitionPicture, ReferencedFileKind::MorphPicture,
    ReferencedFileKind::WipeMask,          ReferencedFileKind::MaskTexture,  ReferencedFileKind::MaterialTexture,
    ReferencedFileKind::BrushShapeTexture, ReferencedFileKind::ToneTexture,  ReferencedFileKind::Sound,
};

// What is in a file of the kind, which says how it is read.
enum class ReferencedContent { Picture, Movie, Sound };

const char* ReferencedFileKindName(ReferencedFileKind kind);
ReferencedContent ContentOf(ReferencedFileKind kind);

struct ReferencedFile {
    ReferencedFileKind kind = ReferencedFileKind::Picture;
    // As the object holds it now; an Image object whose picture was found nowhere holds "".
    std::string path;
    bool operator==(const ReferencedFile&) const = default;
};

using ReferencedFiles = std::vector<ReferencedFile>;
