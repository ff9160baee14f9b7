// The icon reader of Windows program files on arbitrary bytes: every group is decoded and its
// transparency rebuilt.

#include "media/PeIconReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CPeIconFile pe;
    if (!pe.Load(data, size)) return 0;
    for (int i = 0; i < static_cast<int>(pe.GetGroupNames().size()) && i < 64; ++i) {
        PeIcon icon;
        if (!pe.LoadGroupIcon(i, icon)) continue;
        if (icon.colour.size() != static_cast<std::size_t>(icon.width) * icon.height || icon.mask.size() != icon.colour.size())
            __builtin_trap();
        RebuildIconAlpha(icon);
    }
    return 0;
}
