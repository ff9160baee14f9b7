// Reads the colour and texture window's "Material.dat" from arbitrary bytes: a damaged file
// leaves the fill, the ramp and the picture path as they were.
#include "paint/Gradient.h"
#include "panels/ColorTextureDlg.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CFillStyle fill;
    fill.color = 0xFF010203;
    CGradient gradient;
    std::string image = "/before.png";
    const CFillStyle fillBefore = fill;
    const CGradient gradientBefore = gradient;
    if (!ReadMaterialRecord(std::vector<BYTE>(data, data + size), fill, gradient, image))
        if (!(fill == fillBefore) || !(gradient == gradientBefore) || image != "/before.png") std::abort();
    return 0;
}
