#pragma once

// The MP3 sound of a package: written to a temporary file of our own, "VL<random>.mp3" made
// exclusively (mode 0600, no symbolic link followed) in $TMPDIR or /tmp, and played from there
// by the platform's sound-file player. The file is removed when the object goes, when the player
// is interrupted (SIGINT, SIGTERM, SIGHUP), and at exit through Esc.

#include "platform/Sound.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CMciSound {
public:
    CMciSound() = default;
    ~CMciSound();
    CMciSound(const CMciSound&) = delete;
    CMciSound& operator=(const CMciSound&) = delete;

    // Creates the temporary file and writes the sound's bytes into it (an empty file when there
    // is no sound). False when no file could be made; playback then stays silent.
    bool WriteSoundFile(const std::uint8_t* data, std::size_t size);
    void SetParent(void* parent) { m_parent = parent; }
    void Open();
    void Play();
    void Stop();
    // Removes the temporary file.
    void RemoveSoundFile();
    const std::string& GetSoundPath() const { return m_soundPath; }

private:
    void* m_parent = nullptr;
    bool m_open = false;
    CSoundFilePlayer m_player;
    std::string m_soundPath;
};
