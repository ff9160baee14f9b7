/*
 * Shows the folder, font, colour and print dialogs through Qt, and prints. Each dialog first asks
 * CModalScript for a prepared answer; with one it applies and records that answer without showing
 * anything (the folder dialog can be told to show itself), otherwise it records the call, calls
 * FailIfHeadless and shows the Qt dialog. Printing runs CreatePrinterDC, StartDoc, then StartPage
 * and EndPage for each page, then EndDoc. The DC paints on a page image, which EndPage copies to
 * the printer; a table keyed by the DC carries the state between these calls.
 */
#include "platform/CommonDialogs.h"

#include "platform/GdiImpl.h"
#include "platform/ModalScript.h"
#include "platform/NameOnlyIcons.h"
#include "platform/QtBridge.h"
#include "platform/WndImpl.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>

#include <cmath>
#include <cstring>
#include <map>

namespace {

// Null when there is no parent or its window has no widget; the Qt dialog then has no parent.
QWidget* ParentWidget(CWnd* parent) { return parent && parent->Impl() ? parent->Impl()->outer.data() : nullptr; }

} // namespace

// An empty string means cancelled, in a scripted answer as well as in the dialog.
std::string BrowseForFolder(CWnd* parent, const std::string& title, const std::string& initialFolder)
{
    EnsureQtApplication();
    ModalAnswer answer;
    ModalRecord record{ModalKind::FolderDialog, title, initialFolder, 0, 0};
    const bool scripted = CModalScript::Take(ModalKind::FolderDialog, &answer);
    // A test that answers the dialog itself has it shown for real.
    const bool shownForTest = scripted && answer.result == kModalShownAnswer;
    if (scripted && !shownForTest) {
        const std::string folder = answer.files.empty() ? std::string() : answer.files.front();
        record.result = folder.empty() ? IDCANCEL : IDOK;
        CModalScript::Record(record);
        return folder;
    }
    CModalScript::Record(record);
    if (!shownForTest) CModalScript::FailIfHeadless(ModalKind::FolderDialog, title);
    // The picker looks at every entry of the folder it lists, files too: typed by their names, as in
    // every file dialog.
    NameOnlyIcons names;
    // Declared after the icon provider and so destroyed before it, as the dialog does not own the
    // provider.
    QFileDialog dialog(ParentWidget(parent), ToQ(title));
    dialog.setIconProvider(&names);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setDirectory(ToQ(initialFolder));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return FromQ(dialog.selectedFiles().front());
}

// ---- font ----------------------------------------------------------------------------------------

CFontDialog::CFontDialog(const LOGFONT* initial, DWORD, CDC*, CWnd* parent) : m_parent(parent)
{
    if (initial) m_lf = *initial;
    else {
        m_lf.lfHeight = -13;
        std::strncpy(m_lf.lfFaceName, "DejaVu Sans", sizeof(m_lf.lfFaceName) - 1);
    }
}

// In tenths of a point at 96 pixels an inch: a height of -13 gives 97.5, rounded to 98.
int CFontDialog::GetSize() const { return static_cast<int>(std::lround(std::abs(m_lf.lfHeight) * 720.0 / 96.0)); }

