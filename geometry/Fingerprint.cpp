/*
 * Hashes a byte block into 64 bits: four lanes take 32 bytes a round, are folded together with the
 * size, then take the remaining bytes before a final mix. Words load in the machine's byte order,
 * so values compare only between machines that share it.
 */
#include "geometry/Fingerprint.h"

#include <cstring>

namespace {

constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ull;

std::uint64_t Rotl(std::uint64_t v, int r)
{
    // r must lie between 1 and 63, since a shift by 64 is undefined.
    return (v << r) | (v >> (64 - r));
}

std::uint64_t Lane(std::uint64_t acc, std::uint64_t word)
{
    return Rotl(acc + word * kPrime2, 31) * kPrime1;
}

std::uint64_t Load(const unsigned char* p)
{
    std::uint64_t v;
    // memcpy allows a load from an unaligned address.
    std::memcpy(&v, p, sizeof v);
    return v;
}

std::uint64_t Avalanche(std::uint64_t h)
{
    h ^= h >> 33;
    h *= kPrime2;
    h ^= h >> 29;
    h *= kPrime3;
    h ^= h >> 32;
    return h;
}

}  // namespace

std::uint64_t FingerprintBytes(const void* data, std::size_t size, std::uint64_t seed)
{
    const auto* p = static_cast<const unsigned char*>(data);
    std::uint64_t a = seed + kPrime1 + kPrime2, b = seed + kPrime2, c = seed, d = seed - kPrime1;
    std::size_t i = 0;
    for (; i + 32 <= size; i += 32) {
        a = Lane(a, Load(p + i));
        b = Lane(b, Load(p + i + 8));
        c = Lane(c, Load(p + i + 16));
        d = Lane(d, Load(p + i + 24));
    }
    std::uint64_t h = Rotl(a, 1) + Rotl(b, 7) + Rotl(c, 12) + Rotl(d, 18) + size;
    // A block of 45 bytes takes one 32-byte round, one 8-byte step here and five single bytes
    // below.
    for (; i + 8 <= size; i += 8) h = Rotl(h ^ Lane(0, Load(p + i)), 27) * kPrime1 + kPrime3;
    for (; i < size; ++i) h = Rotl(h ^ (p[i] * kPrime3), 11) * kPrime1;
    return Avalanche(h);
}
