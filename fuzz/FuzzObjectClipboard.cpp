// Pastes a "GRAPH2D_FMT" block from arbitrary bytes through the paste decoder, into a scratch
// scene that holds a painter (the current object for inputs of odd length, so that painter
// selections also paste as a floating layer). A block that is refused must leave the objects,
// the undo history and the selection area as they were; what was pasted is removed again.
#include "FuzzRecordRoundTrip.h"
#include "FuzzScene.h"

#include "model/Comandmanger.h"
#include "model/GraphObj.h"
#include "model/ObjectClipboard.h"
#include "paint/Painter.h"
#include "paint/SelectionArea.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CScene& scene = FuzzScene();
    if (scene.GetObjectCount() == 0) {
        auto painter = std::make_unique<CPainter>();
        painter->SetPixels(new DWORD[16 * 8](), 16, 8);
        scene.AddObject(std::move(painter));
    }
    scene.SelectNone();
    if (size % 2) scene.GetObjectAt(0)->SetSelected(1);
    scene.GetSelectionArea().Clear();
    const std::vector<BYTE> selection = StoreRecord(scene.GetSelectionArea());
    CComandmanger& undo = GetComandManager();
    undo.Clear();

    const std::vector<BYTE> block(data, data + size);
    if (!PasteObjectClipboardBlock(block)) {
        if (scene.GetObjectCount() != 1 || undo.GetUndoCount() != 0) std::abort();
        if (StoreRecord(scene.GetSelectionArea()) != selection) std::abort();
    }
    if (auto* painter = dynamic_cast<CPainter*>(scene.GetObjectAt(0))) painter->FreeLayers();
    while (scene.GetObjectCount() > 1) scene.DeleteObjectAt(scene.GetObjectCount() - 1);
    undo.Clear();
    return 0;
}
