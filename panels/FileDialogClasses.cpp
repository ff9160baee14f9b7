/*
 * Maps class names to functions that build the matching file dialog, in a table made on the first
 * call and shared afterwards.
 */
#include "panels/FileDialogClasses.h"

#include "gif/GifSaveFileDlg.h"
#include "gif/ImageFileDlg.h"
#include "gif/MovieSaveFileDlg.h"
#include "panels/FrameSaveFileDlg.h"
#include "panels/SwfSaveFileDlg.h"

namespace {

// Each instantiation has the same signature, so its address fits the table. The dialog starts
// without a default extension or file name, and the caller owns it.
template <class Dialog>
std::unique_ptr<CFileDialog> Make(BOOL open, const char* filter, CWnd* parent)
{
    return std::make_unique<Dialog>(open, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter, parent);
}

} // namespace

const std::vector<FileDialogClass>& FileDialogClasses()
{
    static const std::vector<FileDialogClass> classes = {
        {"CFileDialog", &Make<CFileDialog>},
        {"CImageFileDlg", &Make<CImageFileDlg>},
        {"CGifSaveFileDlg", &Make<CGifSaveFileDlg>},
        {"CMovieSaveFileDlg", &Make<CMovieSaveFileDlg>},
        {"CFLCSaveFileDlg", &Make<CFLCSaveFileDlg>},
        {"CFrameSaveFileDlg", &Make<CFrameSaveFileDlg>},
        {"CSwfSaveFileDlg", &Make<CSwfSaveFileDlg>},
    };
    return classes;
}
