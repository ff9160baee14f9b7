#pragma once

// The option pages of the Fill tool, the Magic wand, the spray gun and the colour absorb tool.
// Each holds its tool's values; a change of any of its controls reads them back and tells the
// tool (onChanged), so that the very next click uses them.

#include "panels/ScenePage.h"

#include <functional>

class CPaintColorPage : public CScenePage {
public:
    explicit CPaintColorPage(UINT templateId);

    std::function<void()> onChanged;

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // A complete change of a colour swatch.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

protected:
    void Changed();
    void SetSliderRange(UINT id, int minimum, int maximum);
    // The values go to the controls while the page has a window.
    void Show();
    // The controls are read back while the page has a window.
    void Read();
};

class CFillToolPage : public CPaintColorPage {
public:
    static constexpr UINT kTemplateId = 1335;
    static constexpr UINT kColourId = 588;
    static constexpr UINT kToleranceId = 577;
    CFillToolPage() : CPaintColorPage(kTemplateId) {}

    void SetColor(DWORD colour);
    DWORD GetColor();
    void SetTolerance(int tolerance);
    int GetTolerance();

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;

    DWORD m_colour = 0xff000000;
    int m_tolerance = 36;
};

class CMagicWandToolPage : public CPaintColorPage {
public:
    static constexpr UINT kTemplateId = 1336;
    static constexpr UINT kToleranceId = 577;
    CMagicWandToolPage() : CPaintColorPage(kTemplateId) {}

    void SetTolerance(int tolerance);
    int GetTolerance();

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;

    int m_tolerance = 36;
};

// The spray gun's page.
class CToolOptionsDlg : public CPaintColorPage {
public:
    static constexpr UINT kTemplateId = 1395;
    static constexpr UINT kColourId = 943;
    static constexpr UINT kSizeId = 942;
    static constexpr UINT kIgnoreTransparentId = 570;
    static constexpr UINT kDegreeId = 797;
    CToolOptionsDlg() : CPaintColorPage(kTemplateId) {}

    void SetColor(DWORD colour);
    DWORD GetColor();
    void SetSize(int size);
    int GetSize();
    void SetDegree(float degree);
    float GetDegree();
    void SetFlag(int flag);
    int GetFlag();

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;

    DWORD m_colour = 0xff00ff00;
    int m_size = 10;
    int m_flag = 0;
    float m_degree = 20.0f;
};

class CAbsorbToolPage : public CPaintColorPage {
public:
    static constexpr UINT kTemplateId = 1408;
    static constexpr UINT kColourId = 979;
    static constexpr UINT kAddToLibraryId = 976;
    static constexpr UINT kBrushColourId = 975;
    static constexpr UINT kFillColourId = 977;
    static constexpr UINT kGunColourId = 978;
    CAbsorbToolPage() : CPaintColorPage(kTemplateId) {}

    struct Flags {
        int addToLibrary = 1;
        int brush = 1;
        int fill = 1;
        int gun = 1;
    };
    void SetFlags(const Flags& flags);
    Flags GetFlags();
    void SetColor(DWORD colour);

protected:
    void DoDataExchange(CDataExchange* dx) override;

    Flags m_flags;
    DWORD m_colour = 0xff00ff00;
};
