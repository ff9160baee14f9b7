#pragma once

// An image-file fill: the picture's path, the part of it shown and the seven adjustment words.

#include "paint/FillObject.h"
#include "paint/SurfaceEffects.h"
#include "platform/WinTypes.h"

#include <string>

class CImageFill : public CFillObject {
public:
    CImageFill() { kind = 1; }

    // Kind, file, then the seven adjustment words (read only from files of build 30 on; older
    // files leave them 0). The crop rectangle is not stored.
    void Serialize(CArchive& ar) override;
    // File and adjustment words; the crop rectangle does not count.
    bool SameContent(const CImageFill& other) const;
    // File, crop and adjustments.
    void CopyImageFields(const CImageFill& other);

    std::string file;
    RECT crop{};  // source rectangle in picture pixels; empty: the whole picture
    ImageAdjust adjust;

protected:
    void SerializeImageFields(CArchive& ar);
};
