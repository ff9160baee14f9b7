// The project file: writing and reading ".anb" projects, opening files by their extension,
// saving and resetting the project.

#include "geometry/FileVersion.h"
#include "geometry/FileMessage.h"
#include "geometry/OutsideFiles.h"
#include "media/MovieFileReading.h"
#include "model/FrameList.h"
#include "model/GraphObj.h"
#include "model/LegacyProjectSet.h"
#include "model/ObjectEntry.h"
#include "model/ObjectReadScope.h"
#include "model/Scene.h"
#include "model/StagedRead.h"
#include "platform/Archive.h"
#include "platform/AtomicFile.h"
#include "platform/Exceptions.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

namespace {

// Sets the project-file flag for the time of one read or write and puts both process-wide
// values back however it ends.
class ProjectFileScope {
public:
    ProjectFileScope() { g_SerializingProject = 1; }
    ~ProjectFileScope()
    {
        g_SerializingProject = 0;
        ResetFileVersion();
    }
    ProjectFileScope(const ProjectFileScope&) = delete;
    ProjectFileScope& operator=(const ProjectFileScope&) = delete;
};

std::string LowerExtension(const std::string& path)
{
    std::string tail = path.size() >= 4 ? path.substr(path.size() - 4) : path;
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail;
}

std::string Format(const char* pattern, const std::string& path)
{
    std::string out = pattern;
    const auto at = out.find("%s");
    if (at != std::string::npos) out.replace(at, 2, path);
    return out;
}

void ReadLegacyProjectSet(CArchive& ar, CLegacyProjectSet& set, int build)
{
    const int size = CLegacyProjectSet::RecordSize(build);
    ar >> set.canvasWidth >> set.canvasHeight >> set.fillColor >> set.quality >> set.antiAlias;
    for (auto& w : set.words20) ar >> w;
    ar >> set.ditherDegree;
    if (size >= 48) ar >> set.outputWidth >> set.outputHeight;
    if (size >= 60) for (auto& w : set.words48) ar >> w;
    if (size >= 64) ar >> set.word60;
    if (size >= 68) ar >> set.word64;
    if (size >= 76) for (auto& w : set.words68) ar >> w;
    if (size >= 80) ar >> set.word76;
}

thread_local int t_stagedReads = 0;

}  // namespace

bool IsReadingStagedProject()
{
    return t_stagedReads > 0;
}

CStagedReadScope::CStagedReadScope()
{
    ++t_stagedReads;
}

void CStagedReadScope::End()
{
    if (m_active) --t_stagedReads;
    m_active = false;
}

int CLegacyProjectSet::RecordSize(int build)
{
    if (build < 3) return 40;
    if (build < 4) return 48;
    if (build < 11) return 60;
    if (build < 23) return 64;
    if (build < 34) return 68;
    if (build < 37) return 76;
    return 80;
}

void WriteFileHeader(CArchive& ar, const VS_FIXEDFILEINFO& v)
{
    ar << v.dwProductVersionMS << v.dwProductVersionLS << v.dwFileDateMS << v.dwFileDateLS << v.dwStrucVersion;
}

void ReadFileHeader(CArchive& ar, VS_FIXEDFILEINFO& v)
{
    v = VS_FIXEDFILEINFO{};
    ar >> v.dwProductVersionMS >> v.dwProductVersionLS >> v.dwFileDateMS >> v.dwFileDateLS >> v.dwStrucVersion;
}

void CScene::SerializeProjectSet(CArchive& ar, CProjectSet& set)
{
    if (ar.IsStoring()) {
        ar << set.canvasWidth << set.canvasHeight << set.fillColor << set.quality << set.antiAlias << set.ditherDegree
           << set.outputWidth << set.outputHeight << set.interlaceGif;
        return;
    }
    const int build = GetFileBuild();
    ar >> set.canvasWidth >> set.canvasHeight >> set.fillColor >> set.quality >> set.antiAlias >> set.ditherDegree;
    if (build >= 41) ar >> set.outputWidth >> set.outputHeight;
    if (build >= 63) ar >> set.interlaceGif;
}

