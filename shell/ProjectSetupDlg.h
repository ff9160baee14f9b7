#pragma once

// "Project Setup": the scene and output sizes, render quality, anti-aliasing, dither degree, GIF
// interlacing and the transparent fill colour of the project. The dialog edits its own copy of
// the settings; the caller copies them in before and out after an OK and applies them.

#include "model/ProjectSet.h"
#include "platform/Dialog.h"

#include <string>
#include <utility>
#include <vector>

constexpr UINT IDD_PROJECT_SETUP = 1437;
constexpr int IDC_SCENE_SIZE_PRESET = 246;
constexpr int IDC_SCENE_WIDTH = 750;
constexpr int IDC_SCENE_HEIGHT = 766;
constexpr int IDC_OUTPUT_WIDTH = 664;
constexpr int IDC_OUTPUT_HEIGHT = 667;
constexpr int IDC_FILL_COLOR = 443;
constexpr int IDC_QUALITY_LOW = 469;
constexpr int IDC_QUALITY_MIDDLE = 467;
constexpr int IDC_QUALITY_HIGH = 471;
constexpr int IDC_ANTI_ALIAS = 779;
constexpr int IDC_DITHER_DEGREE = 769;
constexpr int IDC_INTERLACE_GIF = 784;
constexpr int IDC_OUTPUT_SCALE = 801;

// The size presets of the "Size" list. Filled on first use; a canvas size that is not in it is
// appended and stays until the program ends.
std::vector<std::pair<int, int>>& ProjectSizePresets();
// "%d x %d Pixels".
std::string FormatSizePreset(int width, int height);

// The Project Setup dialog on a copy of the scene's settings; after OK the copy is applied:
// scroll bars and change kinds 3 and 6. Returns the button that closed it.
int RunProjectSetupOnScene(CWnd* parent);

class CProjectSetupDlg : public CDialog {
public:
    explicit CProjectSetupDlg(CWnd* parent = nullptr);

    void SetSettings(const CProjectSet& settings) { m_set = settings; }
    void GetSettings(CProjectSet& settings) const { settings = m_set; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    const CProjectSet& Settings() const { return m_set; }

private:
    void ReadControls();
    void WriteControls();
    void SelectSizeEntry();
    void SetScaleText(float scale);
    void OnPresetChosen();
    void OnSceneSizeChanged();
    void OnDitherChanged();
    void OnOutputWidthChanged();
    void OnOutputHeightChanged();

    CProjectSet m_set;
};
