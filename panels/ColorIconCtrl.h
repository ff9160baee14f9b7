#pragma once

// "ColorIconCtrl": the swatch that shows a fill (a colour, a ramp or a picture, with its texture
// effect) over a checkerboard, opens the colour and texture window for it, takes fills from the
// pickers and from drops, and tells its owner (else its parent) of every change with
// NM_FILLCHANGE. Its style bits restrict the kinds of fill it takes and add a clear box, a
// remove box for picture files of the program's folders, and a texture effect button.

#include "geometry/ArgbImage.h"
#include "paint/FillStyle.h"
#include "paint/Gradient.h"
#include "panels/BmpBtn.h"
#include "panels/ColorNotify.h"
#include "platform/Dialog.h"
#include "platform/MessageMap.h"

#include <memory>
#include <string>

// Style bits (low word).
constexpr DWORD CIS_COLORONLY = 0x0001;
constexpr DWORD CIS_GRADIENTONLY = 0x0002;
constexpr DWORD CIS_IMAGE = 0x0004;
constexpr DWORD CIS_DISPLAYONLY = 0x0008;
constexpr DWORD CIS_COLORPOPUP = 0x0010;
constexpr DWORD CIS_MATERIALPATTERN = 0x0040;
constexpr DWORD CIS_MASK = 0x0080;
constexpr DWORD CIS_MATERIAL = 0x0100;
constexpr DWORD CIS_WIPE = 0x0200;
constexpr DWORD CIS_BRUSHTEXTURE = 0x0400;
constexpr DWORD CIS_PATTERN = 0x0800;
constexpr DWORD CIS_FILEMODE = 0x0FC0;
constexpr DWORD CIS_RESTRICT = 0x0FFF;
constexpr DWORD CIS_CLEARABLE = 0x1000;
constexpr DWORD CIS_EFFECTBUTTON = 0x4000;

constexpr UINT CIM_FILL = 1280;      // wParam 1: set from the FillStyle* in lParam; other: copy out
constexpr UINT CIM_DROPFILL = 1072;  // wParam 1: may it be dropped (1 yes, 2 no); 0: drop it
constexpr UINT kTextureEffectButtonId = 1024;

class CColorIconCtrl : public CWnd {
public:
    CColorIconCtrl() = default;
    ~CColorIconCtrl() override;

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetFill(const CFillStyle& fill);
    const CFillStyle& GetFill() const { return m_fill; }
    void SetTextureFile(const std::string& path);
    std::string GetTextureFile() const;
    void SetPreviewParams(float param1, float param2, int flag);
    void OpenEditor(int atCursor);
    // The "Color Pick" popup below the swatch, serving it.
    void OpenColorPopup();

    // The fill type the style lets in: gradient, image or colour; -1 when anything goes.
    int AllowedType() const;
    // The picture file of an image fill as the style's folder finds it; "" when there is none.
    std::string LocateFile(const std::string& name) const;
    // The swatch's picture, rebuilt from the fill (w x h of the client area).
    void RebuildPreview();
    const CArgbImage* GetPreview() const { return m_preview.get(); }
    std::string TooltipText() const;
    RECT CornerBox() const;
    bool HasCornerBox() const;

    CFillStyle m_fill;
    int m_fileRemoved = 0;
    float m_previewParam1 = 1.0f;
    float m_previewParam2 = 1.0f;
    int m_previewFlag = 0;
    int m_cornerPressed = 0;
    CBmpBtn m_effectButton;
    std::unique_ptr<CArgbImage> m_preview;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg LRESULT OnFillMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDropFill(WPARAM wParam, LPARAM lParam);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    // While "Texture Effect Setup" runs, its changes show in the swatch but are not passed on.
    bool m_effectDialogOpen = false;
    bool FileExists() const;
    void SendFillChange(const int* type);
    void Changed();
};

BOOL RegisterColorIconCtrl(HINSTANCE instance);

// The picture chooser of an image swatch: the image open dialog, starting in the folder kept in
// the data record "MaskFilePath" (file mode) or "ImageFilePath", else in the swatch's texture
// folder (file mode) or the program's Image folder. A chosen file that exists goes into the
// swatch and its folder into the record. The chosen path, "" when cancelled.
std::string ChooseImageForSwatch(CColorIconCtrl* swatch, int fileMode);

// The 8 x 8 checkerboard behind every fill preview and thumbnail (0xFFFAFAFA and 0xFF040404).
void MakeFillCheckerboard(int w, int h, CArgbImage& out);
// The layer over the board by its alpha, each channel b + ((a (f - b)) >> 8); the result opaque.
void LayOverCheckerboard(CArgbImage& board, const CArgbImage& layer);

void DDX_ColorIconFill(CDataExchange* dx, int id, CFillStyle& fill);
void DDX_ColorIconColor(CDataExchange* dx, int id, DWORD& colour);
void DDX_ColorIconGradient(CDataExchange* dx, int id, CGradient& gradient);
