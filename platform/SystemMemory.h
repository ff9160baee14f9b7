#pragma once

#include <cstdint>
#include <optional>

// Bytes of physical memory available now.
std::uint64_t GetAvailablePhysicalMemory();
// Tests set a fixed figure; nullopt returns to the real one.
void SetAvailablePhysicalMemoryForTest(std::optional<std::uint64_t> bytes);
