#pragma once

// "Load Sample": the sample projects shipped in the program's Sample folder, played or opened
// from a list. Start-up runs it; a user who asked not to see it again gets the Project Setup
// dialog instead, so that every start ends in one of the two.

#include "platform/Dialog.h"

#include <string>
#include <vector>

constexpr UINT IDD_LOAD_SAMPLE = 1325;
constexpr int IDC_SAMPLE_LIST = 470;
constexpr int IDC_SAMPLE_PLAY = 486;
constexpr int IDC_SAMPLE_STOP = 484;
constexpr int IDC_DONT_SHOW_AGAIN = 194;

// The data record of the "Do not show this message next time" flag (a 4-byte int).
constexpr const char* kShowNextTimeRecord = "ShowNextTime";

// The names of the project files (".anb" in any letter case) in the folder, by name; empty
// when the folder is missing.
std::vector<std::string> ListSampleFiles(const std::string& folder);
// The shipped sample folder: the program's folder followed by "/Sample".
std::string SampleFolder();
int LoadShowNextTimeFlag();
void SaveShowNextTimeFlag(int flag);

class CLoadSampleDlg : public CDialog {
public:
    explicit CLoadSampleDlg(CWnd* parent = nullptr);

    // With the do-not-show flag set, the Project Setup dialog instead of the list (returns 0).
    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    int m_dontShow = 0;

private:
    // The selected sample's path, "" when none is selected.
    std::string SelectedPath() const;
    void OpenSample(const std::string& path);
    void Play();
    void Stop();
    void UpdatePlayButton();

    CWnd* m_owner = nullptr;
};
