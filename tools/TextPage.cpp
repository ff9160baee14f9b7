/*
 * Lets the user edit the style of the selected text object, or of the next text when none is
 * selected, and keeps that style in a file between uses. m_style is the working copy: Store reads
 * the controls into it, Load writes it to them, and Apply stores, saves and rebuilds the current
 * text as an undoable change. Command handlers that change m_style directly must call Load before
 * Apply, because Apply stores from the controls again. m_loading keeps the page's own filling of
 * controls from being taken for user edits.
 */
#include "tools/TextPage.h"

#include "geometry/KeptFile.h"
#include "geometry/StatusText.h"
#include "model/GraphObj.h"
#include "model/ModifyObjectComand.h"
#include "model/Scene.h"
#include "model/TextObject.h"
#include "panels/BmpBtn.h"
#include "panels/CustomControls.h"
#include "panels/EditCtrl.h"
#include "platform/Archive.h"
#include "platform/DataFile.h"
#include "platform/Exceptions.h"
#include "platform/FontFamilies.h"
#include "platform/MemFile.h"
#include "platform/Menu.h"
#include "platform/TextCodec.h"
#include "platform/WinUser.h"
#include "tools/GraphHandles.h"
#include "tools/ToolManager.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

namespace {

constexpr const char* kTextAttribFile = "Text_Attrib";
constexpr const char* kSymbolFaces[] = {"Webdings", "Wingdings", "Wingdings 2", "Wingdings 3"};
// Images, tips and kAlignIds share one order: 0 to 3 are the horizontal alignments, 4 to 7 the
// vertical ones. DoDataExchange depends on this split.
constexpr const char* kAlignImages[] = {"T_LeftAlign",  "T_CenterAlign",  "T_RightAlign",  "T_LeftRightAlign",
                                        "T_VLeftAlign", "T_VCenterAlign", "T_VRightAlign", "T_VLeftRightAlign"};
constexpr const char* kAlignTips[] = {"Horizon left align",    "Horizon Center align",  "Horizon right align",
                                      "Horizon left-right align", "Vertical left align", "Vertical Center align",
                                      "Vertical right align",  "Vertical left-right align"};

struct SizeItem {
    UINT id;
    int size;
};
// The ids do not rise with the sizes (64 is 1492, between 1482 and 1483), so a size is found by
// searching, not by arithmetic on the id.
constexpr SizeItem kSizeItems[] = {{1477, 16},  {1478, 20},  {1479, 24},  {1480, 28},  {1481, 32},  {1482, 48},
                                   {1492, 64},  {1483, 80},  {1484, 96},  {1485, 112}, {1493, 128}, {1486, 160},
                                   {1487, 192}, {1488, 256}, {1489, 352}, {1490, 432}, {1491, 512}};

// Null when nothing is selected or the selected object is not a text.
CTextObject* CurrentText()
{
    CGraphObj* current = GetScene().GetCurrentObject();
    return current && current->GetTypeName() == "Text" ? dynamic_cast<CTextObject*>(current) : nullptr;
}

// What the symbol list shows for a code: the character of that code point.
std::string SymbolLabel(int code)
{
    std::string label;
    AppendUtf8(label, static_cast<unsigned>(code));
    return label;
}

}  // namespace

// Reads into a copy, so data that breaks off or cannot be read leaves the caller's style as it
// was. Returns 1 on success, 0 on failure.
int ReadTextAttrib(const void* data, std::size_t size, CTextStyle& style)
{
    CTextStyle read(style);
    try {
        CMemFile file(data, size);
        CArchive ar(&file, CArchive::load);
        read.Read(ar);
    } catch (const CException&) {
        return 0;
    }
    style = read;
    return 1;
}

int LoadTextAttrib(CTextStyle& style)
{
    const std::string path = GetDataFilePath(kTextAttribFile);
    std::vector<BYTE> bytes;
    if (const int error = ReadKeptFile(path, bytes)) {
        // A file that does not exist yet is normal and passes silently; other read errors are
        // reported.
        if (error != ENOENT)
            SetStatusText(KeptFileUnreadableText("The favourite text attributes", path, error, "the defaults are used."));
        return 0;
    }
    if (ReadTextAttrib(bytes.data(), bytes.size(), style)) return 1;
    SetStatusText("The favourite text attributes could not be read; the defaults are used.");
    return 0;
}

