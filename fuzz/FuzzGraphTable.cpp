// Reads a graph table record from arbitrary bytes; an accepted record must store back the same,
// look up every x without a crash, and a refused one must leave the table as it was.
#include "FuzzRecordRoundTrip.h"

#include "geometry/GraphTable.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"
#include "platform/MemFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CGraphTable table;
    try {
        CMemFile file(data, size);
        CArchive ar(&file, CArchive::load);
        table.Serialize(ar);
    } catch (const CException&) {
        if (table.Points().GetSize() != 1 || table.Points()[0].x != 0.0f || table.Points()[0].y != 10.0f) std::abort();
        return 0;
    }
    CheckRoundTrip(table);
    for (float x : {-1e30f, -1.0f, 0.0f, 0.5f, 100.0f, 1e30f}) (void)table.Evaluate(x);
    (void)table.IsOverCurve(0.0f, 0.0f);
    return 0;
}
