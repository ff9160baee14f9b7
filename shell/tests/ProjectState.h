#pragma once

// The project as Save writes its objects and frames, with where the user stands left out: the
// selected objects and frames, and the current frame. Two moments of one project give the same
// bytes exactly when the project is the same.

#include "model/Frame.h"
#include "model/FrameList.h"
#include "model/GraphObj.h"
#include "model/Scene.h"
#include "platform/Archive.h"
#include "platform/MemFile.h"

#include <cstdint>
#include <vector>

inline std::vector<BYTE> ProjectStateBytes()
{
    CScene& scene = GetScene();
    CFrameList* frames = scene.GetFrameList();
    std::vector<int> objectSelection, frameSelection;
    for (int i = 0; i < scene.GetObjectCount(); ++i) {
        objectSelection.push_back(scene.GetObjectAt(i)->IsSelected());
        scene.GetObjectAt(i)->SetSelected(0);
    }
    for (int i = 0; frames && i < frames->GetCount(); ++i) {
        frameSelection.push_back(frames->GetAt(i)->GetSelectedFlag());
        frames->GetAt(i)->SetSelected(0);
    }
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store, 4096);
        ar << static_cast<std::int32_t>(scene.GetObjectCount());
        for (int i = 0; i < scene.GetObjectCount(); ++i) scene.GetObjectAt(i)->Serialize(ar);
        if (frames) frames->Serialize(ar);
        ar.Close();
    }
    for (int i = 0; i < scene.GetObjectCount(); ++i)
        if (objectSelection[static_cast<std::size_t>(i)]) scene.GetObjectAt(i)->SetSelected(1);
    for (int i = 0; frames && i < frames->GetCount(); ++i) frames->GetAt(i)->SetSelected(frameSelection[static_cast<std::size_t>(i)]);
    return file.Detach();
}