int SaveTextAttrib(const CTextStyle& style)
{
    try {
        return SaveObjectDataFile(kTextAttribFile, [&](CArchive& ar) { style.Write(ar); });
    } catch (const CException&) {
        // Apply saves on every edit, down to single keystrokes, so a failing save is reported only
        // once per run.
        static bool told = false;
        if (!told) SetStatusText("The favourite text attributes could not be saved.");
        told = true;
        return 0;
    }
}

// Returns 0 for an id that is no size command; OnCommand uses this to recognise the menu's ids.
int CTextPage::SizeOfMenuItem(UINT id)
{
    for (const SizeItem& item : kSizeItems)
        if (item.id == id) return item.size;
    return 0;
}

CTextPage::CTextPage() : CScenePage(kTemplateId)
{
    // The window classes of the custom controls must exist before the dialog template is turned
    // into windows.
    RegisterCustomControls(nullptr);
    LoadTextAttrib(m_style);
}

CTextPage::~CTextPage()
{
    // Saves m_style as last stored, without reading the controls, whose windows may already be
    // gone.
    SaveTextAttrib(m_style);
}

BOOL CTextPage::OnInitDialog()
{
    // While this is set, OnCommand and OnNotify leave notifications to the base class, so filling
    // the controls cannot trigger Apply with a half-filled page.
    m_loading = 1;
    CScenePage::OnInitDialog();
    if (CWnd* combo = GetDlgItem(static_cast<int>(kSymbolFontId))) m_symbolFont.SubclassWindow(combo->m_hWnd);
    if (CWnd* list = GetDlgItem(static_cast<int>(kSymbolListId))) m_symbolList.SubclassWindow(list->m_hWnd);
    ShowModeControls();
    for (int i = 0; i < 8; ++i)
        if (auto* button = dynamic_cast<CBmpBtn*>(GetDlgItem(static_cast<int>(kAlignIds[static_cast<std::size_t>(i)])))) {
            button->SetButtonInfo({GetDataImagePath(kAlignImages[i]), 1, kAlignTips[i]});
            button->SetCheckStyle(1);
        }
    if (auto* bold = dynamic_cast<CBmpBtn*>(GetDlgItem(static_cast<int>(kBoldId)))) {
        bold->SetButtonInfo({GetDataImagePath("T_Bold"), 1, "Bold"});
        bold->SetCheckStyle(1);
    }
    if (auto* italic = dynamic_cast<CBmpBtn*>(GetDlgItem(static_cast<int>(kItalicId)))) {
        italic->SetButtonInfo({GetDataImagePath("T_Italic"), 1, "Italic"});
        italic->SetCheckStyle(1);
    }
    FillFontList();
    m_observer.hints = {ChangeKind::ObjectAttributes};
    m_observer.Attach(&GetScene());
    if (m_symbolFont.GetSafeHwnd()) {
        m_symbolFont.ResetContent();
        for (const char* face : kSymbolFaces) m_symbolFont.AddString(face);
        m_symbolFont.SetCurSel(0);
    }
    if (m_symbolList.GetSafeHwnd()) {
        m_symbolList.ResetContent();
        RecreateListFont();
        // Row i stands for code i + 33, so row 0 is 33 and row 32 is 65, the letter A.
        // DoDataExchange relies on this offset in both directions.
        for (int code = 33; code <= 255; ++code) m_symbolList.AddString(SymbolLabel(code));
        m_symbolList.SetCurSel(m_symbolIndex);
    }
    for (UINT id : {kWidthId, kHeightId})
        if (auto* edit = dynamic_cast<CEditCtrl*>(GetDlgItem(static_cast<int>(id)))) edit->SetRange(8.0, 1024.0);
    for (UINT id : {kPitchId, kDistanceId})
        if (auto* edit = dynamic_cast<CEditCtrl*>(GetDlgItem(static_cast<int>(id)))) {
            edit->SetRange(-1000.0, 1000.0);
            edit->SetFormat(6, 1);
        }
    // Comes after the lists are filled, so that the style's face and symbol can be selected in
    // them.
    Load();
    m_loading = 0;
    return TRUE;
}

void CTextPage::FillFontList()
{
    auto* fonts = dynamic_cast<CComboBox*>(GetDlgItem(static_cast<int>(kFontId)));
    if (!fonts) return;
    fonts->ResetContent();
    for (const std::string& family : ListTrueTypeFontFamilies()) fonts->AddString(family);
}

