#include "platform/FileDialog.h"

#include "platform/ModalScript.h"
#include "platform/NameOnlyIcons.h"
#include "platform/QtBridge.h"
#include "platform/ThumbnailIcons.h"
#include "platform/WndImpl.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QListView>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QShowEvent>
#include <QStyle>
#include <QTreeView>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>

CFileDialog::CFileDialog(BOOL openFileDialog, const char* defaultExt, const char* fileName, DWORD flags,
                         const char* filter, CWnd* parent)
    : m_bOpenFileDialog(openFileDialog), m_filter(filter ? filter : ""), m_fileName(fileName ? fileName : ""),
      m_parent(parent)
{
    m_ofn.Flags = flags;
    if (defaultExt) m_ofn.lpstrDefExt = defaultExt;
}

CFileDialog::~CFileDialog() = default;

namespace {

std::string Lower(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// "*.GIF", ".GIF" and "GIF" are all the extension "GIF"; anything with wildcards, blanks or
// filter syntax in it is no extension at all.
std::string PlainExtension(std::string ext)
{
    while (!ext.empty() && (ext.front() == '*' || ext.front() == '.')) ext.erase(ext.begin());
    if (ext.find_first_of("*?|;()[] \t./\\") != std::string::npos) return {};
    return ext;
}

// The extension after the last dot of the file name, without the dot; empty for none.
std::string ExtensionOf(const std::string& path)
{
    const std::string name = std::filesystem::path(path).filename().string();
    const auto dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot + 1);
}

// The Qt dialog; for a save: before it closes, the name the program will use is the one whose
// replacement the user confirms.
class FileDialogWidget : public QFileDialog {
public:
    FileDialogWidget(CWnd* owner, const QString& title, std::function<std::string(const std::string&)> complete,
                     bool confirmOverwrite)
        : QFileDialog(AfxOwnerWindow(owner), title), m_owner(owner), m_complete(std::move(complete)), m_confirm(confirmOverwrite)
    {
        // Qt would ask about the name as typed, not the one written.
        setOption(QFileDialog::DontConfirmOverwrite, true);
        // Each folder's rows come in after the dialog shows: the columns are fitted to them then.
        // A folder typed into the name field is listed before its types and dates are known:
        // those come in later, row by row, and are fitted to as they come.
        if (auto* model = findChild<QFileSystemModel*>()) {
            connect(model, &QFileSystemModel::directoryLoaded, this, [this] { FitColumns(); }, Qt::QueuedConnection);
            connect(model, &QAbstractItemModel::dataChanged, this, [this] { FitColumns(); }, Qt::QueuedConnection);
        }
    }

