#pragma once

// The key value of the water forms (and of Librate): a type that is always 3 and the four wave
// values.

#include <cstdint>

struct CWaveKey {
    int32_t type = 3;
    float strength = 10.0f;
    float frequency = 1.0f;
    float velocity = 0.1f;
    float progress = 0.0f;
};
