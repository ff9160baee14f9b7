#pragma once

// The spray gun's dots: single pixels of one colour laid at random inside a disc. The dots of a
// size x size square are visited in a shuffled order; each tick makes size x size x degree %
// attempts, stepping through that order by random strides, and paints the attempts that fall in
// the disc, in the image and in the selection.

#include "platform/RandomGenerator.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <vector>

class CArgbImage;

struct CSprayPattern {
    // Index o stands for the dot in row o / size and column o % size of the square.
    std::vector<int> order;
    std::size_t cursor = 0;
    int size = 20;
    int degree = 20;
    DWORD colour = 0xff00ff00;
    CRandomGenerator random;

    // The order becomes 0 .. size x size - 1 shuffled with a generator seeded with `seed`; the
    // cursor goes to its start.
    void Build(std::uint32_t seed);
    // The attempts of one tick: size x size x degree %, or size x size when that is below 1.
    int AttemptsPerTick() const;
    // The timer period of the ticks, milliseconds.
    int TickMs() const { return 130 - degree; }
};

// One tick at an image point (x, y): dots go into the image through the selection mask (one
// byte per image pixel; null selects everything). With ignoreTransparent, transparent pixels
// stay and the others keep their alpha. Returns the number of attempts made.
int SprayDots(CArgbImage& image, const BYTE* mask, POINT imagePoint, int ignoreTransparent, CSprayPattern& pattern);
