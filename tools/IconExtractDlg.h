#pragma once

// The icon extract tool's page: a Windows program or library file (read as data, never run) and
// the thumbnails of its icon groups. The selected icon, with its transparency, is what the tool
// places. "EXEFile" keeps the file shown, "IconFilePath" the folder last chosen with "...".

#include "media/PeIconReader.h"
#include "panels/ScenePage.h"

#include <memory>
#include <string>
#include <vector>

class CArgbImage;
class CImageListCtrl;

class CIconExtractDlg : public CScenePage {
public:
    static constexpr UINT kTemplateId = 1391;
    static constexpr UINT kPathId = 400;
    static constexpr UINT kBrowseId = 417;
    static constexpr UINT kListId = 870;
    static constexpr UINT kWindowsIconsId = 927;
    static constexpr UINT kExplorerIconsId = 928;
    static constexpr UINT kFrameId = 1048;

    CIconExtractDlg();

    BOOL OnInitDialog() override;

    // Shows the icon groups of the file; an unreadable file gives an empty list.
    void LoadIcons(const std::string& path);
    // The selected icon with its transparency rebuilt; null without a selection or when the icon
    // cannot be read. The caller owns it.
    std::unique_ptr<CArgbImage> GetSelectedIconImage();
    // "...": picks the file.
    void OnBrowse();

    const std::string& GetPath() const { return m_path; }
    CImageListCtrl* List() const;
    // The thumbnail side, shared by every page: 48 at start, fitted to the list when a page opens.
    static int s_thumbSize;
    // The columns of a list `width` pixels wide, and the side that fills it: at least one column.
    static void FitThumbnails(int width, int& columns, int& side);

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    std::string m_path;
    CPeIconFile m_file;
    // The group of each thumbnail: groups without a readable icon get none.
    std::vector<int> m_shown;
};