// Goes by m_style.symbolMode, not by the radio buttons, so the style must be up to date before the
// call.
void CTextPage::ShowModeControls()
{
    const bool symbol = m_style.symbolMode != 0;
    auto show = [this](UINT id, bool visible) {
        if (CWnd* w = GetDlgItem(static_cast<int>(id))) w->ShowWindow(visible ? SW_SHOW : SW_HIDE);
    };
    show(kSymbolFontId, symbol);
    show(kSymbolListId, symbol);
    show(kFontId, !symbol);
    show(kTextId, !symbol);
}

void CTextPage::RecreateListFont()
{
    if (!m_symbolList.GetSafeHwnd()) return;
    auto font = std::make_unique<CFont>();
    font->CreateFont(64, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, /*character precision*/ 2,
                     /*character clipping*/ 1, /*default quality*/ 0, DEFAULT_PITCH, m_style.font.face.c_str());
    // The list gets the new font before m_listFont lets go of the old one. A window does not own
    // the font it is given, so the member must keep it alive as long as the list uses it.
    m_symbolList.SetFont(font.get(), TRUE);
    m_listFont = std::move(font);
}

void CTextPage::DoDataExchange(CDataExchange* dx)
{
    CScenePage::DoDataExchange(dx);
    const bool storing = dx->m_bSaveAndValidate;
    // The mode is exchanged first because it decides which font box and which text source the rest
    // of the exchange uses. When storing just after a mode click, the face therefore comes from
    // the new mode's box.
    DDX_Radio(dx, static_cast<int>(kTextModeId), m_style.symbolMode);
    if (m_style.symbolMode) {
        if (m_symbolFont.GetSafeHwnd()) {
            if (storing) {
                const int sel = m_symbolFont.GetCurSel();
                // With no selection the style keeps its face. Loading a face that is not among the
                // symbol fonts clears the selection, so the next store does not overwrite it.
                if (sel >= 0) m_style.font.face = m_symbolFont.GetLBText(sel);
            } else if (m_symbolFont.SelectString(-1, m_style.font.face) < 0) {
                m_symbolFont.SetCurSel(-1);
            }
        }
    } else if (auto* fonts = dynamic_cast<CComboBox*>(GetDlgItem(static_cast<int>(kFontId)))) {
        if (storing) {
            const int sel = fonts->GetCurSel();
            if (sel >= 0) m_style.font.face = fonts->GetLBText(sel);
        } else {
            // A face this machine lacks stays the style's face rather than becoming the first one.
            int index = fonts->FindStringExact(-1, m_style.font.face);
            if (index < 0 && !m_style.font.face.empty()) index = fonts->AddString(m_style.font.face);
            fonts->SetCurSel(index);
        }
    }
    if (!m_style.symbolMode) DDX_Text(dx, static_cast<int>(kTextId), m_style.text);
    DDX_EditCtrlInt(dx, static_cast<int>(kWidthId), m_style.font.width);
    DDX_EditCtrlInt(dx, static_cast<int>(kHeightId), m_style.font.height);
    DDX_EditCtrlFloat(dx, static_cast<int>(kPitchId), m_style.letterSpacing);
    DDX_EditCtrlFloat(dx, static_cast<int>(kDistanceId), m_style.lineSpacing);
    DDX_BmpBtnCheck(dx, static_cast<int>(kItalicId), m_style.font.italic);
    DDX_BmpBtnCheck(dx, static_cast<int>(kBoldId), m_style.font.bold);
    DDX_Check(dx, static_cast<int>(kRecalcId), m_recalcFontSize);
    if (m_style.symbolMode) {
        if (storing) {
            // A symbol is kept as one raw byte, not as the UTF-8 label the list shows.
            m_style.text = std::string(1, static_cast<char>(m_symbolIndex + 33));
        } else if (!m_style.text.empty()) {
            // The cast to unsigned char keeps codes above 127 from turning negative: byte 200
            // gives row 167. Codes below 33 end up on row 0.
            m_symbolIndex = std::clamp(static_cast<int>(static_cast<unsigned char>(m_style.text[0])) - 33, 0, kSymbolCount - 1);
            if (m_symbolList.GetSafeHwnd()) {
                // Makes OnSymbolSelected return at once, should this selection reach it as a
                // notification.
                m_guard = 1;
                m_symbolList.SetCurSel(m_symbolIndex);
                m_guard = 0;
            }
        }
    }
    if (storing) {
        // Index 6 is stored as orientation 1, alignment 2, and loads back as 2 + 4 = 6. The clamp
        // on loading means one of the eight indexes is chosen even for a style with odd values.
        m_style.orientation = m_alignIndex < 4 ? 0 : 1;
        m_style.alignment = m_alignIndex < 4 ? m_alignIndex : m_alignIndex - 4;
    } else {
        m_alignIndex = std::clamp(m_style.alignment + (m_style.orientation == 1 ? 4 : 0), 0, 7);
        for (int i = 0; i < 8; ++i)
            if (auto* button = dynamic_cast<CBmpBtn*>(GetDlgItem(static_cast<int>(kAlignIds[static_cast<std::size_t>(i)]))))
                button->SetCheck(i == m_alignIndex ? 1 : 0);
    }
}

