#include "model/ToolStateComand.h"

#include "model/Comandmanger.h"
#include "model/Scene.h"
#include "platform/Archive.h"

CToolStateComand::CToolStateComand(int keepRedo) : CComand(23, 0)
{
    GetComandManager().Push(this, keepRedo);
}

void CToolStateComand::Serialize(CArchive& ar)
{
    SerializeHeader(ar);
    // The outlines belong to the extraction tool (id 323), which the tool manager makes. While
    // there is no such tool there is nothing to store, and a record read back finds nothing to
    // write into: it is consumed as it stands.
}

void CToolStateComand::Redo()
{
    GetScene().UpdateAllViews(nullptr, 1);
    GetScene().SetModifiedFlag(1);
}

void CToolStateComand::Undo()
{
    GetScene().UpdateAllViews(nullptr, 1);
}
