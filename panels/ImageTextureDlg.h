#pragma once

// The "Image" page of the colour and texture window: the picture of an image fill, chosen with
// the image open dialog, and the favourite pictures ("ImageTexture.dat").

#include "panels/FavoriteFillDlg.h"

#include <string>
#include <vector>

class CImageTextureDlg : public CFavoriteFillDlg {
public:
    static constexpr UINT kTemplateId = 437;
    static constexpr UINT kSwatchId = 395;
    static constexpr UINT kPathEditId = 400;
    static constexpr UINT kOpenButtonId = 417;

    explicit CImageTextureDlg(CWnd* parent = nullptr);
    BOOL CreatePage(CWnd* parent) { return Create(kTemplateId, parent); }

    // Shows the picture as the image search finds it (an empty path when it is nowhere).
    void SetImage(const std::string& path);
    void SyncCurrent() override;
    // Asks for pictures and adds one favourite for each that exists, in the dialog's order.
    void AddCurrent() override;
    // The "Open Image File" button: a chosen picture that exists becomes the page's; the folder
    // is remembered either way, and the window hears of the (maybe unchanged) picture.
    void ChooseImage();

    std::string imageFile;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    // The open dialog's chosen paths, empty when cancelled.
    std::vector<std::string> RunOpenDialog(bool multiple);
    void ShowImage();
};