void CTextPage::Store()
{
    // Before the dialog has a window, m_style stands as it is.
    if (m_hWnd) UpdateData(TRUE);
}

void CTextPage::Load()
{
    if (!m_hWnd) return;
    // The earlier value is put back rather than 0, because OnInitDialog calls Load while its own
    // loading is still under way.
    const int loading = m_loading;
    m_loading = 1;
    UpdateData(FALSE);
    m_loading = loading;
}

void CTextPage::SetStyle(const CTextStyle& style)
{
    m_style = style;
    Load();
    ShowModeControls();
}

void CTextPage::GetStyle(CTextStyle& style)
{
    // Picks up what is in the controls now, including a number whose edit has not ended yet.
    Store();
    style = m_style;
}

void CTextPage::SetRecalcFontSize(int recalc)
{
    m_recalcFontSize = recalc;
    Load();
}

int CTextPage::GetRecalcFontSize()
{
    Store();
    return m_recalcFontSize;
}

void CTextPage::OnSceneChanged()
{
    UpdateFromObject(GetScene().GetCurrentObject());
}

void CTextPage::UpdateFromObject(CGraphObj* object)
{
    auto* text = object && object->GetTypeName() == "Text" ? dynamic_cast<CTextObject*>(object) : nullptr;
    // When the selection is empty or another type, the page keeps its values, and they serve for
    // the next text.
    if (!text) return;
    m_style = text->GetStyle();
    ShowModeControls();
    if (m_style.symbolMode && m_symbolFont.GetSafeHwnd()) {
        // This must run before Load, which selects the new face in the box: afterwards the old and
        // new faces could no longer be told apart and the list would keep the wrong font.
        const int sel = m_symbolFont.GetCurSel();
        if (sel < 0 || m_symbolFont.GetLBText(sel) != m_style.font.face) RecreateListFont();
    }
    Load();
}

void CTextPage::Apply()
{
    Store();
    SaveTextAttrib(m_style);
    CTextObject* text = CurrentText();
    // Without a selected text, the edit only changes the saved style.
    if (!text) return;
    { CModifyObjectComand before(text, 0, 0); }
    // The page has no controls for these four fields. They are taken from the text before
    // BuildModel, so that editing the size, say, does not replace its path or arrangement with
    // those of a text shown earlier.
    const CTextStyle& own = text->GetStyle();
    m_style.rotateChars = own.rotateChars;
    m_style.reverseFlag = own.reverseFlag;
    m_style.arrangeMode = own.arrangeMode;
    m_style.pathNodes = own.pathNodes;
    text->BuildModel(m_style);
    if (CGraphHandles* handles = text->GetHandles()) handles->SetupTextEditor(0);
    text->Invalidate(1);
    { CModifyObjectComand after(text, 1, 0); }
    // The other windows hear of it; the page itself already shows the edit, and the typing
    // keeps its focus.
    GetScene().UpdateAllViews(&m_observer, ChangeKind::ObjectAttributes);
}

void CTextPage::OnAlignClicked(int index)
{
    // The previous button is still down at this point, so it is skipped: with 0 current and 2 just
    // pressed, the scan picks 2. If no other button is down, the current one was clicked and the
    // index stays. The passed index counts only where a button cannot be found.
    int chosen = -1;
    for (int i = 0; i < 8 && chosen < 0; ++i) {
        if (i == m_alignIndex) continue;
        auto* button = dynamic_cast<CBmpBtn*>(GetDlgItem(static_cast<int>(kAlignIds[static_cast<std::size_t>(i)])));
        if (button ? button->GetCheck() : i == index) chosen = i;
    }
    if (chosen >= 0) m_alignIndex = chosen;
    // The current button stays down when clicked again; the previous one comes up.
    for (int i = 0; i < 8; ++i)
        if (auto* button = dynamic_cast<CBmpBtn*>(GetDlgItem(static_cast<int>(kAlignIds[static_cast<std::size_t>(i)]))))
            button->SetCheck(i == m_alignIndex ? 1 : 0);
    // Needs the new m_alignIndex, since Store derives orientation and alignment from it and not
    // from the buttons.
    Apply();
}