    void accept() override
    {
        const QStringList files = selectedFiles();
        if (m_confirm && files.size() == 1 && !QFileInfo(files.front()).isDir()) {
            const QString path = ToQ(m_complete(FromQ(files.front())));
            if (QFileInfo::exists(path) &&
                QMessageBox::warning(this, windowTitle(),
                                     tr("%1 already exists.\nDo you want to replace it?").arg(path),
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
                return;
        }
        const bool folder = files.size() == 1 && QFileInfo(files.front()).isDir();
        QFileDialog::accept();
        // A folder typed into the name field and entered is opened, and the field empties. Left
        // there, the typed path would be completed again whenever a folder on its way is listed
        // (the completer keeps the path it was last given, whatever the field shows), and the list
        // of completions that pops up unasked would take the Escape meant for the dialog.
        if (folder && isVisible())
            if (auto* name = findChild<QLineEdit*>("fileNameEdit")) {
                name->clear();
                if (QCompleter* completer = name->completer()) {
                    completer->setCompletionPrefix(QString());
                    if (completer->popup()) completer->popup()->hide();
                }
            }
    }

protected:
    void showEvent(QShowEvent* e) override
    {
        QFileDialog::showEvent(e);
        // Over the owner's window, as the program's own dialogs open. Qt would centre it on the
        // widget it was given, wherever that lies: a window hidden or never shown has its place
        // at the screen's corner.
        if (!e->spontaneous()) move(AfxCentredOnScreen(AfxOwnerFrame(m_owner), frameGeometry().size()));
        FitColumns();
    }

private:
    // The detail view's Size, Type and Date Modified columns show their texts whole: Qt's own
    // widths cut a size such as "1023.9 KiB" to "15....KiB", a type to "pla...ent" and a date to
    // "18 Dec...:02:04". The name column takes what is left, down to a width that still reads,
    // so that the rows fit without scrolling sideways.
    void FitColumns()
    {
        auto* tree = findChild<QTreeView*>(QStringLiteral("treeView"));
        if (!tree) return;
        QHeaderView* header = tree->header();
        if (header->count() < 2) return;
        const int margin = 2 * tree->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, tree) + 16;
        const int sizeWidth = tree->fontMetrics().horizontalAdvance(QStringLiteral("1023.9 KiB")) + margin;
        if (header->sectionSize(1) < sizeWidth) header->resizeSection(1, sizeWidth);
        for (int column = 2; column < header->count(); ++column) {
            if (header->isSectionHidden(column)) continue;
            const int wanted = std::max(static_cast<QAbstractItemView*>(tree)->sizeHintForColumn(column), header->sectionSizeHint(column));
            if (header->sectionSize(column) < wanted) header->resizeSection(column, wanted);
        }
        int others = 0;
        for (int column = 1; column < header->count(); ++column)
            if (!header->isSectionHidden(column)) others += header->sectionSize(column);
        const int readable = tree->fontMetrics().horizontalAdvance(QString(16, QLatin1Char('x')));
        header->resizeSection(0, std::max(readable, tree->viewport()->width() - others));
    }

    CWnd* m_owner;
    std::function<std::string(const std::string&)> m_complete;
    bool m_confirm;
};

struct Shown {
    std::string folder;
    std::vector<std::string> paths;
};

Shown& LastShown()
{
    static Shown shown;
    return shown;
}

}  // namespace

const std::string& CFileDialog::LastFolder() { return LastShown().folder; }
const std::vector<std::string>& CFileDialog::LastPaths() { return LastShown().paths; }

std::vector<std::vector<std::string>> CFileDialog::FilterPatterns(const std::string& filter)
{
    std::vector<std::vector<std::string>> out;
    for (const std::string& entry : SplitFilter(filter)) {
        // SplitFilter's form: the patterns stand blank-separated in the last parenthesis.
        const auto open = entry.find_last_of('(');
        std::vector<std::string> patterns;
        std::string word;
        for (char c : entry.substr(open + 1, entry.size() - open - 2) + " ") {
            if (c != ' ') word += c;
            else if (!word.empty()) patterns.push_back(std::move(word)), word.clear();
        }
        out.push_back(std::move(patterns));
    }
    return out;
}

std::string CFileDialog::CompleteSavePath(const std::string& typed, const std::string& defaultExt,
                                          const std::string& filter, int filterIndex)
{
    if (typed.empty() || typed.back() == '/') return typed;
    const std::vector<std::vector<std::string>> filters = FilterPatterns(filter);
    const std::string typedExt = Lower(ExtensionOf(typed));
    if (!typedExt.empty())
        for (const auto& patterns : filters)
            for (const std::string& pattern : patterns)
                if (Lower(PlainExtension(pattern)) == typedExt) return typed;
    // The default extension, when the selected filter names it (or takes every name); else the
    // selected filter's first concrete extension.
    const std::string plainDefault = PlainExtension(defaultExt);
    // Without any default extension a name that has one is kept, as the system's dialog keeps
    // it; the caller decides what to make of it.
    if (defaultExt.empty() && !typedExt.empty()) return typed;
    std::string first;
    bool takesAll = filters.empty(), namesDefault = false;
    if (filterIndex >= 1 && filterIndex <= static_cast<int>(filters.size())) {
        for (const std::string& pattern : filters[static_cast<std::size_t>(filterIndex - 1)]) {
            const std::string plain = PlainExtension(pattern);
            if (plain.empty()) takesAll = true;
            else if (first.empty()) first = plain;
            if (!plain.empty() && Lower(plain) == Lower(plainDefault)) namesDefault = true;
        }
    }
    // A filter such as "All Files (*.*)" keeps whatever the user typed with an extension.
    if (takesAll && first.empty() && !typedExt.empty()) return typed;
    const std::string ext = !plainDefault.empty() && (namesDefault || first.empty()) ? plainDefault : first;
    return ext.empty() ? typed : typed + "." + ext;
}

std::vector<std::string> CFileDialog::SplitFilter(const std::string& filter)
{
    std::vector<std::string> parts;
    std::string part;
    for (char c : filter) {
        if (c == '|') {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) parts.push_back(part);
    std::vector<std::string> out;
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty()) break;
        std::string patterns = parts[i + 1];
        // Filters written for the Windows dialog may pad a pattern list with a tab.
        for (char& c : patterns)
            if (c == ';' || c == '\t') c = ' ';
        while (!patterns.empty() && patterns.back() == ' ') patterns.pop_back();
        // The description often shows the patterns already; Qt reads the last parenthesis.
        out.push_back(parts[i] + " (" + patterns + ")");
    }
    return out;
}