void CScene::Serialize(CArchive& ar)
{
    ProjectFileScope scope;
    if (ar.IsStoring()) {
        VS_FIXEDFILEINFO version;
        GetProgramVersion(version);
        WriteFileHeader(ar, version);
        SerializeProjectSet(ar, m_projectSet);
        ar << m_audioFile;
        const int listCount = m_frameList ? m_frameList->GetCount() : m_frameCount;
        ar << static_cast<std::int32_t>(m_currentFrame) << static_cast<std::int32_t>(m_firstFrame)
           << static_cast<std::int32_t>(m_frameCount);
        ar << static_cast<std::int32_t>(m_objects.size());
        for (const auto& o : m_objects) {
            ar << o->GetTypeName();
            o->Serialize(ar);
        }
        if (m_frameList) {
            m_frameList->Serialize(ar);
        } else {
            CFrameList empty(*this);
            empty.Serialize(ar);
        }
        if (listCount != m_frameCount) m_frameCount = listCount;
        return;
    }

    // Read everything into staging first; the project is replaced only once the file was read
    // whole.
    VS_FIXEDFILEINFO header;
    ReadFileHeader(ar, header);
    g_FileVersion = header;
    const int build = GetFileBuild();

    CProjectSet set = m_projectSet;
    if (build < 39) {
        CLegacyProjectSet legacy;
        ReadLegacyProjectSet(ar, legacy, build);
        set.canvasWidth = legacy.canvasWidth;
        set.canvasHeight = legacy.canvasHeight;
        set.fillColor = legacy.fillColor;
        set.quality = legacy.quality;
        set.antiAlias = legacy.antiAlias;
        set.ditherDegree = legacy.ditherDegree;
    } else {
        SerializeProjectSet(ar, set);
    }
    if (build < 41) {
        set.outputWidth = set.canvasWidth;
        set.outputHeight = set.canvasHeight;
    }
    set.Clamp();

    std::string audio, unfoundAudio;
    if (build >= 13) {
        audio = StoredTextToUtf8(ar.ReadString());
        std::error_code ec;
        if (!std::filesystem::is_regular_file(audio, ec)) std::swap(audio, unfoundAudio);
    }

    std::int32_t current, first, count;
    ar >> current >> first >> count;

    // Declared before the staged objects so that it also covers their destruction when the read
    // fails. The boxes about the files the objects name wait until the whole file is read.
    CObjectReadScope reading;
    CStagedReadScope staging;

    // Every object record begins with its type name, at least its length byte.
    const std::size_t n = ar.ReadInt32Count(1);
    std::vector<std::unique_ptr<CGraphObj>> objects;
    for (std::size_t i = 0; i < n; ++i) objects.push_back(ReadObjectEntry(ar));
    auto frames = std::make_unique<CFrameList>(*this);
    frames->Serialize(ar);
    staging.End();

    // The whole file was read: replace the project.
    DeleteAllObjects();
    m_projectSet = set;
    m_audioFile = audio;
    m_unfoundAudioFile = unfoundAudio;
    m_frameList = std::move(frames);
    m_frameCount = m_frameList->GetCount();
    m_firstFrame = std::clamp<int>(first, 0, m_frameCount - 1);
    m_currentFrame = std::clamp<int>(current, m_firstFrame, m_frameCount - 1);
    (void)count;  // the frame list's own count holds
    for (auto& o : objects) AddObject(std::move(o));
    // A file holds each object's placement as it was when written, which need not be what its
    // keys give at the frame the file makes current (a writer may have keyed other frames last).
    // The keys are the animation: the objects take their values at that frame now, before the
    // first capture (rendering the frames records the present placement as a key there) could
    // write the stale placement over a key.
    UpdateObjectsAtFrame();
    if (m_projectObject) m_projectObject->SetUndrawnFrameRange(m_firstFrame, m_frameCount);
}

