#pragma once

// The folder picker, the font, colour and print dialogs. Each is answered by the test script
// when one is queued (platform/ModalScript.h).

#include "platform/DC.h"
#include "platform/Wnd.h"

#include <memory>
#include <string>

// Asks for a folder; empty when cancelled.
std::string BrowseForFolder(CWnd* parent, const std::string& title, const std::string& initialFolder = {});

constexpr DWORD CF_SCREENFONTS = 0x00000001;
constexpr DWORD CF_EFFECTS = 0x00000100;

class CFontDialog {
public:
    explicit CFontDialog(const LOGFONT* initial = nullptr, DWORD flags = 0, CDC* printer = nullptr, CWnd* parent = nullptr);
    INT_PTR DoModal();
    void GetCurrentFont(LOGFONT* logFont) const { if (logFont) *logFont = m_lf; }
    std::string GetFaceName() const { return m_lf.lfFaceName; }
    int GetSize() const; // tenths of a point
    BOOL IsBold() const { return m_lf.lfWeight >= FW_BOLD; }
    BOOL IsItalic() const { return m_lf.lfItalic != 0; }
    LOGFONT m_lf;
    COLORREF m_color = 0;

private:
    CWnd* m_parent;
};

class CColorDialog {
public:
    explicit CColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd* parent = nullptr);
    INT_PTR DoModal();
    COLORREF GetColor() const { return m_color; }

private:
    COLORREF m_color;
    CWnd* m_parent;
};

struct CPrintDialogImpl;

// The print dialog; after IDOK, CreatePrinterDC gives a DC that draws on the printer's pages.
class CPrintDialog {
public:
    explicit CPrintDialog(BOOL printSetupOnly, DWORD flags = 0, CWnd* parent = nullptr);
    ~CPrintDialog();
    INT_PTR DoModal();
    // A DC on the chosen printer (a PDF file when the script names one); owned by the caller.
    CDC* CreatePrinterDC();
    // Starts and ends documents and pages on a printer DC.
    static int StartDoc(CDC* dc, const std::string& name);
    static int StartPage(CDC* dc);
    static int EndPage(CDC* dc);
    static int EndDoc(CDC* dc);
    // The default printer without asking (print preview); always TRUE here.
    BOOL GetDefaults();
    // The printable part of the page in printer pixels, and the printer's dots per inch.
    CSize GetPageSizePixels() const;
    int GetResolution() const;
    int GetCopies() const;
    std::string GetDeviceName() const;

private:
    std::unique_ptr<CPrintDialogImpl> m_impl;
    CWnd* m_parent;
    BOOL m_setupOnly;
};
