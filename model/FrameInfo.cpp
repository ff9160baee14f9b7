/*
 * Takes a new record's defaults from the scene when there is one, compares records field by field
 * and archives them in a fixed field order.
 */
#include "model/FrameInfo.h"

#include "geometry/FileVersion.h"
#include "model/Scene.h"
#include "platform/Archive.h"

CFrameInfo::CFrameInfo()
{
    // Without a scene the member initialisers stand: delay 5 and 256 colours.
    if (CScene* scene = FindScene()) {
        delay = scene->GetSystemSet().defaultFrameDelay;
        colorCount = scene->GetSystemSet().defaultColorCount;
    }
}

bool CFrameInfo::IsEqual(const CFrameInfo& o) const
{
    return transparent == o.transparent && delay == o.delay && disposal == o.disposal && colorCount == o.colorCount &&
           rect.left == o.rect.left && rect.top == o.rect.top && rect.right == o.rect.right &&
           rect.bottom == o.rect.bottom;
}

void CFrameInfo::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << transparent << delay << disposal << colorCount;
        ar << rect.left << rect.top << rect.right << rect.bottom;
    } else {
        ar >> transparent >> delay >> disposal >> colorCount;
        // An older record has no rectangle, so reading one would consume the bytes after it; rect
        // keeps its value, zero in a fresh record.
        if (GetFileBuild() >= 9) ar >> rect.left >> rect.top >> rect.right >> rect.bottom;
    }
}
