#pragma once

// The type code of an undo record: the first int32 of every record (written twice), which the
// factory reads to know what command to build; codes outside these build nothing. The numbers
// are stored and never change.

#include <cstdint>

enum class ComandType : std::int32_t {
    Object = 0,
    AddObject = 1,
    ZOrder = 2,
    InsertFrame = 3,
    InsertFrames = 4,
    DeleteObject = 5,
    DeleteObjects = 6,
    ProjectSet = 7,
    DuplicateFrames = 8,
    DeleteFrames = 9,
    ModifyObject = 10,
    Paint = 11,
    MoveFrames = 12,
    ReverseFrames = 13,
    Group = 14,
    Ungroup = 15,
    FormEffect = 16,
    Transforms = 17,
    ObjectRefresh = 18,
    KeySet = 19,
    KeySets = 20,
    SelectionArea = 21,
    ReplaceObjects = 22,
    ToolState = 23,
    FrameInfos = 24,
    AudioFile = 25,
    Palette = 26,
};

// How many type codes there are: every code from 0 below it names a command the factory builds.
// A new type takes the next code and raises this count.
inline constexpr std::int32_t kComandTypeCount = 27;
