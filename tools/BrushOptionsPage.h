#pragma once

// The option pages that carry a brush: the page edits a copy of its tool's brush, shows it in
// the preview control 186 and tells the tool after every change. The Brush tool's page adds the
// style, size, aspect, angle and spacing of the brush, Line mode and "Not Draw on the
// Transparent Area".

#include "paint/PaintBrush.h"
#include "panels/ScenePage.h"
#include "platform/Bitmap.h"

#include <functional>

class CBrushDrawCtrl;

class CBrushOptionsPage : public CScenePage {
public:
    static constexpr UINT kPreviewId = 186;
    static constexpr UINT kColourId = 588;
    static constexpr UINT kLineId = 566;
    static constexpr UINT kRoundShapeId = 1508;
    static constexpr UINT kSquareShapeId = 1509;

    explicit CBrushOptionsPage(UINT templateId);

    // Copies the brush in, checks its shape button, shows it and fills the controls.
    void SetBrush(const CPaintBrush& brush);
    // The page's brush after reading the controls back.
    CPaintBrush& GetBrush();
    void OnShapeButton(UINT id);
    // Opens the brush editor on a copy of the page's brush; on OK the edited brush becomes the
    // page's and the tool is told. Retouch pages keep "Paint Brush" as their style.
    void OnEditBrush();
    // Shows the brush library window beside the preview, with this page as its target.
    void ShowBrushLibrary();
    // The brush page that is the brush library's target (the one the context menu acts on).
    static CBrushOptionsPage* TargetPage();
    // Whether the editor's style is kept (the Brush page) or set back to "Paint Brush".
    bool m_keepEditedStyle = false;
    int GetLine();
    void SetLine(int line);

    // What runs after every change: the tool re-reads the page (the tool manager's update of
    // the current tool).
    std::function<void()> onChanged;

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // A new fill in the colour swatch (from the picker window or a dropped favourite) becomes the
    // brush's.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CPaintBrush m_brush;
    int m_line = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    // A control changed: read it back, refresh the preview, tell the tool.
    void Changed();
    void ShowBrush();
    CBrushDrawCtrl* Preview();

    // The pictures of the two shape buttons.
    CBitmap m_shapeBitmaps[2];
};

class CBrushToolPage : public CBrushOptionsPage {
public:
    static constexpr UINT kTemplateId = 1165;
    static constexpr UINT kStyleId = 1055;
    static constexpr UINT kSizeId = 426;
    static constexpr UINT kAspectId = 439;
    static constexpr UINT kAngleId = 442;
    static constexpr UINT kSpacingId = 445;
    static constexpr UINT kKeepAlphaId = 570;

    CBrushToolPage() : CBrushOptionsPage(kTemplateId) { m_keepEditedStyle = true; }

    int GetKeepAlpha();
    void SetKeepAlpha(int keepAlpha);

    BOOL OnInitDialog() override;

    int m_keepAlpha = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override;
};
