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
    if (std::filesystem::is_regular_file(page, error) && OpenWithDesktop(page)) return;
    AfxMessageBox("Cannot open the help file " + page + ".", MB_OK | MB_ICONEXCLAMATION);
}

void CVexaloomApp::OnSoundMixer()
{
    // Volume Control and the sound settings both open the desktop's mixer.
    if (const SoundMixer* mixer = FindSoundMixer()) StartProgramDetached(mixer->program, mixer->arguments);
}

void CVexaloomApp::OnUpdateSoundMixer(CCmdUI* ui) { ui->Enable(FindSoundMixer() != nullptr); }
