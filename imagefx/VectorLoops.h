#pragma once

// The pixel loops written with the compiler's vector types come in two builds: a portable one of
// four lanes and an AVX2 one of eight, picked once from what the processor offers. Both run the
// same IEEE operations in the same order (no fused multiply-add), so they write the same bytes;
// tests run the portable build beside the chosen one to show it.

// An AVX2 build of a loop: everything the loop calls is compiled into it with the same target.
#define VEXALOOM_AVX2_LOOP __attribute__((target("avx2"), flatten))

// Vectors of N floats, ints and words, for a loop template instantiated at four and eight lanes.
template <int N>
struct LaneTypes {
    typedef float Floats __attribute__((vector_size(4 * N)));
    typedef int Ints __attribute__((vector_size(4 * N)));
    typedef unsigned Words __attribute__((vector_size(4 * N)));
};

// True where the AVX2 builds may run (and tests have not asked for the portable ones).
bool UseAvx2Loops();
// true runs the portable builds whatever the processor offers; false goes back to the choice.
void ForcePortableLoopsForTesting(bool portable);
