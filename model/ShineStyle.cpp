/*
 * Copies a shine style and moves its stored fields through an archive.
 */
#include "model/ShineStyle.h"

#include "platform/Archive.h"
#include "platform/Exceptions.h"

std::unique_ptr<CSurfaceStyle> CShineStyle::Clone() const
{
    return std::make_unique<CShineStyle>(*this);
}

void CShineStyle::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << kind << values[0] << values[1] << values[2] << radius;
        return;
    }
    // The copy carries over the light, which is not in the record, and a wrong kind throws before
    // this style changes.
    CShineStyle read(*this);
    ar >> read.kind >> read.values[0] >> read.values[1] >> read.values[2] >> read.radius;
    if (read.kind != kShine) throw CArchiveException(CArchiveException::badClass, "shine style kind");
    *this = read;
}
