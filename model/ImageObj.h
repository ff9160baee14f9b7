#pragma once

// The object that shows a picture file, or a rectangular part of one. Its outline is a
// rectangle; its image is the picture's pixels, read from the file at every rebuild, either
// directly (while the outline has exactly the picture's size, or is the one a direct load left)
// or as the image fill of one face over the outline. The project stores only the path and the part, and the file is looked for
// again when a project is read.

#include "model/Curver.h"
#include "platform/WinTypes.h"

#include <string>

class CArgbImage;
class CImageFile;

class CImageObj : public CCurver {
public:
    CImageObj();
    ~CImageObj() override;

    void SetFileName(const std::string& path) { m_path = path; }
    const std::string& GetFileName() const { return m_path; }
    // A part with right = left or bottom = top stands for the whole picture.
    void SetPartRect(const RECT& part) { m_part = part; }
    RECT GetPartRect() const { return m_part; }

    // The picture's size; false, after telling the user, when the file cannot be read.
    bool GetImageSize(int& width, int& height);
    // The image becomes exactly the whole picture, centred on the origin, and the outline the
    // rectangle 2 pixels inside it. 0 when the file is missing, not a picture or unreadable.
    int LoadImagePixels();
    // The outline becomes the picture's size at scale 1, centred where the object was, the part
    // the whole picture, and the pixels are loaded. Nothing changes when the picture cannot be
    // read.
    void RestoreOriginalSize();

    // The picture itself when the object, as set for the frame at hand, draws it unchanged over
    // exactly {0, 0, width, height} of a render at scale 1 and hides everything below it: the
    // whole picture loaded as it is, every pixel opaque, fully opaque object, no form or image
    // effect, no rotation, scale, taper or shear, and placed on whole pixels at the top left.
    // Such a frame needs no drawing: its rendering is the picture. Null otherwise.
    const CArgbImage* GetPlainPicture(int width, int height) const;

    // Never tapered or sheared. A picture that cannot be read shows as the outline filled opaque
    // black and is reported once in the status bar, never in a box in the middle of a render.
    void BuildImage() override;
    void ListReferencedFiles(ReferencedFiles& out) const override;
    // Path, part rectangle, the shared record. The path is then looked up again; a file found
    // nowhere leaves it empty. Writing stores the path as it was.
    void Serialize(CArchive& ar) override;

private:
    // LoadImagePixels from a file of m_path already opened (or opened here when not).
    int LoadImagePixels(CImageFile& file, bool opened);

    std::string m_path;
    RECT m_part{0, 0, 0, 0};
};