INT_PTR CFontDialog::DoModal()
{
    EnsureQtApplication();
    ModalAnswer answer;
    ModalRecord record{ModalKind::FontDialog, m_lf.lfFaceName, "", 0, 0};
    if (CModalScript::Take(ModalKind::FontDialog, &answer)) {
        // A script that names no result means OK; empty text and zero numbers leave the font as it
        // was.
        const int result = answer.result ? answer.result : IDOK;
        if (result == IDOK) {
            if (!answer.text.empty()) {
                // Clearing the field first and copying one byte less than it holds keeps a zero at
                // the end.
                std::memset(m_lf.lfFaceName, 0, sizeof(m_lf.lfFaceName));
                std::strncpy(m_lf.lfFaceName, answer.text.c_str(), sizeof(m_lf.lfFaceName) - 1);
            }
            // LOGFONT takes a negative height as that of the characters, so the sign of the
            // script's number does not matter.
            if (answer.number != 0) m_lf.lfHeight = -std::abs(answer.number);
            if (answer.weight != 0) m_lf.lfWeight = answer.weight;
        }
        record.result = result;
        CModalScript::Record(record);
        return result;
    }
    CModalScript::Record(record);
    CModalScript::FailIfHeadless(ModalKind::FontDialog, m_lf.lfFaceName);
    GdiFont current;
    current.lf = m_lf;
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, current.ToQ(), ParentWidget(m_parent));
    if (!ok) return IDCANCEL;
    std::memset(m_lf.lfFaceName, 0, sizeof(m_lf.lfFaceName));
    std::strncpy(m_lf.lfFaceName, chosen.family().toUtf8().constData(), sizeof(m_lf.lfFaceName) - 1);
    // Qt reports -1 pixels for a font set in points; 10 points become 13 pixels at 96 an inch.
    const int px = chosen.pixelSize() > 0 ? chosen.pixelSize() : static_cast<int>(std::lround(chosen.pointSizeF() * 96 / 72));
    m_lf.lfHeight = -px;
    // Qt's weights are those of LOGFONT (100 to 900).
    m_lf.lfWeight = static_cast<LONG>(chosen.weight());
    m_lf.lfItalic = chosen.italic() ? 1 : 0;
    m_lf.lfUnderline = chosen.underline() ? 1 : 0;
    return IDOK;
}

// ---- colour --------------------------------------------------------------------------------------

CColorDialog::CColorDialog(COLORREF initial, DWORD, CWnd* parent) : m_color(initial), m_parent(parent) {}

INT_PTR CColorDialog::DoModal()
{
    EnsureQtApplication();
    ModalAnswer answer;
    ModalRecord record{ModalKind::ColorDialog, "", "", 0, 0};
    if (CModalScript::Take(ModalKind::ColorDialog, &answer)) {
        const int result = answer.result ? answer.result : IDOK;
        // 0 counts here, unlike in the font dialog: it is black.
        if (result == IDOK) m_color = static_cast<COLORREF>(answer.number);
        record.result = result;
        CModalScript::Record(record);
        return result;
    }
    CModalScript::Record(record);
    CModalScript::FailIfHeadless(ModalKind::ColorDialog, "colour");
    const QColor chosen = QColorDialog::getColor(ColorToQ(m_color), ParentWidget(m_parent));
    // Qt gives an invalid colour when the user cancels; m_color then stays.
    if (!chosen.isValid()) return IDCANCEL;
    m_color = ColorFromQ(chosen);
    return IDOK;
}

// ---- print ---------------------------------------------------------------------------------------

struct CPrintDialogImpl {
    // Pages are painted on an image before they go to the printer: 300 dots per inch keeps an
    // A4 page near 35 MB, where a PDF printer's 1200 would take half a gigabyte.
    CPrintDialogImpl() { printer.setResolution(300); }
    // Members are made in order of declaration, so this one must stay before the printer.
    bool appReady = (EnsureQtApplication(), true); // a printer needs the application first
    QPrinter printer{QPrinter::HighResolution};
};

// A DC that draws on a printer's pages: the page is painted on an image at the printer's
// resolution and handed to the printer when the page ends.
struct PrinterDCState {
    // Belongs to the CPrintDialog, which must outlive the printing.
    QPrinter* printer = nullptr;
    // Open on the printer from StartDoc to EndDoc; the DC draws on the page image separately.
    QPainter painter;
    QImage page;
    bool started = false;
    int pagesEnded = 0;
};

namespace {

// Keyed by the DC's address; an entry lives from CreatePrinterDC to EndDoc.
std::map<CDC*, std::unique_ptr<PrinterDCState>>& PrinterStates()
{
    static std::map<CDC*, std::unique_ptr<PrinterDCState>> states;
    return states;
}

void NewPageImage(CDC* dc, PrinterDCState& s)
{
    const QRect r = s.printer->pageLayout().paintRectPixels(s.printer->resolution());
    s.page = QImage(std::max(1, r.width()), std::max(1, r.height()), QImage::Format_RGB32);
    s.page.fill(Qt::white);
    // The DC is given the address of this image, which holds because the state sits on the heap
    // and only its unique_ptr moves into the table.
    dc->Impl()->SetSurface(&s.page);
}

} // namespace

CPrintDialog::CPrintDialog(BOOL printSetupOnly, DWORD, CWnd* parent)
    : m_impl(std::make_unique<CPrintDialogImpl>()), m_parent(parent), m_setupOnly(printSetupOnly)
{
}

