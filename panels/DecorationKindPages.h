#pragma once

// The six kind pages of the decoration panel, one per decoration kind; each exchanges the
// fields of its own decoration class on top of the common "Show", "Color" and "Softness".

#include "panels/DecorationPage.h"

class CFaceDecorationPage : public CDecorationPage {
public:
    static constexpr UINT kTemplateId = 428;
    explicit CFaceDecorationPage(CWnd* parent = nullptr) : CDecorationPage(kTemplateId, 0, parent) {}
};

class CEdgeDecorationPage : public CDecorationPage {
public:
    static constexpr UINT kTemplateId = 432;
    explicit CEdgeDecorationPage(CWnd* parent = nullptr) : CDecorationPage(kTemplateId, 1, parent) {}

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
};

class CShadowDecorationPage : public CDecorationPage {
public:
    static constexpr UINT kTemplateId = 415;
    static constexpr UINT kEyeButton = 1026;
    explicit CShadowDecorationPage(CWnd* parent = nullptr) : CDecorationPage(kTemplateId, 2, parent) {}

    void OnControlChanged() override;
    // "Eye": the cast point dialog runs with this page as its target.
    void OnEye();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void EnableForType();
};

class CFrameDecorationPage : public CDecorationPage {
public:
    static constexpr UINT kTemplateId = 1452;
    explicit CFrameDecorationPage(CWnd* parent = nullptr) : CDecorationPage(kTemplateId, 3, parent) {}

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
};

class CBrushDecorationPage : public CDecorationPage {
public:
    static constexpr UINT kTemplateId = 1405;
    static constexpr UINT kPreviewId = 186;
    // The preview's request to edit its brush (a double click on it).
    static constexpr UINT kPreviewEditNotify = 1524;
    explicit CBrushDecorationPage(CWnd* parent = nullptr) : CDecorationPage(kTemplateId, 4, parent) {}
    ~CBrushDecorationPage() override;

    // The brush editor on a copy of the decoration's brush; OK takes everything but the fill,
    // as one undo step. Cancel changes nothing.
    void OnEditBrush();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void ShowPreview();
};

class CPipeDecorationPage : public CDecorationPage {
public:
    static constexpr UINT kTemplateId = 1451;
    explicit CPipeDecorationPage(CWnd* parent = nullptr) : CDecorationPage(kTemplateId, 5, parent) {}

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
};
