/*
 * Keeps a preset's emitters and carries their settings between memory and files. Attach points the
 * preset at an effect's system and, the first time, reads the saved settings; the destructor
 * writes them back while a system is still attached. Both directions go through Serialize, which
 * also covers the three words of the attached system, so the system must outlive the preset or be
 * detached first.
 */
#include "fx3d/ParticlePreset.h"

#include "geometry/GLRenderer.h"
#include "platform/Archive.h"
#include "platform/AtomicFile.h"
#include "platform/Exceptions.h"
#include "platform/File.h"
#include "platform/Folders.h"

#include <filesystem>

std::string GetUserTextureFolder()
{
    return GetUserFolder() + "/Texture";
}

std::string GetModuleTextureFolder()
{
    return GetModuleFolder() + "/Texture";
}

std::string FindTextureFile(const std::string& fileName)
{
    const std::string user = GetUserTextureFolder() + "/" + fileName;
    std::error_code ec;
    // With the error code a failed check counts as not found instead of throwing. The program's
    // path below is returned unchecked, so callers must cope with a missing file.
    if (std::filesystem::is_regular_file(user, ec)) return user;
    return GetModuleTextureFolder() + "/" + fileName;
}

CParticlePreset::CParticlePreset(int id, const std::string& className, const std::vector<std::string>& textures)
    : name(className), m_id(id), m_className(className)
{
    for (size_t i = 0; i < textures.size(); ++i) {
        auto e = std::make_unique<CParticleEmitter>();
        e->textureFile = textures[i];
        e->ResetAttributes();
        e->name = "Paticle " + std::to_string(i);
        emitters.push_back(std::move(e));
    }
}

CParticlePreset::~CParticlePreset()
{
    // Serialize is virtual, but inside this destructor it resolves to this class's version,
    // because any derived part is already gone.
    if (!name.empty() && m_system) WriteSettingsFile();
}

bool CParticlePreset::WriteSettingsFile()
{
    std::error_code ec;
    const std::string folder = GetUserTextureFolder();
    std::filesystem::create_directories(folder, ec);
    try {
        CAtomicFile file;
        if (!file.Create(folder + "/" + name + ".dat")) return false;
        {
            CArchive ar(&file, CArchive::store);
            Serialize(ar);
            // The archive is closed and leaves its scope before Commit, so all its data has
            // reached the file. An exception on the way skips Commit.
            ar.Close();
        }
        file.Commit();
        return true;
    } catch (const CException&) {
        return false;
    }
}

bool CParticlePreset::ReadFile(const std::string& path)
{
    CFile file;
    if (!file.Open(path, CFile::modeRead)) return false;
    try {
        CArchive ar(&file, CArchive::load);
        Serialize(ar);
        return true;
    } catch (const CException&) {
        return false;
    }
}

void CParticlePreset::Attach(CParticleSystem* system, int load)
{
    const bool attachedBefore = m_system != nullptr;
    // Set before the file is read, since Serialize would otherwise load the system's words into a
    // scratch object. The name comes first too, as it forms the file name.
    m_system = system;
    name = GetName();
    if (!attachedBefore && load) ReadFile(FindTextureFile(name + ".dat"));
}

void CParticlePreset::ReadDefaults()
{
    ReadFile(FindTextureFile(name + "Default.dat"));
}

void CParticlePreset::RefreshTextures()
{
    const int generation = GetGLContextGeneration();
    if (m_textureGeneration != -1 && m_textureGeneration == generation) return;
    // Noted before loading, so a sprite that fails to load is not tried again on every call, only
    // after the next context change.
    m_textureGeneration = generation;
    ++m_textureLoads;
    for (auto& e : emitters)
        if (!e->textureFile.empty()) e->texture.LoadMaskFile(FindTextureFile(e->textureFile), false);
}

void CParticlePreset::UpdateParticle(CParticle& p, CRandomGenerator& random)
{
    if (p.emitter) p.emitter->UpdateParticle(p, random);
}

void CParticlePreset::Serialize(CArchive& ar)
{
    // Stands in when no system is attached: storing then writes default words, and loaded words
    // are dropped.
    CParticleSystem scratch;
    CParticleSystem& system = m_system ? *m_system : scratch;
    if (ar.IsStoring()) {
        version = 3;
        ar << static_cast<std::int32_t>(version) << static_cast<std::int32_t>(mixMode);
        system.Serialize(ar);
        for (auto& e : emitters) e->Serialize(ar);
        return;
    }
    std::int32_t storedVersion = 0;
    ar >> storedVersion;
    std::int32_t storedMix = mixMode;
    if (storedVersion >= 3) ar >> storedMix;
    CParticleSystem words;
    words.Serialize(ar);
    // Every emitter into a copy; the preset changes only when all of them read.
    std::vector<std::unique_ptr<CParticleEmitter>> read;
    // The record holds no emitter count, so it fits only a preset with the same number of
    // emitters.
    for (size_t i = 0; i < emitters.size(); ++i) {
        read.push_back(std::make_unique<CParticleEmitter>());
        read.back()->Serialize(ar);
    }
    mixMode = storedMix;
    system.reserved = words.reserved;
    system.tint = words.tint;
    system.shape = words.shape;
    for (size_t i = 0; i < emitters.size(); ++i) emitters[i]->CopySettings(*read[i]);
    version = 3;
}
