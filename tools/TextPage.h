#pragma once

// The text tool's page: text or symbol, font, size, bold, italic, letter and line spacing and one
// of eight alignments (four horizontal, four vertical). The page keeps the style the text tool
// makes new Text objects with; every edit also goes at once to the current Text object, one undo
// step each, and is kept as the favourite text attributes ("Text_Attrib") for the next start.
// The arrangement fields are the arrangement page's and are always taken over from the object.

#include "geometry/TextStyle.h"
#include "panels/ScenePage.h"
#include "platform/ComboBox.h"
#include "platform/Font.h"
#include "platform/ListBox.h"

#include <array>
#include <cstddef>
#include <memory>

class CTextPage : public CScenePage {
public:
    static constexpr UINT kTemplateId = 550;
    static constexpr UINT kTextModeId = 828;
    static constexpr UINT kSymbolModeId = 835;
    static constexpr UINT kFontId = 361;
    static constexpr UINT kSymbolFontId = 1476;
    static constexpr UINT kTextId = 604;
    static constexpr UINT kSymbolListId = 1475;
    static constexpr UINT kWidthId = 819;
    static constexpr UINT kHeightId = 823;
    static constexpr UINT kWidthMenuId = 1029;
    static constexpr UINT kHeightMenuId = 1030;
    static constexpr UINT kPitchId = 423;
    static constexpr UINT kDistanceId = 405;
    static constexpr UINT kItalicId = 433;
    static constexpr UINT kBoldId = 579;
    static constexpr UINT kRecalcId = 1059;
    static constexpr UINT kSizeMenuId = 1200;
    // "Horizon left align" ... "Vertical left-right align".
    static constexpr std::array<UINT, 8> kAlignIds = {383, 388, 547, 557, 565, 568, 572, 576};
    static constexpr int kSymbolCount = 223;  // codes 33 to 255

    CTextPage();
    ~CTextPage() override;

    BOOL OnInitDialog() override;
    void OnSceneChanged() override;

    void SetStyle(const CTextStyle& style);
    void GetStyle(CTextStyle& style);
    void SetRecalcFontSize(int recalc);
    int GetRecalcFontSize();
    // A "Text" object's style becomes the page's; any other object leaves the page as it is.
    void UpdateFromObject(CGraphObj* object);

    // What the controls' events do; public for the tool and for tests.
    void Apply();
    // The alignment button at index (0 to 7) was clicked down.
    void OnAlignClicked(int index);
    void OnBoldItalicClicked(UINT id);
    void OnModeClicked();
    void OnSymbolFontChanged();
    void OnSymbolSelected();
    // An item of the size menu (1477 "16 x 16" ... 1491 "512 x 512").
    void OnSizeItem(UINT id);
    void OnRecalcClicked();
    // The size of a size-menu item, 0 for any other id.
    static int SizeOfMenuItem(UINT id);

    CTextStyle m_style;
    int m_alignIndex = 0;
    int m_symbolIndex = 0;
    int m_recalcFontSize = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void Store();
    void Load();
    void ShowModeControls();
    void RecreateListFont();
    void FillFontList();
    void OpenSizeMenu();

    CComboBox m_symbolFont;
    CListBox m_symbolList;
    std::unique_ptr<CFont> m_listFont;
    int m_guard = 0;
    int m_loading = 0;
};

// The favourite text attributes: "Text_Attrib" in the data folder, one style record. Load answers
// 0 and leaves the style when the file is missing (silently) or does not read (with one status
// message); save answers 0 and keeps the old file when it cannot be written.
int LoadTextAttrib(CTextStyle& style);
// The record's bytes read into the style: 0, with the style as it was, when they do not read.
int ReadTextAttrib(const void* data, std::size_t size, CTextStyle& style);
int SaveTextAttrib(const CTextStyle& style);
