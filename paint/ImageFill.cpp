/*
 * Stores, compares and copies the settings of an image fill. Serialize handles the kind and leaves
 * the rest to SerializeImageFields, whose reading and writing branches must keep the same field
 * order.
 */
#include "paint/ImageFill.h"

#include "geometry/FileVersion.h"
#include "platform/Archive.h"

#include <cstring>

void CImageFill::SerializeImageFields(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << file << adjust.brightness << adjust.hue << adjust.saturation << adjust.contrast
           << static_cast<std::int32_t>(adjust.flip) << static_cast<std::int32_t>(adjust.mirror)
           << static_cast<std::int32_t>(adjust.fillStyle);
        return;
    }
    ar >> file;
    // Cleared before the build check, so that an older file doesn't leave the adjustments of the
    // previous content in place.
    adjust = ImageAdjust{};
    if (GetFileBuild() >= 30) {
        std::int32_t flip = 0, mirror = 0, style = 0;
        ar >> adjust.brightness >> adjust.hue >> adjust.saturation >> adjust.contrast >> flip >> mirror >> style;
        adjust.flip = flip;
        adjust.mirror = mirror;
        adjust.fillStyle = style;
    }
}

void CImageFill::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<std::int32_t>(kind);
    } else {
        std::int32_t k = 0;
        ar >> k;  // the kind once more; the caller has chosen the class by it already
    }
    SerializeImageFields(ar);
}

bool CImageFill::SameContent(const CImageFill& o) const
{
    // Floats are compared by bit pattern: a NaN matches itself, and 0.0 differs from -0.0.
    auto bits = [](float f) {
        std::uint32_t u;
        std::memcpy(&u, &f, 4);
        return u;
    };
    return file == o.file && bits(adjust.brightness) == bits(o.adjust.brightness) &&
           bits(adjust.hue) == bits(o.adjust.hue) && bits(adjust.saturation) == bits(o.adjust.saturation) &&
           bits(adjust.contrast) == bits(o.adjust.contrast) && adjust.flip == o.adjust.flip &&
           adjust.mirror == o.adjust.mirror && adjust.fillStyle == o.adjust.fillStyle;
}

// Copies the crop as well, which SameContent ignores, so two fills with the same content can still
// show different parts of the picture.
void CImageFill::CopyImageFields(const CImageFill& o)
{
    file = o.file;
    crop = o.crop;
    adjust = o.adjust;
}
