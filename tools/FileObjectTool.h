#pragma once

// A tool that drags out objects showing a file (the image and the movie tool): its page names
// the file, and the tool keeps the name for the next object.

#include "tools/Tool.h"

#include <string>

class CFileObjectTool : public CNamedTool {
public:
    using CNamedTool::CNamedTool;

    void Activate() override { CreateOptionsPanel(); }
    const std::string& GetFileName() const { return m_fileName; }

protected:
    std::string m_fileName;
};