CPrintDialog::~CPrintDialog() = default;

INT_PTR CPrintDialog::DoModal()
{
    EnsureQtApplication();
    ModalAnswer answer;
    ModalRecord record{ModalKind::PrintDialog, m_setupOnly ? "Print Setup" : "Print", "", 0, 0};
    if (CModalScript::Take(ModalKind::PrintDialog, &answer)) {
        const int result = answer.result ? answer.result : IDOK;
        // A script prints to a PDF file it names (or to nothing).
        if (!answer.files.empty()) {
            m_impl->printer.setOutputFormat(QPrinter::PdfFormat);
            m_impl->printer.setOutputFileName(ToQ(answer.files.front()));
        }
        record.result = result;
        CModalScript::Record(record);
        return result;
    }
    CModalScript::Record(record);
    CModalScript::FailIfHeadless(ModalKind::PrintDialog, record.text);
    QPrintDialog dialog(&m_impl->printer, ParentWidget(m_parent));
    return dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

// The caller owns the DC returned. It gets a page image at once, so there is a surface before
// StartPage is called.
CDC* CPrintDialog::CreatePrinterDC()
{
    auto* dc = new CDC;
    auto state = std::make_unique<PrinterDCState>();
    state->printer = &m_impl->printer;
    dc->Impl()->printing = true;
    dc->Impl()->device = nullptr;
    dc->Impl()->printerDpiX = dc->Impl()->printerDpiY = m_impl->printer.resolution();
    NewPageImage(dc, *state);
    PrinterStates()[dc] = std::move(state);
    return dc;
}

int CPrintDialog::StartDoc(CDC* dc, const std::string& name)
{
    auto it = PrinterStates().find(dc);
    if (it == PrinterStates().end()) return -1;
    // Beginning the painter starts the print job, so the name is set before.
    it->second->printer->setDocName(ToQ(name));
    if (!it->second->painter.begin(it->second->printer)) return -1;
    it->second->started = true;
    return 1;
}

// For two pages newPage runs once: pagesEnded is 0 at the first start and 1 at the second.
int CPrintDialog::StartPage(CDC* dc)
{
    auto it = PrinterStates().find(dc);
    if (it == PrinterStates().end()) return -1;
    // The printer starts on its first page; every later one is asked for when it starts, so
    // that no blank page follows the last.
    if (it->second->started && it->second->pagesEnded > 0) it->second->printer->newPage();
    NewPageImage(dc, *it->second);
    return 1;
}

int CPrintDialog::EndPage(CDC* dc)
{
    auto it = PrinterStates().find(dc);
    if (it == PrinterStates().end() || !it->second->started) return -1;
    // The DC's drawing must be finished before the image is copied to the printer.
    dc->Impl()->EndPainter();
    it->second->painter.drawImage(0, 0, it->second->page);
    ++it->second->pagesEnded;
    return 1;
}

// The DC itself stays with the caller; a second call finds no entry and returns -1.
int CPrintDialog::EndDoc(CDC* dc)
{
    auto it = PrinterStates().find(dc);
    if (it == PrinterStates().end()) return -1;
    dc->Impl()->EndPainter();
    if (it->second->started) it->second->painter.end();
    // The entry owns the page image, so the DC lets go of it before the erase destroys it.
    dc->Impl()->SetSurface(nullptr);
    PrinterStates().erase(it);
    return 1;
}

BOOL CPrintDialog::GetDefaults()
{
    // The default printer as it is set up, with no dialog; pages go to a PDF when there is none.
    if (m_impl->printer.outputFormat() != QPrinter::PdfFormat && !m_impl->printer.isValid())
        m_impl->printer.setOutputFormat(QPrinter::PdfFormat);
    return TRUE;
}

CSize CPrintDialog::GetPageSizePixels() const
{
    // The same area that NewPageImage uses, so a layout made from it fits the page image.
    const QRect r = m_impl->printer.pageLayout().paintRectPixels(m_impl->printer.resolution());
    return CSize(std::max(1, r.width()), std::max(1, r.height()));
}

int CPrintDialog::GetResolution() const { return m_impl->printer.resolution(); }

int CPrintDialog::GetCopies() const { return m_impl->printer.copyCount(); }
std::string CPrintDialog::GetDeviceName() const { return FromQ(m_impl->printer.printerName()); }
