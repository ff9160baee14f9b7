#pragma once

// "Export Animation Package": the settings of an executable animation package (the player's
// AnimAttrib record), the package, sound and closing-picture paths, and an estimate of the
// package's size. Constructing it prepares the frames and builds the frames blob, so the
// estimate is exact for the frames; the blob is handed to WriteExePackage.
//
// Closing-picture styles come from the "Gif" folder among the program's shipped assets and from
// a "Gif" folder in the user's data folder, which "Import Style" fills; a name found in both is
// listed once and taken from the user's folder.

#include "gif/AnimPackage.h"
#include "paint/FillStyle.h"
#include "platform/Dialog.h"

#include <string>
#include <vector>

class CExePackageDlg : public CDialog {
public:
    enum { IDD = 1358 };

    explicit CExePackageDlg(CWnd* parent = nullptr);
    ~CExePackageDlg() override;

    // False when preparing the frames was cancelled: the dialog must not be shown.
    bool HasFrames() const { return m_hasFrames; }

    // The settings record for the current block and message: L + 127 bytes.
    std::vector<BYTE> BuildAttrib() const;
    const std::string& GetPackagePath() const { return m_packagePath; }
    const std::string& GetSoundPath() const { return m_soundPath; }
    // Empty for "(None)", else the style's file.
    std::string GetClosingPicturePath() const;
    // The frames blob; TakeBlob hands it over (the dialog no longer frees it).
    const std::vector<BYTE>& GetBlob() const { return m_blob; }
    std::size_t GetBlobSize() const { return m_blob.size(); }
    std::vector<BYTE> TakeBlob();

    // The size estimate in bytes, as last computed, and its text.
    long long GetEstimate() const { return m_estimate; }
    const std::string& GetSizeText() const { return m_sizeText; }
    const AnimAttribBlock& GetBlock() const { return m_block; }
    const std::string& GetMessageText() const { return m_message; }
    // What the style preview shows: a picture fill of the chosen style, without a file for
    // "(None)".
    const CFillStyle& GetStyleFill() const { return m_styleFill; }

    // The style folders: shipped and the user's.
    static std::string ShippedStyleFolder();
    static std::string UserStyleFolder();
    // "(None)" and the ".gif", then ".emf" names of both folders, each once.
    static std::vector<std::string> ListStyles();

    void ComputeEstimate();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    afx_msg void OnStyleChange();
    afx_msg void OnImportStyle();
    afx_msg void OnSelectSound();
    afx_msg void OnSelectPackage();
    afx_msg void OnFont();
    afx_msg void OnMessageChange();
    DECLARE_MESSAGE_MAP()

private:
    void FillStyleList();
    void ShowEstimate();
    void UpdateStyleFill();

    std::string m_soundPath;
    std::string m_packagePath;
    std::string m_message;
    std::string m_styleName = "(None)";
    std::string m_sizeText;
    AnimAttribBlock m_block;
    CFillStyle m_styleFill;
    std::vector<BYTE> m_blob;
    bool m_hasFrames = false;
    long long m_estimate = 0;
    bool m_inExchange = false;
};

// File > Export Animation > "Animation package(EXE File)": the dialog, then the package.
void ExportAnimationPackage(CWnd* parent);
