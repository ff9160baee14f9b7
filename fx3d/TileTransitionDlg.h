#pragma once

// The settings page of "Tile Transition" (template 1413): the page of "Tile" with four styles,
// the transition image shown in a swatch, and "Transition Image " to choose it.

#include "fx3d/TileDlg.h"

#include <string>

class CTileTransitionDlg : public CTileDlg {
public:
    static constexpr int kTemplateId = 1413;
    enum : int { kImageIcon = 1523, kChooseImage = 1032 };
    static constexpr const char* kImageFilter =
        "All Formats|*.JPG;*.GIF;*.TGA;*.BMP;*.PCX;*.ICO;*.PNG;*.PSD;*.TIF;*.EMF;*.WMF;*.WBMP|JPG(*.JPG)|*.jpg|"
        "GIF(*.GIF)|*.gif|BMP(*.BMP)|*.bmp|TGA(*.TGA)|*.tga|PCX(*.PCX)|*.pcx|PNG(*.PNG)|*.png|PSD(*.PSD)|*.psd|"
        "WMF(*.WMF)|*.wmf|EMF(*.EMF)|*.emf|TIFF(*.TIF)|*.tif|ICO(*.ICO)|*.ico|WBMP(*.WBMP)|*.wbmp||";

    CTileTransitionDlg() : CTileDlg(kTemplateId, 4) {}

    // The controls and the swatch from the effect.
    void UpdateFromEffect() override;
    // "Transition Image ": the open dialog for pictures; a chosen file becomes the effect's
    // transition image as one undo step. The page is told of a change even on Cancel.
    void ChooseImage();

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void ShowImage(const std::string& path);
};
