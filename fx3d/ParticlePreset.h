#pragma once

// A named set of particle emitters, one per sprite picture, with the mix mode. A preset attached
// to an effect's particle system starts from the settings it last had (its "<name>.dat" file in
// the user's Texture folder) and writes them back when it goes; "<name>Default.dat" holds the
// factory settings. Files and sprites are looked for in the user's Texture folder first, then
// in the program's; nothing is ever written to the program's folder.

#include "fx3d/ParticleEmitter.h"
#include "fx3d/ParticleSystem.h"

#include <string>
#include <vector>

class CArchive;

class CParticlePreset {
public:
    CParticlePreset(int id, const std::string& name, const std::vector<std::string>& textures);
    // An attached preset writes its settings file first.
    virtual ~CParticlePreset();
    CParticlePreset(const CParticlePreset&) = delete;
    CParticlePreset& operator=(const CParticlePreset&) = delete;

    // Stores the system; the first attach with load reads the settings file when there is one.
    // A file that is damaged or short changes nothing.
    virtual void Attach(CParticleSystem* system, int load);
    // Forgets the system without writing anything (a preset whose load failed).
    void Detach() { m_system = nullptr; }
    // Loads the sprites again when the GL contexts were made anew since the last load.
    virtual void RefreshTextures();
    // One step of a particle with its emitter's tracks.
    virtual void UpdateParticle(CParticle& p, CRandomGenerator& random);
    // Version 3, mix mode, the system's three words, every emitter. Loading reads the whole
    // record into copies first; a damaged one raises the archive's error with nothing changed.
    virtual void Serialize(CArchive& ar);
    virtual int GetId() const { return m_id; }
    virtual std::string GetName() const { return m_className; }

    // "Read Default Attributes Set": the defaults file when there is one; particles stay.
    void ReadDefaults();
    // Reads a preset file; false (nothing changed) when it is missing, unreadable or damaged.
    bool ReadFile(const std::string& path);
    // Writes the settings file into the user's Texture folder; false when it could not.
    bool WriteSettingsFile();

    CParticleEmitter& GetCurrentEmitter() { return *emitters[static_cast<size_t>(currentEmitter)]; }
    CParticleSystem* GetSystem() const { return m_system; }
    int GetTextureGeneration() const { return m_textureGeneration; }
    // The times the sprites were loaded (for the tests).
    int GetTextureLoads() const { return m_textureLoads; }

    int mixMode = 0;
    std::string name;
    int currentEmitter = 0;
    int version = 3;
    CParticleEmitterArray emitters;

private:
    CParticleSystem* m_system = nullptr;
    int m_textureGeneration = -1;
    int m_textureLoads = 0;
    int m_id;
    std::string m_className;
};

// The user's Texture folder (written) and the program's (read only).
std::string GetUserTextureFolder();
std::string GetModuleTextureFolder();
// The file of that name in the user's Texture folder when it exists there, else the program's.
std::string FindTextureFile(const std::string& fileName);
