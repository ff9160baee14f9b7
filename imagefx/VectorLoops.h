#pragma once

// The pixel loops written with the compiler's vector types come in up to three builds: a portable
// one of four lanes, an AVX2 one of eight and an AVX-512 one of sixteen, picked once from what the
// processor offers. All run the same IEEE operations in the same order (no fused multiply-add:
// the AVX2 builds cannot make one, and a file with an AVX-512 build is compiled with contraction
// off), so they write the same bytes; tests run every build the processor has to show it.

// An AVX2 build of a loop: everything the loop calls is compiled into it with the same target.
#define VEXALOOM_AVX2_LOOP __attribute__((target("avx2"), flatten))
// An AVX-512 build of a loop (foundation, byte and word, double word and quad word, 128/256-bit).
#define VEXALOOM_AVX512_LOOP __attribute__((target("avx512f,avx512bw,avx512dq,avx512vl"), flatten))

// Vectors of N floats, ints and words, for a loop template instantiated at four, eight and sixteen lanes.
template <int N>
struct LaneTypes {
    typedef float Floats __attribute__((vector_size(4 * N)));
    typedef int Ints __attribute__((vector_size(4 * N)));
    typedef unsigned Words __attribute__((vector_size(4 * N)));
};

// The builds, narrowest first.
enum class LoopBuild { portable, avx2, avx512 };

// The widest build the processor offers, held to the limit tests may set.
LoopBuild ChosenLoopBuild();
// True where the AVX2 builds may run (and tests have not held the choice below them).
inline bool UseAvx2Loops() { return ChosenLoopBuild() >= LoopBuild::avx2; }
// True where the AVX-512 builds may run.
inline bool UseAvx512Loops() { return ChosenLoopBuild() == LoopBuild::avx512; }
// The widest build the processor offers, whatever a test has set.
LoopBuild OfferedLoopBuild();
// Holds the choice at widest or below; LoopBuild::avx512 lifts the limit.
void LimitLoopsForTesting(LoopBuild widest);
