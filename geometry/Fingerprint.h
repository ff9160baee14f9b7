#pragma once
// A 64-bit fingerprint of a block of bytes, for telling whether two blocks are equal without
// keeping either: fast over large pictures (eight bytes a step in four independent lanes), not
// meant to withstand a deliberate collision.

#include <cstddef>
#include <cstdint>

std::uint64_t FingerprintBytes(const void* data, std::size_t size, std::uint64_t seed = 0);
