#pragma once

// Zeroed memory for pictures, with one freed block of middle size kept by each thread for the
// next picture of about its size. Decoding a stream, composing and copying frames allocate and
// free a block of the same size many times in a row; a kept block is only cleared again, while
// a fresh one costs a page fault every few pages (and, under the address sanitizer, as much
// again to mark it in use and freed).

#include <cstddef>

// size bytes, aligned for any scalar, of which the first zeroed (at most size) are zero; null
// when there is no memory. allZero (when given) tells whether the whole block is zero, as a
// fresh one is.
unsigned char* TakeBlock(std::size_t size, std::size_t zeroed, bool* allZero = nullptr);
// Returns a block from TakeBlock (null is allowed).
void GiveBackBlock(unsigned char* block);
