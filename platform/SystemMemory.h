#pragma once

#include <cstdint>
#include <optional>

// Bytes of physical memory available now.
std::uint64_t GetAvailablePhysicalMemory();
// Tests set a fixed figure; nullopt returns to the real one.
void SetAvailablePhysicalMemoryForTest(std::optional<std::uint64_t> bytes);

// Gives the pages of freed blocks back to the system. Large blocks (pictures, renderings) stay
// in the process when freed, so that the next one of the same size reuses pages already there:
// on a virtual machine every page touched for the first time costs a fault, and a filter
// preview whose pictures were each mapped anew ran several times slower. Where pictures by the
// dozen only pass through (a many-file drop, an export), this is called as they go.
void ReturnFreedMemory();

// Lets the threads share two heaps of freed blocks instead of one each. Left alone, every
// thread that allocates gets a heap of its own (up to eight a core), and a picture freed by the
// program's thread stays in the heap of the pool thread that decoded or rendered it until that
// heap is trimmed: what a many-file drop and an export held grew with the cores. The pool
// threads allocate a few blocks a frame; sharing makes the drop and the export of many pictures
// at most a tenth or so slower on a busy machine, for a peak that stays where two cores put it.
// Called once, at start.
void ShareFreedMemoryHeaps();
