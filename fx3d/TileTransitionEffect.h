#pragma once

// "Tile Transition" (id 10000): the tiles of "Tile" turn half a turn instead of a quarter; each
// starts flat showing the object's picture and ends flat showing the matching part of a second
// picture, the transition image, chosen from an image file.

#include "formfx/FormEffectWithDialog.h"
#include "fx3d/Mesh3DForm.h"
#include "fx3d/TileLayout.h"
#include "fx3d/TileTransitionDlg.h"

#include <memory>
#include <string>

class CGLTexture;

class CTileTransitionEffect : public CFormEffectWithDialog<CMesh3DForm, CTileTransitionDlg>, public CTileLayout {
public:
    static constexpr int32_t kTypeId = 10000;
    // Projects of this build on store the transition image's path.
    static constexpr int kImagePathBuild = 37;
    static constexpr const char* kLoadFailedText = " cound not be load!";

    // How a picture that cannot be read is told: the dialog's button opens the box at once;
    // drawing (and a project's picture read when its object first draws) must not open one, so
    // its box comes once the draw is over, once for the file.
    enum class LoadFailure { boxAfterDrawing, messageBox };

    CTileTransitionEffect();
    ~CTileTransitionEffect() override;

    std::string GetName() const override { return "Tile Transition"; }
    int HasStayOnly() const override { return 0; }
    void Draw(int alpha) override;
    void Step() override { StepDegree(); }
    // Style, tiles across and down, the image path (read from build 37 on), the key value.
    void Serialize(CArchive& ar) override;
    CEffectParams& GetParams() override { return Params(); }
    // A dirty effect reloads the transition image at the new picture's size.
    void SetSourceImage(CArgbImage* image) override;
    std::unique_ptr<CMesh> CreateMesh() override;
    void ListReferencedFiles(ReferencedFiles& out) const override;

    // Takes the path, drops the old texture and makes one from the file; 1 when it was read. A
    // file that cannot be read is told as `failure` says and leaves the path empty.
    int SetImageFile(const std::string& path, LoadFailure failure = LoadFailure::messageBox);
    const std::string& GetImageFile() const { return m_imagePath; }
    const CGLTexture* GetTransitionTexture() const { return m_transition.get(); }
    // The render target (0 window, 1 off-screen) the texture was made in.
    int GetTextureTarget() const { return m_textureTarget; }

    static std::unique_ptr<CEffectParams> CreateDefault() { return CreateParams(kTypeId); }

private:
    // The transition image at the source image's size; null without a path, without a source
    // image yet (it is read once one comes), or when the file cannot be read (told as `failure`
    // says; the path is emptied).
    std::unique_ptr<CArgbImage> LoadTransitionImage(LoadFailure failure);
    // Loads the image and, when it was read, replaces the texture by one made from it in the
    // current render target. 1 when a texture was made.
    int MakeTransitionTexture(LoadFailure failure);
    void ReleaseTransitionTexture();

    std::string m_imagePath;
    std::unique_ptr<CGLTexture> m_transition;
    int m_textureTarget = 0;
};
