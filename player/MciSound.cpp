/*
 * Writes a sound to a temporary file, plays it from there and unlinks it. The path is held twice:
 * in m_soundPath for the object, and in a process-wide buffer for the signal handler, with a flag
 * telling whether that copy counts. WriteSoundFile has to come before Open or Play, since Open
 * without a path leaves the object closed.
 */
#include "player/MciSound.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The path as the signal handler sees it: a fixed buffer, since a handler may not allocate.
char g_signalPath[4096];
volatile std::sig_atomic_t g_hasSignalPath = 0;

extern "C" void RemoveSoundOnSignal(int signal)
{
    if (g_hasSignalPath) ::unlink(g_signalPath);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

std::string TempFolder()
{
    const char* dir = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset, so path.back() in WriteSoundFile always has a character to
    // read.
    if (dir && *dir) return dir;
    return "/tmp";
}

}  // namespace

CMciSound::~CMciSound()
{
    Stop();
    RemoveSoundFile();
}

bool CMciSound::WriteSoundFile(const std::uint8_t* data, std::size_t size)
{
    RemoveSoundFile();
    std::string path = TempFolder();
    if (path.back() != '/') path += '/';
    path += "VLXXXXXX.mp3";
    if (path.size() >= sizeof g_signalPath) return false;
    // mkostemps creates the name exclusively, so a file or link planted under it is never used.
    const int fd = ::mkostemps(path.data(), 4, O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    // Recorded before any byte is written, so RemoveSoundFile also finds a file whose writing
    // failed.
    m_soundPath = path;
    std::memcpy(g_signalPath, path.c_str(), path.size() + 1);
    // Set after the copy, so the handler never acts on a half-copied path.
    g_hasSignalPath = 1;
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) std::signal(sig, RemoveSoundOnSignal);

    bool ok = true;
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0) ok = false;
    return ok;
}

void CMciSound::Open()
{
    Stop();
    m_open = !m_soundPath.empty() && m_player.Open(m_soundPath);
}

void CMciSound::Play()
{
    if (!m_open) Open();
    if (m_open) m_player.Play();
}

void CMciSound::Stop()
{
    if (!m_open) return;
    m_player.Stop();
    m_open = false;
}

void CMciSound::RemoveSoundFile()
{
    if (m_soundPath.empty()) return;
    g_hasSignalPath = 0;
    ::unlink(m_soundPath.c_str());
    m_soundPath.clear();
}
