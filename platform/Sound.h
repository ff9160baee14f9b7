#pragma once

// Sound output: PlaySoundA for RIFF WAVE sounds (from a resource of the running program, from
// memory or from a file) and a player of sound files of any format the media libraries decode
// (MP3 among them), the stand-in for a hidden media window. Both play through the default ALSA
// device; where there is none (as on build machines) they play to a null device: nothing sounds
// and nothing fails.

#include "platform/WinTypes.h"

#include <memory>
#include <string>

constexpr DWORD SND_SYNC = 0x0000;
constexpr DWORD SND_ASYNC = 0x0001;
constexpr DWORD SND_NODEFAULT = 0x0002;
constexpr DWORD SND_MEMORY = 0x0004;
constexpr DWORD SND_LOOP = 0x0008;
constexpr DWORD SND_NOSTOP = 0x0010;
constexpr DWORD SND_FILENAME = 0x00020000;
constexpr DWORD SND_RESOURCE = 0x00040004;

// Plays a WAVE sound once: with SND_RESOURCE the named "WAVE" resource of the running program,
// with SND_MEMORY the bytes at sound (a whole RIFF file), else the file of that name. A null
// sound stops what plays. Without SND_ASYNC the call returns when the sound has ended. FALSE
// when the sound is missing or not PCM.
BOOL PlaySoundA(const char* sound, void* module, DWORD flags);
// The same for a WAVE file held in memory, with its size.
BOOL PlayWaveBytes(const void* bytes, std::size_t size, DWORD flags);

class CSoundFilePlayer {
public:
    CSoundFilePlayer();
    ~CSoundFilePlayer();
    CSoundFilePlayer(const CSoundFilePlayer&) = delete;
    CSoundFilePlayer& operator=(const CSoundFilePlayer&) = delete;

    // Decodes the file; false when it cannot be read or holds no sound.
    bool Open(const std::string& path);
    // Plays the decoded sound once from its start, in the background.
    bool Play();
    // Stops the sound and forgets it.
    void Stop();
    bool IsOpen() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// True when sound goes to a real device (false: the null device).
bool HasSoundDevice();
