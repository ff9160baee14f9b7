// Reads a "KEYFAME_FMT" clipboard block and pastes it onto an object's shown key rows. Row
// identities are drawn at random per run, so each record is pointed at the row that carries its
// caption; the key data then meets the real key readers.
#include "FuzzScene.h"

#include "model/GraphObj.h"
#include "panels/TCItem.h"
#include "panels/TimeLineSelection.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace {

CTCItem* FindByCaption(CTCItem* row, const std::string& caption)
{
    for (CTCItem* c = row->firstChild; c; c = c->nextSibling) {
        if (c->track && c->caption == caption) return c;
        if (c->expanded)
            if (CTCItem* found = FindByCaption(c, caption)) return found;
    }
    return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CScene& scene = FuzzScene();
    if (scene.GetObjectCount() == 0) {
        auto object = std::make_unique<CGraphObj>();
        object->SetFrameRange(0, 10);
        CGraphObj* raw = object.get();
        scene.AddObject(std::move(object));
        raw->GetTimeLineItem()->expanded = 1;
    }
    std::vector<BYTE> block(data, data + size);
    std::vector<CTimeLineSelection::KeyRecord> records;
    if (!CTimeLineSelection::ParseKeyframeBlock(block, records)) return 0;
    for (auto& r : records)
        if (CTCItem* row = FindByCaption(scene.GetTimeLineRoot(), r.caption)) r.rowId = row->id;
    scene.GetKeySelection().PasteKeyframeRecords(records);
    return 0;
}
