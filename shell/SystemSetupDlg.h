#pragma once

// "System Setup": the installation's settings (frame delay, palette size, grid, feather width,
// undo steps, the render device, path colours) and the folders searched for linked pictures.
// It edits the scene's record in place: a value read from the controls takes effect at once,
// and Cancel does not take it back. The folder list on disk changes at every "+" and "-".

#include "platform/Dialog.h"

#include <string>
#include <vector>

constexpr UINT IDD_SYSTEM_SETUP = 1157;
constexpr int IDC_PLAY_LOOP = 787;
constexpr int IDC_DEFAULT_FRAME_DELAY = 774;
constexpr int IDC_PALETTE_COUNT = 772;
constexpr int IDC_GRID_SIZE = 756;
constexpr int IDC_FEATHER_WIDTH = 778;
constexpr int IDC_UNDO_STEPS = 780;
constexpr int IDC_DISPLAY_GRID = 963;
constexpr int IDC_RENDER_DEVICE = 965;
constexpr int IDC_CAPTURE_MOUSE = 967;
constexpr int IDC_PATH_LINE_COLOR = 1038;
constexpr int IDC_PATH_POINT_COLOR = 1039;
constexpr int IDC_IMAGE_FOLDERS = 800;
constexpr int IDC_ADD_FOLDER = 807;
constexpr int IDC_REMOVE_FOLDER = 815;

// The folders searched for linked pictures, kept in the data record "IAMGE_PATH".
void SaveImageSearchList(const std::vector<std::string>& folders);

class CSystemSetupDlg : public CDialog {
public:
    explicit CSystemSetupDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void ReadControls();
    void ApplyAndRedraw();
    void AddFolder();
    void RemoveFolder();
    std::vector<std::string> ListedFolders() const;

    int m_playLoop = 1;
};
