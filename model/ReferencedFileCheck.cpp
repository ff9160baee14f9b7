#include "model/ReferencedFileCheck.h"

#include "geometry/StatusReport.h"
#include "media/ImageFile.h"
#include "media/ImagePaths.h"
#include "media/VideoDecoder.h"
#include "media/WaveFileReader.h"
#include "model/GraphObj.h"
#include "model/Scene.h"
#include "paint/FillRender.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>
#include <fstream>

namespace {

bool IsFile(const std::string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

// Where the reader of each kind finds the file the object names: a picture named by an effect or
// a fill is looked for in the image folders when it has moved, a mask picture in the material
// folders, a texture in the folder of its kind; the others are read where they are (an Image
// object and Color Wipe resolved theirs when the project was read).
std::string FileToRead(const ReferencedFile& file)
{
    switch (file.kind) {
    case ReferencedFileKind::FillPicture:
    case ReferencedFileKind::TransitionPicture:
    case ReferencedFileKind::MorphPicture: return ResolveImagePath(file.path);
    case ReferencedFileKind::MaskPicture:
    case ReferencedFileKind::MaterialTexture: return FindTextureFile(file.path, kMaterialFolder);
    case ReferencedFileKind::MaskTexture: return ResolveDataPath(file.path, "\\Mask\\");
    case ReferencedFileKind::BrushShapeTexture: return FindTextureFile(file.path, kBrushTextureFolder);
    case ReferencedFileKind::ToneTexture: return FindTextureFile(file.path, kPatternFolder);
    default: return file.path;
    }
}

bool PictureReads(const std::string& path)
{
    if (ReadsAsWhenLastRead(path)) return true;
    CImageFile picture;
    int left = 0, top = 0, width = 0, height = 0;
    return picture.Open(path) && picture.GetRect(left, top, width, height) && width > 0 && height > 0;
}

bool SoundReads(const std::string& path)
{
    CWaveFileReader reader;
    return reader.Open(path) == CWaveFileReader::kOk;
}

bool MovieReads(const std::string& path)
{
    try {
        const std::unique_ptr<CVideoDecoder> decoder = CreateVideoDecoder(path);
        const bool opened = decoder && decoder->Open(path, 0) != 0;
        if (decoder) decoder->Close();
        return opened;
    } catch (const std::exception&) {
        return false;
    }
}

std::string SoundFileText(const std::string& path, ReferencedFileState state)
{
    return "the sound file " + path + (state == ReferencedFileState::Missing ? " was not found." : " could not be read.");
}

}  // namespace

const char* ReferencedFileKindName(ReferencedFileKind kind)
{
    switch (kind) {
    case ReferencedFileKind::Picture: return "Picture";
    case ReferencedFileKind::Movie: return "Movie";
    case ReferencedFileKind::FillPicture: return "FillPicture";
    case ReferencedFileKind::MaskPicture: return "MaskPicture";
    case ReferencedFileKind::TransitionPicture: return "TransitionPicture";
    case ReferencedFileKind::MorphPicture: return "MorphPicture";
    case ReferencedFileKind::WipeMask: return "WipeMask";
    case ReferencedFileKind::MaskTexture: return "MaskTexture";
    case ReferencedFileKind::MaterialTexture: return "MaterialTexture";
    case ReferencedFileKind::BrushShapeTexture: return "BrushShapeTexture";
    case ReferencedFileKind::ToneTexture: return "ToneTexture";
    case ReferencedFileKind::Sound: return "Sound";
    }
    return "";
}

ReferencedContent ContentOf(ReferencedFileKind kind)
{
    switch (kind) {
    case ReferencedFileKind::Movie: return ReferencedContent::Movie;
    case ReferencedFileKind::Sound: return ReferencedContent::Sound;
    default: return ReferencedContent::Picture;
    }
}

ReferencedFiles ListProjectFiles(const CScene& scene)
{
    ReferencedFiles files;
    const std::string& sound = scene.GetNamedAudioFile();
    if (!sound.empty()) files.push_back({ReferencedFileKind::Sound, sound});
    for (int i = 0; i < scene.GetObjectCount(); ++i) scene.GetObjectAt(i)->ListReferencedFiles(files);
    // A file two objects name is one file to look for and one thing to tell.
    ReferencedFiles once;
    for (ReferencedFile& file : files)
        if (std::find(once.begin(), once.end(), file) == once.end()) once.push_back(std::move(file));
    return once;
}

ReferencedFileState CheckReferencedFile(const ReferencedFile& file)
{
    const std::string path = FileToRead(file);
    if (!IsFile(path)) return ReferencedFileState::Missing;
    bool reads = false;
    switch (ContentOf(file.kind)) {
    case ReferencedContent::Picture: reads = PictureReads(path); break;
    case ReferencedContent::Sound: reads = SoundReads(path); break;
    case ReferencedContent::Movie: reads = MovieReads(path); break;
    }
    return reads ? ReferencedFileState::Present : ReferencedFileState::Unreadable;
}

// Each kind keeps the words its reader has always shown; a file that is not there could not be
// read either, for the readers that do not tell the two apart.
std::string ReferencedFileText(const ReferencedFile& file, ReferencedFileState state)
{
    const std::string& path = file.path;
    switch (file.kind) {
    case ReferencedFileKind::Picture: return path.empty() ? std::string("File not exit!") : path + " could not read!";
    case ReferencedFileKind::Movie: return "Load file " + path + " error!";
    case ReferencedFileKind::FillPicture:
    case ReferencedFileKind::MaskPicture: return CouldNotReadText(path);
    case ReferencedFileKind::TransitionPicture:
    case ReferencedFileKind::MorphPicture: return path + " cound not be load!";
    case ReferencedFileKind::WipeMask:
    case ReferencedFileKind::MaskTexture:
    case ReferencedFileKind::MaterialTexture:
    case ReferencedFileKind::BrushShapeTexture:
    case ReferencedFileKind::ToneTexture:
        return state == ReferencedFileState::Missing ? path + " was not found." : CouldNotReadText(path);
    case ReferencedFileKind::Sound: {
        std::string text = SoundFileText(path, state);
        text[0] = 'T';
        return text;
    }
    }
    return path;
}

// The readers that ask the user to acknowledge a failure do it in a box; a wipe mask or a texture
// that is not there was always passed over without one (the picture is drawn without it), and a
// sound that is not there only means no sound plays: those go to the status bar.
bool IsToldInABox(const ReferencedFile& file, ReferencedFileState state)
{
    switch (file.kind) {
    case ReferencedFileKind::Sound: return false;
    case ReferencedFileKind::WipeMask:
    case ReferencedFileKind::MaskTexture:
    case ReferencedFileKind::MaterialTexture:
    case ReferencedFileKind::BrushShapeTexture:
    case ReferencedFileKind::ToneTexture: return state != ReferencedFileState::Missing;
    default: return true;
    }
}

std::vector<CheckedFile> AccountForReferencedFiles(const CScene& scene, FileCheckMoment moment)
{
    std::vector<CheckedFile> failed;
    for (const ReferencedFile& file : ListProjectFiles(scene)) {
        const ReferencedFileState state = CheckReferencedFile(file);
        if (state == ReferencedFileState::Present) {
            // Read now: what was said about it before no longer stands.
            WithdrawFileError(file.path);
            continue;
        }
        failed.push_back({file, state});
        if (moment == FileCheckMoment::Export && file.kind == ReferencedFileKind::Sound) continue;
        const std::string text = ReferencedFileText(file, state);
        if (IsToldInABox(file, state))
            ReportFileErrorBoxOnce(file.path, text);
        else
            ReportFileErrorOnce(file.path, text);
    }
    return failed;
}

std::string SoundLeftOutText(const std::string& path, ReferencedFileState state, const std::string& product)
{
    return "No sound in the " + product + ": " + SoundFileText(path, state);
}

ReferencedFileState CheckPackageSound(const std::string& path)
{
    std::string ending = path.size() >= 3 ? path.substr(path.size() - 3) : path;
    std::transform(ending.begin(), ending.end(), ending.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ending == "wav") return CheckReferencedFile({ReferencedFileKind::Sound, path});
    if (!IsFile(path)) return ReferencedFileState::Missing;
    std::ifstream in(path, std::ios::binary);
    char chunk[65536];
    while (in.read(chunk, sizeof(chunk))) {
    }
    return in.eof() && !in.bad() ? ReferencedFileState::Present : ReferencedFileState::Unreadable;
}

CExportFileCheck::CExportFileCheck(const CScene& scene) : m_failed(AccountForReferencedFiles(scene, FileCheckMoment::Export)) {}

std::string CExportFileCheck::SoundLeftOut(bool writerRefused, const std::string& soundPath) const
{
    for (const CheckedFile& checked : m_failed)
        if (checked.file.kind == ReferencedFileKind::Sound) return SoundLeftOutText(checked.file.path, checked.state);
    if (!writerRefused || soundPath.empty()) return {};
    return SoundLeftOutText(soundPath, IsFile(soundPath) ? ReferencedFileState::Unreadable : ReferencedFileState::Missing);
}