std::string ProjectPathForSave(const std::string& path)
{
    const std::filesystem::path p(path);
    std::string ext = p.extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".anb") return path;
    if (!ext.empty()) return path.substr(0, path.size() - p.extension().string().size()) + ".anb";
    return path + ".anb";
}

bool CScene::OpenFile(const std::string& path, const RECT& part)
{
    const std::string ext = LowerExtension(path);
    if (ext != ".anb") {
        // Any other file starts a new project from its pictures. The GIF importer fails
        // silently, the movie importer tells of every failure of these endings itself. A GIF's
        // refusal says why on a second line; a GIF read past damage is shown as far as it
        // could be read, and the user is told what was damaged.
        // A damaged file read as far as it goes is told once the open is done, when the window
        // names the file the box is about rather than the project it replaced.
        const auto tellDamage = [&path](const std::string& why) {
            if (!why.empty()) PostCallToUiThread([text = DamagedFileText(path, why)] { AfxMessageBox(text); });
            return true;
        };
        if (ext == ".gif") {
            std::string why;
            if (ImportGifFile(path, true, &why)) return tellDamage(why);
            AfxMessageBox(FileMessageText("Open File error!", path, why.empty() ? FileReadReason(path) : why));
            return false;
        }
        // A movie is known by its ending or, under any other name, by what it holds.
        if (ChooseMovieDecoder(path) != MovieDecoderKind::None) {
            std::string why;
            return ImportMovieFile(path, false, &why) && tellDamage(why);
        }
        return CheckImageFileToImport(path) && ImportImageFile(path, false, part);
    }
    CFile file;
    if (!file.Open(path, CFile::modeRead)) {
        AfxMessageBox(FileMessageText("Open File error!", path, FileReadReason(path)));
        return false;
    }
    // The background a project file brings is that project's, as a GIF's is: a new project or
    // a picture opened after it starts on the user's own, and the user's is what is kept.
    const std::uint32_t usersFill =
        m_importedFill && m_projectSet.fillColor == m_importedFill->imported ? m_importedFill->before : m_projectSet.fillColor;
    try {
        CArchive ar(&file, CArchive::load, 4096);
        Serialize(ar);
        ar.Close();
    } catch (const CException&) {
        file.Abort();
        AfxMessageBox(FileMessageText(Format("Load File %s Error!", path), path, OutsideFileReadReason(OutsideFileKind::Project, path)));
        return false;
    }
    file.Close();
    m_importedFill.reset();
    if (m_projectSet.fillColor != usersFill) m_importedFill = ImportedFill{usersFill, m_projectSet.fillColor};
    UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
    SetModifiedFlag(FALSE);
    return true;
}

bool CScene::SaveFile(const std::string& path, std::string* savedPath)
{
    const std::string target = ProjectPathForSave(path);
    if (savedPath) *savedPath = target;
    CAtomicFile file;
    try {
        if (!file.Create(target)) throw CFileException(CFileException::CauseFromErrno(errno), errno, target);
        CArchive ar(&file, CArchive::store, 4096);
        Serialize(ar);
        ar.Close();
        file.Commit();
    } catch (const CException&) {
        file.Discard();
        AfxMessageBox(Format("Save File %s Error!", target));
        return false;
    }
    return true;
}

void CScene::ResetProject(int createPainter)
{
    DeleteAllObjects();
    // The sound belongs to the project that named it.
    m_audioFile.clear();
    m_unfoundAudioFile.clear();
    m_firstFrame = 0;
    m_frameCount = 1;
    m_projectSet.outputWidth = m_projectSet.canvasWidth;
    m_projectSet.outputHeight = m_projectSet.canvasHeight;
    if (m_frameList) m_frameList->Reset(createPainter);
    UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
}
