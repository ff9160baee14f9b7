#pragma once

// An edit of one field of the frame infos as one undo step: the infos before, the change, the
// views told, the infos after. What follows the change depends on the field:
// - delay: only a frame whose record changed is rendered again; the views of objects and their
//   attributes are told (ChangeKind::ObjectAttributes);
// - colour count: every frame reached is marked for rendering, colour optimisation and a new
//   thumbnail; the views of frame information are told (ChangeKind::FrameInfo);
// - transparency and disposal method: marked the same way; both kinds of views are told, frame
//   information first.

#include <cstdint>
#include <functional>

struct CFrameInfo;

enum class FrameInfoField { Delay, ColorCount, Transparency, Disposal };

// The field of the record.
std::int32_t& FrameInfoFieldOf(CFrameInfo& info, FrameInfoField field);

enum class FrameInfoScope { AllFrames, CurrentFrame };

// Sets the field to the value on every frame, or on the current frame only (nothing when there
// is none). showFields, when given, runs after the change and before the views are told: a panel
// shows the new value there.
void SetFrameInfoField(FrameInfoField field, int value, FrameInfoScope scope = FrameInfoScope::AllFrames,
                       const std::function<void()>& showFields = {});

// The same step around a change of the current frame's info that the caller makes itself (a
// panel moving its fields into the record); nothing when there is no current frame.
void EditCurrentFrameInfo(FrameInfoField field, const std::function<void()>& change);
