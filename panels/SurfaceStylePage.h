#pragma once

// The border pages of the decoration panel: each edits its own copy of a surface style and
// hands a copy to the decoration panel (WM_NOTIFY 200) after every change, as one undo step.
// The blank page of "None" has no style and no controls.

#include "model/SurfaceStyle.h"
#include "panels/ScenePage.h"

#include <memory>

// The border page's change, to the decoration panel: the header, then the page's style.
constexpr UINT SSN_STYLECHANGED = 200;
struct NMSURFACESTYLE {
    NMHDR hdr;
    const CSurfaceStyle* style = nullptr;
};

class CSurfaceStylePage : public CScenePage {
public:
    static constexpr UINT kBlankTemplateId = 322;

    explicit CSurfaceStylePage(UINT templateId = kBlankTemplateId, std::unique_ptr<CSurfaceStyle> style = nullptr,
                               CWnd* parent = nullptr);
    ~CSurfaceStylePage() override;

    BOOL Create(CWnd* parent) { return CDialog::Create(m_templateId, parent); }
    // A copy of the style replaces the page's own, and the controls show it.
    void SetStyle(const CSurfaceStyle& style);
    CSurfaceStyle* GetStyle() const { return m_style.get(); }
    // Controls into the style, then the copy to the decoration panel, with undo unless a longer
    // run records its own pair around it.
    void StyleChanged(bool withUndo = true);

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void SetFieldRange(UINT id, double minimum, double maximum);

    std::unique_ptr<CSurfaceStyle> m_style;
};

// "Concave Convex".
class CEmbossStylePage : public CSurfaceStylePage {
public:
    static constexpr UINT kTemplateId = 273;
    explicit CEmbossStylePage(CWnd* parent = nullptr);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
};

// "3D Style", "Drill" and "Emboss".
class CLightingStylePage : public CSurfaceStylePage {
public:
    static constexpr UINT kTemplateId = 1423;
    static constexpr UINT kLightButton = 788;
    explicit CLightingStylePage(int kind, CWnd* parent = nullptr);
    ~CLightingStylePage() override;

    // "Light": the eye and light dialog moves the three lights and the eye, the style following
    // each change; anything but OK puts them back. One undo step for the whole run.
    void OnLight();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void ReadLights();
};

// The page for a border combo index 0 to 4, not yet created.
std::unique_ptr<CSurfaceStylePage> CreateSurfaceStylePage(int comboIndex, CWnd* parent);
