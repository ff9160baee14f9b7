#pragma once

// The 15-bit linear congruential generator whose sequence the program relies on wherever it
// expects results 0..32767: state = state * 214013 + 2531011, result (state >> 16) & 0x7fff.

#include <atomic>
#include <cstdint>

class CRandomGenerator {
public:
    explicit CRandomGenerator(std::uint32_t seed = 1) : m_state(seed) {}
    void Seed(std::uint32_t seed) { m_state = seed; }
    int Next()
    {
        m_state = m_state * 214013u + 2531011u;
        return static_cast<int>((m_state >> 16) & 0x7FFF);
    }
    static constexpr int kMax = 0x7FFF;

private:
    std::uint32_t m_state;
};

// The process-wide generator shared by the code that uses the common sequence. Safe to call from
// several threads; workers that need a sequence of their own keep their own CRandomGenerator.
int Rand();
void SRand(std::uint32_t seed);
constexpr int RAND_MAX_15 = CRandomGenerator::kMax;
