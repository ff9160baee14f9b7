#pragma once

// What the pages of the tools whose objects show a file (the image and the movie tool) share:
// the file name field, the page's values moved to and from its fields, the open button with the
// shipped picture, and the tool told when the page changed.

#include "panels/ScenePage.h"
#include "platform/WinTypes.h"

#include <string>

class CFileObjectPage : public CScenePage {
public:
    CFileObjectPage(UINT templateId, UINT fileId, int toolId);

    void SetFileName(const std::string& path);
    const std::string& GetFileName();

protected:
    void DoDataExchange(CDataExchange* dx) override;
    // The fields into the values, and back; nothing before the page has its window.
    void Store();
    void Load();
    void TellTool();
    // The shipped "OpenFile" picture on the button, with its tip.
    void ShowOpenButton(UINT id, const char* tooltip);

    std::string m_fileName;

private:
    UINT m_fileId;
    int m_toolId;
};

// Whether a file (not a folder) is at the path.
bool IsExistingFile(const std::string& path);
