#pragma once

// The inputs of the chosen sound card that can be recorded, their volumes and the one that is
// recorded. Every call opens the mixer named by the mixer number and lets go of it before it
// returns; a number that names no card makes every call do nothing.

#include <string>
#include <vector>

struct CInputLine {
    std::string name;
    int minimum = 0;
    int maximum = 0;
    int volume = 0;
};
using CInputLineList = std::vector<CInputLine>;

// Process-wide: the card the input-line calls work on (1 for the first), and the index of the
// line the audio page has checked.
int GetMixerNumber();
void SetMixerNumber(int number);
int GetCurrentInputLine();
void SetCurrentInputLine(int index);

// Fills the list with the card's inputs that have a volume; 0 when the card is not there.
int EnumInputLines(CInputLineList& lines);
// The index of the recorded input; 0 when none is set or it lies outside 0 to 7.
int GetSelectedInputLine();
// Makes the input of the index the recorded one (the others are switched off when only one may
// be recorded).
void SelectInputLine(int index);
// Sets the first and the last channel of the input's volume.
void SetInputLineVolume(int source, int value);
