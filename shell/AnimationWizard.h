#pragma once

// The Animation Wizard: a new project from a list of picture and movie files, each coming in,
// staying and going out with the In/Out presets, in four modal steps (size, files, frame delay,
// done). Each page runs the next or the previous one from the handler that closes it, so the
// steps are nested modal loops that unwind when a page is cancelled or the last one finishes.

#include "platform/Dialog.h"
#include "platform/MessageMap.h"

#include <string>
#include <vector>

// One file of the animation, its times in frames and its preset ids (-1: none).
struct CWizardFileItem {
    std::string path;
    int inTime = 6;
    int inEffect = 2;  // "Fade" coming in
    int stayTime = 6;
    int stayEffect = -1;
    int outTime = 6;
    int outEffect = 3;  // "Fade" going out
    int spare = 0;
};

// What the pages share for the whole run of the program.
struct CAnimationWizardState {
    int width = 234;
    int height = 60;
    std::vector<int> widths;
    std::vector<int> heights;
    std::vector<CWizardFileItem> files;

    CAnimationWizardState();
    static CAnimationWizardState& Get();
};

// The name of a size in the size list.
std::string WizardSizeText(int width, int height);
// Movies are told by the last three letters of the name ("avi", "gif" or "flc", any case).
bool IsWizardMovieFile(const std::string& path);

// Finish: replaces the project with the files of the state laid end to end, each item's entrance
// over the previous one's exit. Files that cannot be loaded are skipped (the status bar names
// them). Returns the project's frame count.
int BuildWizardAnimation(const CAnimationWizardState& state);

class CWizardSizePage : public CDialog {
public:
    enum { IDD = 1320, kSizes = 246, kWidth = 341, kHeight = 363, kNext = 367 };
    explicit CWizardSizePage(CWnd* parent = nullptr) : CDialog(IDD, parent) {}
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override { OnNext(); }

protected:
    afx_msg void OnNext();
    afx_msg void OnSizeChosen();
    afx_msg void OnSizeTyped();
    void LoadSizes();
    DECLARE_MESSAGE_MAP()
};

class CWizardFilesPage : public CDialog {
public:
    enum {
        IDD = 1321, kList = 250, kAddImage = 286, kAddMovie = 291, kDelete = 288, kInTime = 418, kStayTime = 422,
        kOutTime = 425, kInEffect = 371, kOutEffect = 403, kPrev = 339, kNext = 367
    };
    explicit CWizardFilesPage(CWnd* parent = nullptr) : CDialog(IDD, parent) {}
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override { OnNext(); }

    // Appends rows for the files that exist, each selected, with the default times.
    void AddFiles(const std::vector<std::string>& paths);
    const std::vector<CWizardFileItem>& Rows() const { return m_rows; }

    int m_inTime = 10;
    int m_stayTime = 10;
    int m_outTime = 10;

protected:
    afx_msg void OnNext();
    afx_msg void OnPrev();
    afx_msg void OnAddImage();
    afx_msg void OnAddMovie();
    afx_msg void OnDelete();
    afx_msg void OnListChange();
    afx_msg void OnTimeChange();
    afx_msg void OnEffectChange();
    std::vector<int> SelectedRows() const;
    void UpdateDeleteButton();
    DECLARE_MESSAGE_MAP()

private:
    // The row records, in row order (the list box rows carry no data of their own here).
    std::vector<CWizardFileItem> m_rows;
};

class CWizardRatePage : public CDialog {
public:
    enum { IDD = 1323, kDelay = 440, kPrev = 339, kNext = 367 };
    explicit CWizardRatePage(CWnd* parent = nullptr) : CDialog(IDD, parent) {}
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override { OnNext(); }

protected:
    afx_msg void OnNext();
    afx_msg void OnPrev();
    DECLARE_MESSAGE_MAP()
};

class CWizardDonePage : public CDialog {
public:
    enum { IDD = 1322, kPrev = 339, kFinish = 367 };
    explicit CWizardDonePage(CWnd* parent = nullptr) : CDialog(IDD, parent) {}
    void OnOK() override { OnFinish(); }

protected:
    afx_msg void OnFinish();
    afx_msg void OnPrev();
    DECLARE_MESSAGE_MAP()
};

// Runs the wizard from its first page.
void RunAnimationWizard(CWnd* parent);
