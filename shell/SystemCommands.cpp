// The commands that hand over to the desktop: the help page and the sound mixer.

#include "platform/CmdUI.h"
#include "platform/Folders.h"
#include "platform/MessageBox.h"
#include "platform/Shell.h"
#include "platform/StartProgram.h"
#include "shell/PrintPreviewView.h"
#include "shell/SkarvelView.h"
#include "shell/VexaloomApp.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

struct SoundMixer {
    const char* program;
    std::vector<std::string> arguments;
};

// The desktops' sound mixers, in the order they are tried.
const std::vector<SoundMixer>& SoundMixers()
{
    static const std::vector<SoundMixer> mixers{
        {"pavucontrol", {}},
        {"pavucontrol-qt", {}},
        {"gnome-control-center", {"sound"}},
    };
    return mixers;
}

const SoundMixer* FindSoundMixer()
{
    for (const SoundMixer& mixer : SoundMixers())
        if (!FindProgramOnPath(mixer.program).empty()) return &mixer;
    return nullptr;
}

} // namespace

namespace {

std::string GetHelpFilePath() { return GetModuleFolder() + "/Help/index.html"; }

} // namespace

void CVexaloomApp::OnFilePrintPreview()
{
    if (m_pEditorView) ShowPrintPreview(m_pEditorView);
}

void CVexaloomApp::OnHelpFile()
{
    const std::string page = GetHelpFilePath();
    std::error_code error;
    if (!std::filesystem::is_regular_file(page, error)) {
        AfxMessageBox("Cannot open the help file " + page + ".", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Where no browser is set up the desktop's opener says so only once it has tried: the user
    // is then told where the page is, to open it some other way.
    const auto noBrowser = [page] {
        AfxMessageBox("No program could show the help file. It is " + page + ".", MB_OK | MB_ICONEXCLAMATION);
    };
    if (!OpenWithDesktop(page, noBrowser)) noBrowser();
}

void CVexaloomApp::OnSoundMixer()
{
    // Volume Control and the sound settings both open the desktop's mixer.
    if (const SoundMixer* mixer = FindSoundMixer()) StartProgramDetached(mixer->program, mixer->arguments);
}

void CVexaloomApp::OnUpdateSoundMixer(CCmdUI* ui) { ui->Enable(FindSoundMixer() != nullptr); }
