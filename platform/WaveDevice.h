#pragma once

// Wave output and wave input over ALSA, the stand-in for the system's waveOut and waveIn calls.
//
// Both stream buffers the caller owns: a buffer handed to the device stays the caller's memory
// and must live until the device reports it done, or until Reset has returned. The reports come
// on the device's own thread.
//
// A device that takes or gives sound faster than real time (ALSA's null device, a file plugin
// in the tests) is paced by the steady clock here, so positions and recorded times advance in
// real time with or without a sound card.

#include "platform/WaveFormat.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// The ALSA devices that sound goes to and comes from; an empty name is ALSA's "default". Tests
// name devices of a private ALSA configuration (the null device, a file sink, a file fed as a
// microphone). PlaySoundA and the sound file player play through the playback device too.
void SetWaveDeviceNames(const std::string& playback, const std::string& capture);
std::string GetWavePlaybackDeviceName();
std::string GetWaveCaptureDeviceName();
// Whether the playback device opens.
bool WavePlaybackDeviceExists();

class CWaveOut {
public:
    // Called on the device's thread with the tag of a buffer that has been played.
    using DoneProc = std::function<void(std::uintptr_t tag)>;

    CWaveOut();
    ~CWaveOut();  // closes
    CWaveOut(const CWaveOut&) = delete;
    CWaveOut& operator=(const CWaveOut&) = delete;

    // Opens the playback device for PCM of the format; false when there is no device or it
    // refuses the format.
    bool Open(const WAVEFORMATEX& format, DoneProc done);
    // Queues bytes (whole sample frames) for playing; false when the device is not open.
    bool Write(const BYTE* data, DWORD bytes, std::uintptr_t tag);
    // A paused device plays nothing and its position stands still.
    void Pause();
    void Restart();
    // Drops every queued buffer unreported and sets the position back to 0. Called from
    // another thread it returns once the device's thread has let go of every buffer and left
    // the done report.
    void Reset();
    void Close();
    bool IsOpen() const;
    // Milliseconds of sound the device has played since it was opened or reset, rounded. It
    // runs with the device's clock however late the device's thread is to pass sound on, and
    // stands still only while paused or once every queued buffer is played; the next Write
    // takes it up from there.
    ULONGLONG GetPositionMs() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

class CWaveIn {
public:
    // Called on the device's thread with each filled buffer, in the order they were added.
    using DoneProc = std::function<void(BYTE* data, DWORD bytes)>;

    virtual ~CWaveIn() = default;
    // Whether there is a capture device at all.
    virtual bool Exists() = 0;
    // Opens the capture device for PCM of the format; false when it cannot be opened or
    // refuses the format.
    virtual bool Open(const WAVEFORMATEX& format, DoneProc done) = 0;
    // Why the last Exists or Open failed, as the system words it; empty when the backend
    // cannot tell.
    virtual std::string GetOpenError() const { return {}; }
    // Queues a buffer to be filled (bytes a whole number of sample frames); false when not open.
    virtual bool AddBuffer(BYTE* data, DWORD bytes) = 0;
    virtual bool Start() = 0;
    // Stops recording and forgets the queued buffers; from another thread it returns once the
    // device's thread has left the done report. Called inside the report it only stops.
    virtual void Reset() = 0;
    virtual void Close() = 0;
};

// The capture device: ALSA's, or what a test installed.
std::unique_ptr<CWaveIn> CreateWaveIn();
// Tests install a capture backend of their own; an empty function restores ALSA's.
void SetWaveInFactoryForTest(std::function<std::unique_ptr<CWaveIn>()> factory);