INT_PTR CFileDialog::DoModal()
{
    EnsureQtApplication();
    const std::vector<std::string> filters = SplitFilter(m_filter);
    std::string title = m_ofn.lpstrTitle.empty() ? (m_bOpenFileDialog ? "Open" : "Save As") : m_ofn.lpstrTitle;
    ModalRecord record{ModalKind::FileDialog, title, m_filter, m_ofn.Flags, 0};
    m_paths.clear();
    auto complete = [this](const std::string& typed) {
        return CompleteSavePath(typed, m_ofn.lpstrDefExt, m_filter, static_cast<int>(m_ofn.nFilterIndex));
    };

    // The extra page lives in a host that the Qt dialog takes into its layout.
    std::unique_ptr<CWnd> host;
    if (m_extraPage && m_extraTemplate) {
        host = std::make_unique<CWnd>();
        host->CreateEx(0, "AfxWnd", "", WS_POPUP, 0, 0, 10, 10, nullptr, 0);
        m_extraPage->Create(m_extraTemplate, host.get());
        m_extraPage->ShowWindow(SW_SHOW);
    }

    ModalAnswer answer;
    INT_PTR result = IDCANCEL;
    const bool scripted = CModalScript::Take(ModalKind::FileDialog, &answer);
    // A test that answers the dialog itself has it shown for real.
    const bool shownForTest = scripted && answer.result == kModalShownAnswer;
    if (scripted && !shownForTest) {
        if (answer.act && m_extraPage) answer.act(m_extraPage);
        result = answer.result == 0 ? (answer.files.empty() ? IDCANCEL : IDOK) : answer.result;
        if (result == IDOK) m_paths = answer.files;
        if (answer.number > 0) m_ofn.nFilterIndex = static_cast<DWORD>(answer.number);
    } else {
        CModalScript::Record(record);
        if (!shownForTest) CModalScript::FailIfHeadless(ModalKind::FileDialog, title);
        // Both outlive the dialog that shows their icons.
        NameOnlyIcons nameIcons;
        ThumbnailIcons thumbnails(m_thumbnailReader);
        // A save names its file by the rules above, which only our own dialog can follow.
        FileDialogWidget dialog(m_parent, ToQ(title), complete, !m_bOpenFileDialog && (m_ofn.Flags & OFN_OVERWRITEPROMPT));
        // Set before any folder is listed: no row is ever typed by reading its file.
        dialog.setIconProvider(m_thumbnails ? static_cast<QAbstractFileIconProvider*>(&thumbnails) : &nameIcons);
        dialog.setOption(QFileDialog::DontUseNativeDialog, m_extraPage != nullptr || !m_bOpenFileDialog);
        dialog.setAcceptMode(m_bOpenFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        if (m_bOpenFileDialog)
            dialog.setFileMode(m_ofn.Flags & OFN_ALLOWMULTISELECT ? QFileDialog::ExistingFiles
                               : m_ofn.Flags & OFN_FILEMUSTEXIST ? QFileDialog::ExistingFile
                                                                 : QFileDialog::AnyFile);
        QStringList names;
        for (const std::string& f : filters) names << ToQ(f);
        if (!names.isEmpty()) {
            dialog.setNameFilters(names);
            const int index = static_cast<int>(m_ofn.nFilterIndex) - 1;
            if (index >= 0 && index < names.size()) dialog.selectNameFilter(names[index]);
            // The name is completed by the filter chosen at the moment the user accepts.
            QObject::connect(&dialog, &QFileDialog::filterSelected, [this, &names](const QString& chosen) {
                m_ofn.nFilterIndex = static_cast<DWORD>(names.indexOf(chosen) + 1);
            });
        }
        if (!m_ofn.lpstrInitialDir.empty()) dialog.setDirectory(ToQ(m_ofn.lpstrInitialDir));
        if (!m_fileName.empty()) dialog.selectFile(ToQ(m_fileName));
        if (m_extraPage && m_extraPage->Impl()) {
            if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
                QWidget* page = m_extraPage->Impl()->outer;
                page->setMinimumSize(page->size());
                grid->addWidget(page, grid->rowCount(), 0, 1, -1);
            }
        }
        if (m_thumbnails) {
            if (auto* list = dialog.findChild<QListView*>("listView")) {
                list->setViewMode(QListView::IconMode);
                list->setIconSize(QSize(ThumbnailIcons::kSide, ThumbnailIcons::kSide));
                list->setGridSize(QSize(ThumbnailIcons::kSide + 32, ThumbnailIcons::kSide + 24));
                list->setWordWrap(true);
            }
        }
        m_current.clear();
        QObject::connect(&dialog, &QFileDialog::currentChanged, [this](const QString& path) {
            m_current = FromQ(path);
            OnFileNameChange();
        });
        if (dialog.exec() == QDialog::Accepted) {
            result = IDOK;
            for (const QString& f : dialog.selectedFiles()) m_paths.push_back(FromQ(f));
            m_ofn.nFilterIndex = static_cast<DWORD>(names.indexOf(dialog.selectedNameFilter()) + 1);
        }
        if (m_extraPage && m_extraPage->Impl() && m_extraPage->Impl()->outer && host && host->Impl())
            m_extraPage->Impl()->outer->setParent(host->Impl()->client); // back home before the page goes
    }
    if (!m_bOpenFileDialog)
        for (std::string& p : m_paths) p = complete(p);
    LastShown() = {m_ofn.lpstrInitialDir, m_paths};
    if (scripted && !shownForTest) {
        record.result = static_cast<int>(result);
        CModalScript::Record(record);
    }
    if (m_extraPage && m_extraPage->m_hWnd && result == IDOK) m_extraPage->UpdateData(TRUE);
    if (m_extraPage && m_extraPage->m_hWnd) m_extraPage->DestroyWindow();
    return result;
}

std::string CFileDialog::GetFileName() const { return std::filesystem::path(GetPathName()).filename().string(); }

std::string CFileDialog::GetFileExt() const
{
    const std::string ext = std::filesystem::path(GetPathName()).extension().string();
    return ext.empty() ? ext : ext.substr(1);
}

std::string CFileDialog::GetFileTitle() const { return std::filesystem::path(GetPathName()).stem().string(); }

std::string CFileDialog::GetFolderPath() const { return std::filesystem::path(GetPathName()).parent_path().string(); }
