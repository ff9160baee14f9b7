/*
 * Copies, stores and blends a mask's values, with reading arranged so that the mask changes only
 * after the whole record has been read.
 */
#include "model/ObjectMask.h"

#include "model/TweenValues.h"
#include "geometry/FileVersion.h"
#include "platform/Archive.h"
#include "platform/TextCodec.h"

void CObjectMask::CopyFrom(const CObjectMask& other)
{
    if (this == &other) return;
    softness = other.softness;
    maskWord = other.maskWord;
    maskFile = other.maskFile;
    path.Assign(other.path);
    transparency = other.transparency;
}

void CObjectMask::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << softness << maskWord;
        ar.WriteString(maskFile);
        ar << transparency;
        path.Serialize(ar);
        return;
    }
    // Locals take the fields first: a record that throws midway leaves the mask as it was.
    std::int32_t soft, word;
    ar >> soft >> word;
    std::string file = StoredTextToUtf8(ar.ReadString());
    // A record from a build before 66 holds no transparency, so the mask keeps its present one,
    // 0.5 when newly made.
    float amount = transparency;
    if (GetFileBuild() >= kMaskTransparencyBuild) ar >> amount;
    CBezierPath read;
    read.Serialize(ar);
    softness = soft;
    maskWord = word;
    maskFile = std::move(file);
    transparency = amount;
    path.Assign(read);
}

void CObjectMask::Tween(const CObjectMask& a, const CObjectMask& b, float t)
{
    CopyFrom(a);
    transparency = TweenFloat(a.transparency, b.transparency, t);
    softness = TweenInt(a.softness, b.softness, t);
    path.Assign(a.path);
    path.Tween(a.path, b.path, t);
}
