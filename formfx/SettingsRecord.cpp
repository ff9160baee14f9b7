/*
 * Reads and writes single settings in an effect's record. Storing writes the field whatever the
 * build; the functions that take sinceBuild read it only when the file's build reaches that
 * number, which keeps the fields behind it aligned. The session variants run the later variants
 * first and drop the loaded value while g_SerializingProject is set.
 */
#include "formfx/SettingsRecord.h"

#include "formfx/EffectParams.h"
#include "geometry/FileVersion.h"
#include "platform/Archive.h"

#include <algorithm>

void SerializeLaterSetting(CArchive& ar, int sinceBuild, float& value, float minimum, float maximum, float fallback)
{
    if (ar.IsStoring()) {
        ar << value;
        return;
    }
    // An older file has no such field: nothing is read, and the fallback itself goes through the
    // range check.
    float read = fallback;
    if (GetFileBuild() >= sinceBuild) ar >> read;
    // NaN fails both comparisons and falls back.
    value = read >= minimum && read <= maximum ? read : (read > maximum ? maximum : (read < minimum ? minimum : fallback));
}

void SerializeLaterSetting(CArchive& ar, int sinceBuild, int32_t& value, int32_t minimum, int32_t maximum,
                           int32_t fallback)
{
    if (ar.IsStoring()) {
        ar << value;
        return;
    }
    int32_t read = fallback;
    if (GetFileBuild() >= sinceBuild) ar >> read;
    // std::clamp needs minimum <= maximum; with a range of 0 to 100, a stored 250 loads as 100.
    value = std::clamp(read, minimum, maximum);
}

void SerializeSessionSetting(CArchive& ar, int sinceBuild, float& value, float minimum, float maximum, float fallback)
{
    SerializeLaterSetting(ar, sinceBuild, value, minimum, maximum, fallback);
    // A field the file holds has been read by now, so the archive stands behind it even though the
    // value is dropped.
    if (!ar.IsStoring() && g_SerializingProject) value = fallback;
}

void SerializeSessionSetting(CArchive& ar, int sinceBuild, int32_t& value, int32_t minimum, int32_t maximum,
                             int32_t fallback)
{
    SerializeLaterSetting(ar, sinceBuild, value, minimum, maximum, fallback);
    if (!ar.IsStoring() && g_SerializingProject) value = fallback;
}

void SerializeSettingThenParams(CArchive& ar, float& setting, CEffectParams& params)
{
    if (ar.IsStoring()) {
        ar << setting;
        params.Serialize(ar);
        return;
    }
    float read = setting;
    ar >> read;
    params.Serialize(ar);
    // Assigned last, so an error thrown while params loads leaves the setting unchanged.
    setting = read;
}

void SerializeLaterFlag(CArchive& ar, int sinceBuild, int32_t& flag)
{
    if (ar.IsStoring()) {
        ar << flag;
        return;
    }
    if (GetFileBuild() < sinceBuild) return;
    int32_t read = 0;
    ar >> read;
    flag = read != 0 ? 1 : 0;
}

void SerializeSessionFlag(CArchive& ar, int sinceBuild, int32_t& flag)
{
    // Starts from the flag, so that storing writes its state and an older file leaves it
    // unchanged.
    int32_t read = flag;
    SerializeLaterFlag(ar, sinceBuild, read);
    if (ar.IsStoring() || !g_SerializingProject) flag = read;
}
