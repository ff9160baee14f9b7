// Reads the painter's own part of its record (what follows the shared object record, which has
// readers and fuzzing of its own) from arbitrary bytes in both forms: as inside a project file
// (zlib pixels) and as on the clipboard (raw pixels, floating layer, selection area). A rejected
// record must leave the painter and the scene's selection as they were; an accepted one must
// write back and compose its layer.
#include "FuzzScene.h"

#include "geometry/FileVersion.h"
#include "paint/Painter.h"
#include "paint/SelectionArea.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"
#include "platform/MemFile.h"

#include <cstdlib>
#include <vector>

namespace {

std::vector<BYTE> Store(CSelectionArea& area)
{
    CMemFile out;
    {
        CArchive ar(&out, CArchive::store);
        area.Serialize(ar);
    }
    return out.Detach();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CScene& scene = FuzzScene();
    for (int project : {1, 0}) {
        CPainter painter;
        painter.SetPixels(new DWORD[6](), 3, 2);
        const std::vector<BYTE> selection = Store(scene.GetSelectionArea());
        g_SerializingProject = project;
        try {
            CMemFile file(data, size);
            CArchive ar(&file, CArchive::load);
            painter.SerializeContent(ar);
        } catch (const CException&) {
            g_SerializingProject = 0;
            const RECT r = painter.GetImageRect();
            if (r.left != -1 || r.right != 2 || r.top != -1 || r.bottom != 1) std::abort();
            if (Store(scene.GetSelectionArea()) != selection) std::abort();
            continue;
        }
        g_SerializingProject = 0;
        painter.ComposeLayers();
        (void)painter.GetSelectionRect();
        CMemFile out;
        CArchive ar(&out, CArchive::store);
        painter.SerializeContent(ar);
        ar.Close();
    }
    return 0;
}
