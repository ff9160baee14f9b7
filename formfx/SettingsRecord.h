#pragma once

// A dialog setting that later builds append to an effect's record: always written; read only
// from files of that build on and kept to the slider's range (a damaged value cannot ask for
// more than the slider can), while older files give the default. Undo and clipboard records are
// read at the program's own build, so they keep the setting.

#include <cstdint>

class CArchive;
class CEffectParams;

void SerializeLaterSetting(CArchive& ar, int sinceBuild, float& value, float minimum, float maximum, float fallback);
void SerializeLaterSetting(CArchive& ar, int sinceBuild, int32_t& value, int32_t minimum, int32_t maximum,
                           int32_t fallback);

// A dialog setting that the project file does not keep, though the effect's record carries it:
// written always, so that the builds that read the field find it in place and the undo and copy
// records carry the user's value on, while an effect read from a project file starts from the
// default, as every build before the field did.
void SerializeSessionSetting(CArchive& ar, int sinceBuild, float& value, float minimum, float maximum, float fallback);
void SerializeSessionSetting(CArchive& ar, int sinceBuild, int32_t& value, int32_t minimum, int32_t maximum,
                             int32_t fallback);

// A setting stored before the key value (Twirl's maximum angle, Illusion's alpha): on load both
// are read before either changes.
void SerializeSettingThenParams(CArchive& ar, float& setting, CEffectParams& params);

// A check box that later builds append to an effect's record: written as an int32; read from
// files of that build on, any nonzero value counting as ticked; older files leave it as it is.
void SerializeLaterFlag(CArchive& ar, int sinceBuild, int32_t& flag);
// A check box that the project file does not keep, though the record carries it (as a session
// setting above): an effect read from a project file keeps the state it was made with.
void SerializeSessionFlag(CArchive& ar, int sinceBuild, int32_t& flag);
