// Reads the favourite text attributes ("Text_Attrib", one text style record) from arbitrary
// bytes. A record that does not read leaves the style as it was; one that reads writes and reads
// back to the same style.
#include "geometry/TextStyle.h"
#include "platform/Archive.h"
#include "platform/MemFile.h"
#include "tools/TextPage.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CTextStyle style;
    const CTextStyle defaults;
    if (!ReadTextAttrib(data, size, style)) {
        if (style.text != defaults.text || style.pathNodes.GetSize() != 0) std::abort();
        return 0;
    }
    CMemFile out;
    {
        CArchive ar(&out, CArchive::store);
        style.Write(ar);
        ar.Close();
    }
    const std::vector<BYTE> written = out.Detach();
    CTextStyle again;
    if (!ReadTextAttrib(written.data(), written.size(), again)) std::abort();
    if (again.text != style.text || again.pathNodes.GetSize() != style.pathNodes.GetSize() ||
        again.arrangeMode != style.arrangeMode || !(again.font == style.font))
        std::abort();
    return 0;
}
