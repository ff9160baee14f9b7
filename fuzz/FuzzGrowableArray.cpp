// Reads stored arrays (float points, path nodes, 32-bit values) from arbitrary bytes.
#include "geometry/FPointArray.h"
#include "geometry/PathNode.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"
#include "platform/MemFile.h"

// The first byte, modulo 3, picks the element type and the rest is the stored array, so one corpus
// can reach all three readers; a CException is an accepted outcome.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // With no first byte, data[0] would be out of bounds and size - 1 would wrap around.
    if (size == 0) return 0;
    CMemFile file(data + 1, size - 1);
    CArchive ar(&file, CArchive::load);
    try {
        switch (data[0] % 3) {
        case 0: {
            CFPointArray points;
            SerializeArray(ar, points);
            break;
        }
        case 1: {
            CBezierNodeArray nodes;
            SerializeArray(ar, nodes);
            break;
        }
        default: {
            CIndexArray values;
            SerializeArray(ar, values);
        }
        }
    } catch (const CException&) {
    }
    return 0;
}
