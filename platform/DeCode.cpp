/*
 * Gives the three movie factories one decoder class, which wraps CMovieFrameDecoder and adds
 * playback on a thread of its own. Play starts Run, which decodes a frame, calls progress and
 * waits until the next one is due; Stop sets a flag and wakes that wait. m_decodeMutex keeps the
 * playing thread and the callers from decoding at once, and m_stateMutex guards the two play
 * flags. Open, Play and the destructor end a running thread through Halt.
 */
#include "platform/DeCode.h"

#include "platform/MovieFrameDecoder.h"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

class CFfmpegDeCode final : public CDeCode {
public:
    ~CFfmpegDeCode() override { Halt(); }

    int Open(const char* path) override
    {
        // Must come before the lock: Run needs m_decodeMutex to reach its stop test, so joining
        // while holding it would deadlock.
        Halt();
        std::lock_guard<std::mutex> lock(m_decodeMutex);
        return path && m_decoder.Open(path, CMovieFrameDecoder::kBgraTopDown) ? 1 : 0;
    }

    const DWORD* GoToFrame(int index, int* status) override
    {
        std::lock_guard<std::mutex> lock(m_decodeMutex);
        const BYTE* pixels = m_decoder.GetFrame(index);
        if (status) *status = pixels ? 0 : -1;
        return reinterpret_cast<const DWORD*>(pixels);
    }

    const DWORD* GetCurrentPixels() override
    {
        std::lock_guard<std::mutex> lock(m_decodeMutex);
        return reinterpret_cast<const DWORD*>(m_decoder.GetPicture());
    }

    int Play(void*, void* context, DeCodeProgress progress) override
    {
        if (!m_decoder.IsOpen()) return 0;
        Halt();
        {
            std::lock_guard<std::mutex> lock(m_decodeMutex);
            // A movie played to its end starts over.
            if (m_decoder.GetCurrentIndex() >= m_decoder.GetFrameCount() - 1) m_decoder.GetFrame(0);
        }
        // Held until m_thread is assigned, so a progress callback that calls Stop at once waits
        // here and then finds the thread set.
        std::lock_guard<std::mutex> lock(m_stateMutex);
        m_stop = false;
        m_notPlaying = false;
        m_thread = std::thread([this, context, progress] { Run(context, progress); });
        return 1;
    }

    void Stop() override
    {
        {
            // Changing m_stop under the mutex of the wait keeps Run from missing the wake between
            // its test and its sleep.
            std::lock_guard<std::mutex> lock(m_stateMutex);
            m_stop = true;
            m_notPlaying = true;
        }
        m_wake.notify_all();
        // Called from the progress callback, the thread ends by itself and is joined later.
        if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
    }

    int IsNotPlaying() override
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        return m_notPlaying ? 1 : 0;
    }

    SIZE GetSize() override
    {
        std::lock_guard<std::mutex> lock(m_decodeMutex);
        return SIZE{m_decoder.GetWidth(), m_decoder.GetHeight()};
    }

    int GetFrameCount() override
    {
        std::lock_guard<std::mutex> lock(m_decodeMutex);
        return m_decoder.GetFrameCount();
    }

    int GetFrameRate() override
    {
        std::lock_guard<std::mutex> lock(m_decodeMutex);
        return static_cast<int>(std::lround(m_decoder.GetFrameRate()));
    }

    int GetCurrentFrame() override
    {
        std::lock_guard<std::mutex> lock(m_decodeMutex);
        return m_decoder.GetCurrentIndex();
    }

private:
    // A thread that ran to its end is still joinable and must be joined before Play assigns a new
    // one. Not for use on the playing thread, which cannot join itself.
    void Halt()
    {
        Stop();
        if (m_thread.joinable()) m_thread.join();
    }

    void Run(void* context, DeCodeProgress progress)
    {
        double rate = 0;
        {
            std::lock_guard<std::mutex> lock(m_decodeMutex);
            rate = m_decoder.GetFrameRate();
        }
        // A movie without a usable rate plays at 25 frames per second, 40 ms each.
        const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(1.0 / (rate > 0 ? rate : 25.0)));
        auto due = std::chrono::steady_clock::now();
        for (;;) {
            bool more = false;
            {
                std::lock_guard<std::mutex> lock(m_decodeMutex);
                // With 10 frames, index 8 still steps on to 9, and index 9 ends the play. So does
                // a frame that cannot be decoded.
                more = m_decoder.GetCurrentIndex() < m_decoder.GetFrameCount() - 1 && m_decoder.NextFrame() != nullptr;
            }
            if (!more) {
                {
                    std::lock_guard<std::mutex> lock(m_stateMutex);
                    if (m_stop) return;
                    // Set before the last progress call, so the callback can recognise the end
                    // through IsNotPlaying. The lock is released first because that call takes it
                    // again.
                    m_notPlaying = true;
                }
                if (progress) progress(context);
                return;
            }
            if (progress) progress(context);
            // Counting from the previous due time keeps delays from adding up: with 40 ms per
            // frame and 15 ms spent decoding, the wait is 25 ms.
            due += period;
            std::unique_lock<std::mutex> lock(m_stateMutex);
            if (m_wake.wait_until(lock, due, [this] { return m_stop; })) return;
        }
    }

    CMovieFrameDecoder m_decoder;
    std::mutex m_decodeMutex;
    std::mutex m_stateMutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    bool m_notPlaying = true;
    std::thread m_thread;
};

}  // namespace

int DC_Init() { return 1; }
void DC_Free() {}

CDeCode* CreateQTDecode() { return new CFfmpegDeCode; }
CDeCode* CreateFlashDecode() { return new CFfmpegDeCode; }
CDeCode* CreateAVIDeCode() { return new CFfmpegDeCode; }
