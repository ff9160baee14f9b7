#pragma once

// STAND-IN for the Image object ("Image"), which the compound and image objects bring: only what
// inserting a frame from a picture file needs (the file, the part of the picture, its size and a
// picture that fills the outline). The real class replaces this file when it lands.

#include "model/Curver.h"

#include <string>

class CImageObj : public CCurver {
public:
    CImageObj();

    void SetFileName(const std::string& path) { m_fileName = path; }
    const std::string& GetFileName() const { return m_fileName; }
    // An empty rectangle means the whole picture.
    void SetPartRect(const RECT& part) { m_part = part; }
    const RECT& GetPartRect() const { return m_part; }
    // Reads the picture (its part); false when the file cannot be read.
    bool GetImageSize(int& width, int& height);

    void BuildImage() override;
    int OnAfterLoad() override;
    void Serialize(CArchive& ar) override;

private:
    bool LoadPicture();

    std::string m_fileName;
    RECT m_part{};
    CArgbImage m_picture;
};
