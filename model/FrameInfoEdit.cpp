/*
 * Changes frame infos between two snapshot commands, for one field across the list or through a
 * caller's callback on the current frame. Both paths look up their target first, then snapshot,
 * change, mark stale, tell the views and snapshot again; the second snapshot must come last to
 * hold the new values.
 */
#include "model/FrameInfoEdit.h"

#include "model/Frame.h"
#include "model/FrameInfosComand.h"
#include "model/FrameList.h"
#include "model/Scene.h"

namespace {

CFrame* CurrentFrameOf(CFrameList& frames)
{
    const int current = frames.GetCurrentIndex();
    // GetAt does not check its index, so a current index outside the list must become null here.
    return current >= 0 && current < frames.GetCount() ? frames.GetAt(current) : nullptr;
}

// A changed record already marks its frame for rendering; every field but the delay changes
// the optimised colours and the thumbnail too, changed or not.
void MarkStale(CFrame& frame, FrameInfoField field)
{
    if (field != FrameInfoField::Delay) frame.InvalidateAll();
}

void TellViews(CScene& scene, FrameInfoField field)
{
    if (field != FrameInfoField::Delay) scene.UpdateAllViews(nullptr, ChangeKind::FrameInfo);
    if (field != FrameInfoField::ColorCount) scene.UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
}

}  // namespace

std::int32_t& FrameInfoFieldOf(CFrameInfo& info, FrameInfoField field)
{
    switch (field) {
    case FrameInfoField::Delay: return info.delay;
    case FrameInfoField::ColorCount: return info.colorCount;
    case FrameInfoField::Transparency: return info.transparent;
    // Disposal leaves the switch for the final return, so every path yields a reference.
    case FrameInfoField::Disposal: break;
    }
    return info.disposal;
}

void SetFrameInfoField(FrameInfoField field, int value, FrameInfoScope scope, const std::function<void()>& showFields)
{
    CScene& scene = GetScene();
    CFrameList* frames = scene.GetFrameList();
    if (!frames) return;
    CFrame* current = CurrentFrameOf(*frames);
    // Leaving before the first snapshot keeps a step that changes nothing out of the undo record.
    if (scope == FrameInfoScope::CurrentFrame && !current) return;
    CFrameInfosComand before(0);
    for (int i = 0; i < frames->GetCount(); ++i) {
        CFrame* frame = frames->GetAt(i);
        if (scope == FrameInfoScope::CurrentFrame && frame != current) continue;
        // The edit goes through a copy and SetInfo, because marking a changed frame for rendering
        // depends on it.
        CFrameInfo info = frame->GetInfo();
        FrameInfoFieldOf(info, field) = value;
        frame->SetInfo(info);
        MarkStale(*frame, field);
    }
    if (showFields) showFields();
    TellViews(scene, field);
    CFrameInfosComand after(1);
}

void EditCurrentFrameInfo(FrameInfoField field, const std::function<void()>& change)
{
    CScene& scene = GetScene();
    CFrameList* frames = scene.GetFrameList();
    CFrame* current = frames ? CurrentFrameOf(*frames) : nullptr;
    if (!current) return;
    CFrameInfosComand before(0);
    // The frame pointer is used again afterwards, so change must not remove that frame from the
    // list; it must also be callable, as an empty function throws here.
    change();
    MarkStale(*current, field);
    TellViews(scene, field);
    CFrameInfosComand after(1);
}
