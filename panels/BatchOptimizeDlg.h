#pragma once

// "Batch Optimize GIF Files": the user lists GIF files, chooses a global or per-frame palette,
// a colour count, a dither degree, whether frames are cropped to what changed, and an output
// folder; "Optimize " writes each file under its own name into that folder, never larger than
// its source. The batch runs on the UI thread while the dialog stays open; holding Escape
// stops it after the file in hand. A source that cannot be read does not stop it: at the end
// one message tells which sources could not be read and why (they are left selected in the
// list) and which damaged sources were written as far as they could be read.

#include "gif/BatchOptimize.h"
#include "platform/Dialog.h"
#include "platform/ListBox.h"
#include "platform/MessageMap.h"

#include <string>
#include <vector>

class CBatchOptimizeDlg : public CDialog {
public:
    enum {
        IDD = 1421,
        IDC_FILES = 250,
        IDC_ADD_FILE = 1003,
        IDC_REMOVE = 1006,
        IDC_OPTIMIZE = 1007,
        IDC_OUTPUT_FOLDER = 1000,
        IDC_BROWSE = 1013,
        IDC_GLOBAL_PALETTE = 1009,
        IDC_LOCAL_PALETTE = 1011,
        IDC_FRAME_SIZE = 1012,
        IDC_COLOR_COUNT = 943,
        IDC_DITHER = 938,
    };

    explicit CBatchOptimizeDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    // The program's folder when it may be written to; else the user's Pictures folder, else
    // home (an installed program's folder is read-only).
    static std::string DefaultOutputFolder();

    std::vector<std::string> Files() const;
    // Appends every path that names an existing file.
    void AddFiles(const std::vector<std::string>& paths);

    CBatchOptions m_options;
    int m_paletteIndex = 0;  // 0 "Global Palette", 1 "Local Palette"
    int m_frameSize = 1;
    std::string m_outputFolder;
    CListBox m_files;

protected:
    afx_msg void OnAddFile();
    afx_msg void OnRemove();
    afx_msg void OnBrowse();
    afx_msg void OnOptimize();
    DECLARE_MESSAGE_MAP()

private:
    // Optimize is enabled while the list holds a file to optimize.
    void EnableOptimize();

    // Asks before a batch whose output folder holds one of its sources; false to leave all.
    bool MayReplaceSources(const std::vector<std::string>& files) const;
};
