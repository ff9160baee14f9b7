#pragma once

// The wave format record and the one walker of RIFF WAVE files. PlaySoundA and the media
// subsystem's wave file reader both find a file's format and sound bytes here, so the two can
// never disagree about which files are wave files.

#include "platform/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <functional>

constexpr WORD WAVE_FORMAT_PCM = 1;
constexpr WORD WAVE_FORMAT_EXTENSIBLE = 0xFFFE;

// The system's 18-byte wave format record.
struct WAVEFORMATEX {
    WORD wFormatTag = WAVE_FORMAT_PCM;
    WORD nChannels = 0;
    DWORD nSamplesPerSec = 0;
    DWORD nAvgBytesPerSec = 0;
    WORD nBlockAlign = 0;
    WORD wBitsPerSample = 0;
    WORD cbSize = 0;
};

// The PCM format of so many channels, samples per second and bits, its bytes per second and
// block align in line.
WAVEFORMATEX MakePcmFormat(int channels, DWORD samplesPerSec, int bits);

// Where a wave file keeps its sound. The format is always reported with the PCM tag (an
// extensible file with a PCM sub-format is PCM to every reader here).
struct WaveLayout {
    WAVEFORMATEX format;
    std::uint64_t dataOffset = 0;  // of the first sound byte
    std::uint32_t dataSize = 0;    // bounded by the bytes the file holds
};

// Reads up to count bytes at offset into buffer; returns the bytes read.
using WaveByteSource = std::function<std::size_t(std::uint64_t offset, void* buffer, std::size_t count)>;

// Walks the RIFF chunks of a file of fileSize bytes: LIST and unknown chunks are skipped (odd
// sizes with their pad byte). True when there is a "fmt " chunk of at least 16 bytes with PCM
// sound of 8, 16, 24 or 32 bits, at least one channel, a rate above 0 and a block align of
// channels x bits / 8, and a "data" chunk; anything else is not a RIFF WAVE file.
bool FindWaveLayout(const WaveByteSource& read, std::uint64_t fileSize, WaveLayout& layout);
// The same over bytes in memory.
bool FindWaveLayout(const void* bytes, std::size_t size, WaveLayout& layout);
