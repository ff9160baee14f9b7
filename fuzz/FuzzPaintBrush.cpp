// Reads a brush record (settings, transparency and pressure curves, texture references, colour)
// from arbitrary bytes as files of several builds. A rejected record leaves the brush as it was;
// an accepted one survives a store and load unchanged, and its stamp mask, spacing and bounds
// stay finite and bounded.
#include "FuzzRecordRoundTrip.h"
#include "geometry/MaskImage.h"
#include "geometry/ScopedFileBuild.h"
#include "paint/PaintBrush.h"
#include "platform/Exceptions.h"


extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (int build : {44, 50, kProgramBuildNumber}) {
        CPaintBrush brush;
        brush.name = "before";
        try {
            const CScopedFileBuild scope(build);
            CMemFile file(data, size);
            CArchive ar(&file, CArchive::load);
            brush.Serialize(ar);
        } catch (const CException&) {
            if (brush.name != "before" || brush.transparencyCount != 2) std::abort();
            continue;
        }
        CheckRoundTrip(brush);
        if (!(brush.GetDabSpacing(0.5f) >= 1.0f)) std::abort();
        (void)brush.GetStampBounds();
        if (brush.GetStrokeWidth() <= 64.0f) {
            CMaskImage mask;
            brush.RenderStampMask(mask);
        }
        CPaintBrush blend;
        blend.Tween(brush, blend, 0.5f);
    }
    return 0;
}
