// Reads strings, counts and string arrays from arbitrary bytes through the archive.
#include "platform/Archive.h"
#include "platform/Exceptions.h"
#include "platform/MemFile.h"

// The count of unread bytes picks each next read, so the input steers its own sequence; a
// CException ends the run and counts as a pass.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CMemFile file(data, size);
    CArchive ar(&file, CArchive::load);
    try {
        // The cap ends the loop even if reads stop taking bytes.
        for (int i = 0; i < 64; ++i) {
            switch (ar.BytesLeft() % 3) {
            case 0: (void)ar.ReadString(); break;
            case 1: (void)ar.ReadCheckedCount(4); break;
            default: {
                std::vector<std::string> v;
                ar.SerializeStringArray(v);
            }
            }
        }
    } catch (const CException&) {
    }
    return 0;
}