void CTextPage::OnBoldItalicClicked(UINT)
{
    // The id is not needed; the store in Apply reads both buttons.
    Apply();
}

void CTextPage::OnModeClicked()
{
    // Entering symbol mode replaces the style's text with the selected symbol; leaving it takes
    // the text from the edit box again, which keeps its content while hidden.
    Store();
    if (m_style.symbolMode) RecreateListFont();
    ShowModeControls();
    Load();
    Apply();
}

void CTextPage::OnSymbolFontChanged()
{
    // The list font is made from the face in m_style, so the new face must be stored first.
    Store();
    RecreateListFont();
    Apply();
}

void CTextPage::OnSymbolSelected()
{
    if (m_guard || !m_symbolList.GetSafeHwnd()) return;
    const int sel = m_symbolList.GetCurSel();
    // Set before the store, which builds the text from this row.
    if (sel >= 0) m_symbolIndex = sel;
    Store();
    Apply();
}

void CTextPage::OnSizeItem(UINT id)
{
    const int size = SizeOfMenuItem(id);
    if (!size) return;
    // Order matters: the store saves the other controls' edits from being overwritten by Load, and
    // Load puts the new size into the boxes. Without Load, the store inside Apply would bring back
    // the old size. Id 1483 sets both width and height to 80.
    Store();
    m_style.font.width = m_style.font.height = size;
    Load();
    Apply();
}

void CTextPage::OnRecalcClicked()
{
    Store();
    // Only the current tool is told of the new setting; the selected text is not rebuilt.
    GetScene().GetToolManager().UpdateCurrentTool();
}

void CTextPage::OpenSizeMenu()
{
    CMenu menu;
    if (!menu.LoadMenu(kSizeMenuId)) return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup) return;
    POINT cursor{};
    ::GetCursorPos(&cursor);
    // With TPM_RETURNCMD the choice comes back as the return value, 0 when the menu is dismissed,
    // so it is passed on by hand.
    const UINT id = static_cast<UINT>(popup->TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD, cursor.x, cursor.y, this));
    if (id) OnSizeItem(id);
}

BOOL CTextPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(static_cast<DWORD>(wParam));
    const UINT code = HIWORD(static_cast<DWORD>(wParam));
    if (m_loading) return CScenePage::OnCommand(wParam, lParam);
    switch (id) {
    case kFontId:
        if (code == CBN_SELCHANGE) Apply();
        return TRUE;
    case kTextId:
        // Text is applied at each change while typing, whereas the number fields wait until their
        // change has ended.
        if (code == EN_CHANGE) Apply();
        return TRUE;
    case kWidthId:
    case kHeightId:
    case kPitchId:
    case kDistanceId:
        if (code == CCN_ENDCHANGE) Apply();
        return TRUE;
    case kTextModeId:
    case kSymbolModeId:
        if (code == BN_CLICKED) OnModeClicked();
        return TRUE;
    case kSymbolFontId:
        if (code == CBN_SELCHANGE) OnSymbolFontChanged();
        return TRUE;
    case kSymbolListId:
        if (code == LBN_SELCHANGE) OnSymbolSelected();
        return TRUE;
    case kWidthMenuId:
    case kHeightMenuId:
        if (code == BN_CLICKED) OpenSizeMenu();
        return TRUE;
    case kRecalcId:
        if (code == BN_CLICKED) OnRecalcClicked();
        return TRUE;
    default:
        break;
    }
    // Size commands that arrive as ordinary commands are handled like a choice from the popup.
    if (SizeOfMenuItem(id)) {
        OnSizeItem(id);
        return TRUE;
    }
    return CScenePage::OnCommand(wParam, lParam);
}

BOOL CTextPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->code == BBN_CLICK && !m_loading) {
        const UINT id = static_cast<UINT>(header->idFrom);
        const auto align = std::find(kAlignIds.begin(), kAlignIds.end(), id);
        if (align != kAlignIds.end()) {
            // The position in kAlignIds is the alignment index, 0 to 7.
            OnAlignClicked(static_cast<int>(align - kAlignIds.begin()));
            return TRUE;
        }
        if (id == kBoldId || id == kItalicId) {
            OnBoldItalicClicked(id);
            return TRUE;
        }
    }
    return CScenePage::OnNotify(wParam, lParam, result);
}
