// Linked into every program of a sanitizer or fuzz build: the tests, the programs they start and
// the fuzz targets.
//
// The runtime's __tls_get_addr hook (GCC 12, clang 14) takes a library's dynamic TLS block that
// happens to start 16 bytes into a page for an old glibc layout with a header in front, and reads
// the allocator's own chunk header there as the block's address and size. The leak check then
// scans that range and its tracer faults ("Tracer caught signal 11"), in a program that passed,
// whenever one of its threads touched the TLS of a library loaded later (Mesa's LLVM, Qt's
// plugins) and drew that placement: a one-in-256 chance per block. Without the hook those blocks
// are ordinary heap blocks that the leak check reaches through each thread's TLS vector.

extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
