#include "model/ToolStateComand.h"

#include "geometry/EditablePath.h"
#include "model/Comandmanger.h"
#include "model/ExtractionOutlinesSeam.h"
#include "model/Scene.h"
#include "platform/Archive.h"

namespace {

ExtractionOutlineSource g_outlineSource = nullptr;

}  // namespace

ExtractionOutlineSource SetExtractionOutlineSource(ExtractionOutlineSource source)
{
    const ExtractionOutlineSource old = g_outlineSource;
    g_outlineSource = source;
    return old;
}

CEditablePath* FindExtractionOutline(int which)
{
    return g_outlineSource ? g_outlineSource(which) : nullptr;
}

CToolStateComand::CToolStateComand(int keepRedo) : CComand(ComandType::ToolState, 0)
{
    GetComandManager().Push(this, keepRedo);
}

void CToolStateComand::Serialize(CArchive& ar)
{
    SerializeHeader(ar);
    // Without the extraction tool there is nothing to store or to restore: empty paths are
    // written, and paths read are dropped, so that the record stays aligned either way.
    for (int which = 0; which < 2; ++which) {
        CEditablePath* outline = FindExtractionOutline(which);
        if (outline) {
            outline->Serialize(ar);
        } else {
            CEditablePath scratch;
            scratch.Serialize(ar);
        }
    }
}

void CToolStateComand::Redo()
{
    GetScene().UpdateAllViews(nullptr, ChangeKind::Objects);
}

void CToolStateComand::Undo()
{
    GetScene().UpdateAllViews(nullptr, ChangeKind::Objects);
}
