#include "platform/FileDialog.h"

#include "platform/ModalScript.h"
#include "platform/QtBridge.h"
#include "platform/WndImpl.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLayout>

#include <filesystem>

CFileDialog::CFileDialog(BOOL openFileDialog, const char* defaultExt, const char* fileName, DWORD flags,
                         const char* filter, CWnd* parent)
    : m_bOpenFileDialog(openFileDialog), m_filter(filter ? filter : ""), m_fileName(fileName ? fileName : ""),
      m_parent(parent)
{
    m_ofn.Flags = flags;
    if (defaultExt) m_ofn.lpstrDefExt = defaultExt;
}

CFileDialog::~CFileDialog() = default;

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
    if (scripted) {
        if (answer.act && m_extraPage) answer.act(m_extraPage);
        result = answer.result == 0 ? (answer.files.empty() ? IDCANCEL : IDOK) : answer.result;
        if (result == IDOK) m_paths = answer.files;
        if (answer.number > 0) m_ofn.nFilterIndex = static_cast<DWORD>(answer.number);
    } else {
        CModalScript::Record(record);
        CModalScript::FailIfHeadless(ModalKind::FileDialog, title);
        QWidget* parent = m_parent && m_parent->Impl() ? m_parent->Impl()->outer.data() : nullptr;
        QFileDialog dialog(parent, ToQ(title));
        dialog.setOption(QFileDialog::DontUseNativeDialog, m_extraPage != nullptr);
        dialog.setAcceptMode(m_bOpenFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        if (m_bOpenFileDialog)
            dialog.setFileMode(m_ofn.Flags & OFN_ALLOWMULTISELECT ? QFileDialog::ExistingFiles
                               : m_ofn.Flags & OFN_FILEMUSTEXIST ? QFileDialog::ExistingFile
                                                                 : QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !(m_ofn.Flags & OFN_OVERWRITEPROMPT));
        QStringList names;
        for (const std::string& f : filters) names << ToQ(f);
        if (!names.isEmpty()) {
            dialog.setNameFilters(names);
            const int index = static_cast<int>(m_ofn.nFilterIndex) - 1;
            if (index >= 0 && index < names.size()) dialog.selectNameFilter(names[index]);
        }
        if (!m_ofn.lpstrDefExt.empty()) dialog.setDefaultSuffix(ToQ(m_ofn.lpstrDefExt));
        if (!m_ofn.lpstrInitialDir.empty()) dialog.setDirectory(ToQ(m_ofn.lpstrInitialDir));
        if (!m_fileName.empty()) dialog.selectFile(ToQ(m_fileName));
        if (m_extraPage && m_extraPage->Impl()) {
            if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
                QWidget* page = m_extraPage->Impl()->outer;
                page->setMinimumSize(page->size());
                grid->addWidget(page, grid->rowCount(), 0, 1, -1);
            }
        }
        if (dialog.exec() == QDialog::Accepted) {
            result = IDOK;
            for (const QString& f : dialog.selectedFiles()) m_paths.push_back(FromQ(f));
            m_ofn.nFilterIndex = static_cast<DWORD>(names.indexOf(dialog.selectedNameFilter()) + 1);
        }
        if (m_extraPage && m_extraPage->Impl() && m_extraPage->Impl()->outer && host && host->Impl())
            m_extraPage->Impl()->outer->setParent(host->Impl()->client); // back home before the page goes
    }
    // A save without an extension gets the default one, as the system dialog does.
    if (!m_bOpenFileDialog && !m_ofn.lpstrDefExt.empty())
        for (std::string& p : m_paths)
            if (std::filesystem::path(p).extension().empty()) p += "." + m_ofn.lpstrDefExt;
    if (scripted) {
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
