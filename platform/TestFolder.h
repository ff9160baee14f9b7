#pragma once

// For tests: a fresh temporary folder that the program's module and user folders point at while
// the object lives, removed afterwards.

#include "platform/Folders.h"

#include <cstdlib>
#include <filesystem>
#include <string>

class CTestFolder {
public:
    CTestFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vexaloom-test-XXXXXX").string();
        if (char* made = ::mkdtemp(pattern.data())) m_path = made;
        SetFolderOverride(m_path);
    }
    ~CTestFolder()
    {
        SetFolderOverride({});
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    CTestFolder(const CTestFolder&) = delete;
    CTestFolder& operator=(const CTestFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};
