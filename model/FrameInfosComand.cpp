#include "model/FrameInfosComand.h"

#include "model/Comandmanger.h"
#include "model/FrameList.h"
#include "model/Scene.h"
#include "platform/Archive.h"

#include <algorithm>

CFrameInfosComand::CFrameInfosComand(int keepRedo) : CComand(ComandType::FrameInfos, 0)
{
    GetComandManager().Push(this, keepRedo);
}

void CFrameInfosComand::Serialize(CArchive& ar)
{
    SerializeHeader(ar);
    CFrameList* frames = GetScene().GetFrameList();
    if (ar.IsStoring()) {
        const int n = frames ? frames->GetCount() : 0;
        ar << static_cast<std::int32_t>(n);
        for (int i = 0; i < n; ++i) {
            CFrameInfo info = frames->GetAt(i)->GetInfo();
            info.Serialize(ar);
        }
        // The loop setting the whole animation carries once (Global info) goes with the frames'
        // own infos; its comment does not, as the project file does not hold it either.
        ar << (frames ? frames->loopCount : std::int32_t{1});
        return;
    }
    std::int32_t n;
    ar >> n;
    const int count = frames ? std::min<int>(n, frames->GetCount()) : 0;
    for (int i = 0; i < count; ++i) {
        CFrameInfo info;
        info.Serialize(ar);
        frames->GetAt(i)->SetInfoKeepingDrawing(i, info);
    }
    // A record of more frames than the list now has: the rest of their infos are passed over.
    for (int i = count; i < n; ++i) {
        CFrameInfo skipped;
        skipped.Serialize(ar);
    }
    std::int32_t loopCount = 1;
    ar >> loopCount;
    if (frames) frames->loopCount = loopCount;
}

void CFrameInfosComand::Redo()
{
    GetScene().UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
}

void CFrameInfosComand::Undo()
{
    GetScene().UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
}
