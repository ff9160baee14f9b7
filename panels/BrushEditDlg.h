#pragma once

// The brush editor "Brush Edit": every setting of a brush on four pages (Base, Material, Shape,
// Pressure) over one copy of the brush, with a live preview (control 186). The pages read their
// controls into the copy on every change and tell the editor (code 1001), which shows the copy.

#include "paint/PaintBrush.h"
#include "platform/Dialog.h"

#include <memory>

class CBrushDrawCtrl;

constexpr UINT kBrushPageChanged = 1001;

// A page of the editor: a child dialog editing the editor's brush through a pointer.
class CBrushEditPage : public CDialog {
public:
    CBrushEditPage(UINT templateId, CPaintBrush* brush) : CDialog(templateId, nullptr), m_brush(brush) {}
    // Shows the brush in the controls.
    virtual void Fill() = 0;
    // Reads the controls into the brush.
    virtual void Read() = 0;

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

protected:
    // A control changed: read the controls, tell the editor.
    void Changed();
    // A picture button of the page was clicked.
    virtual bool OnButton(UINT /*id*/) { return false; }
    // A curve control changed; the page takes its points.
    virtual void OnCurve(UINT /*id*/) {}
    void OnOK() override {}
    void OnCancel() override {}

    CPaintBrush* m_brush;
};

class CBrushBasePage : public CBrushEditPage {
public:
    static constexpr UINT kTemplateId = 1453;
    explicit CBrushBasePage(CPaintBrush* brush) : CBrushEditPage(kTemplateId, brush) {}
    BOOL OnInitDialog() override;
    void Fill() override;
    void Read() override;
    // "Density" unless the style is "Paint Brush"; "Distribute" for "Bristle" only.
    void ShowStyleSliders();
};

class CBrushMaterialPage : public CBrushEditPage {
public:
    static constexpr UINT kTemplateId = 1454;
    explicit CBrushMaterialPage(CPaintBrush* brush) : CBrushEditPage(kTemplateId, brush) {}
    BOOL OnInitDialog() override;
    void Fill() override;
    void Read() override;

private:
    void ShowPreviewParams();
};

class CBrushShapePage : public CBrushEditPage {
public:
    static constexpr UINT kTemplateId = 1455;
    explicit CBrushShapePage(CPaintBrush* brush) : CBrushEditPage(kTemplateId, brush) {}
    BOOL OnInitDialog() override;
    void Fill() override;
    void Read() override;
    // Gives the curve control the transparency curve again.
    void LoadCurve();

protected:
    bool OnButton(UINT id) override;
    void OnCurve(UINT id) override;
};

class CBrushPressurePage : public CBrushEditPage {
public:
    static constexpr UINT kTemplateId = 1456;
    explicit CBrushPressurePage(CPaintBrush* brush) : CBrushEditPage(kTemplateId, brush) {}
    BOOL OnInitDialog() override;
    void Fill() override;
    void Read() override;
    void LoadCurves();

protected:
    bool OnButton(UINT id) override;
    void OnCurve(UINT id) override;
};

class CBrushEditDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 189;
    static constexpr UINT kPreviewId = 186;
    static constexpr UINT kTabId = 427;
    static constexpr UINT kPageAreaId = 450;

    explicit CBrushEditDlg(CWnd* parent = nullptr);
    ~CBrushEditDlg() override;

    // Copies the brush in; when the window exists also into the preview and the controls.
    void SetBrush(const CPaintBrush& brush);
    // Copies every setting but the colour out.
    void GetBrush(CPaintBrush& brush) const;
    // The brush being edited.
    const CPaintBrush& Brush() const { return m_brush; }
    // Shows page 0 (Base) to 3 (Pressure).
    void SelectPage(int index);
    CBrushEditPage* Page(int index) const;
    CBrushDrawCtrl* Preview() const;

    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void FillPages();

    CPaintBrush m_brush;
    std::unique_ptr<CBrushBasePage> m_base;
    std::unique_ptr<CBrushMaterialPage> m_material;
    std::unique_ptr<CBrushShapePage> m_shape;
    std::unique_ptr<CBrushPressurePage> m_pressure;
};

// Installs the editor behind the attribute pages' brush editor hook.
void InstallBrushEditDialog();
