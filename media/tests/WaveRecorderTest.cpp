// The wave-in recorder: ALSA's file plugin feeds a fixture as a microphone, and a fake capture
// backend feeds buffers as fast as the recorder takes them, or refuses.

#include "media/RecordSettings.h"
#include "media/WaveFileReader.h"
#include "media/WaveRecorder.h"
#include "media/tests/AudioTestUtil.h"
#include "platform/TestFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

using namespace audiotest;

namespace {

// A capture device that hands out up to m_limit buffers, each filled with its number, at once.
class CFakeWaveIn : public CWaveIn {
public:
    // What the fake does. The factory keeps its own copy, so a change to a Plan counts only after
    // another UseFake. With the default limit of 0 no buffer comes back.
    struct Plan {
        bool exists = true;
        bool refuseFormat = false;
        int limit = 0;  // buffers to give; then it waits for Reset
        std::chrono::microseconds gap{0};
    };
    explicit CFakeWaveIn(Plan plan) : m_plan(plan) {}
    // Joins the thread before the members go; destroying a std::thread that is still joinable
    // would end the program.
    ~CFakeWaveIn() override { Close(); }

    bool Exists() override { return m_plan.exists; }
    bool Open(const WAVEFORMATEX&, DoneProc done) override
    {
        if (m_plan.refuseFormat) return false;
        m_done = std::move(done);
        return true;
    }
    // Queues the recorder's buffer by pointer, without a copy, so the memory must stay valid until
    // the buffer comes back through m_done or Reset has joined the thread. After Reset it refuses.
    bool AddBuffer(BYTE* data, DWORD bytes) override
    {
        std::lock_guard guard(m_lock);
        if (m_stop) return false;
        m_queue.push_back({data, bytes});
        m_wake.notify_all();
        return true;
    }
    bool Start() override
    {
        // Meant to run once: assigning over a thread that is still joinable would end the program,
        // and after Reset m_stop makes a new one return without giving a buffer.
        m_thread = std::thread([this] { Run(); });
        return true;
    }
    // Stops the thread; buffers still queued are not handed back. The flag is set under the lock
    // so that the wait in Run cannot miss it, and the lock is let go before the join, since Run
    // needs it to wake. A call from inside m_done, on the fake's own thread, skips the join, which
    // would wait for itself.
    void Reset() override
    {
        {
            std::lock_guard guard(m_lock);
            m_stop = true;
            m_wake.notify_all();
        }
        if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
    }
    void Close() override { Reset(); }

private:
    // Takes queued buffers in order, fills each with its number and returns it through m_done.
    // m_done runs outside the lock, so it can call AddBuffer without a deadlock. Once limit
    // buffers are given the thread ends; further buffers only collect in the queue and the
    // recorder hears nothing more.
    void Run()
    {
        for (int given = 0; given < m_plan.limit; ++given) {
            std::pair<BYTE*, DWORD> buffer;
            {
                std::unique_lock guard(m_lock);
                m_wake.wait(guard, [this] { return m_stop || !m_queue.empty(); });
                if (m_stop) return;
                buffer = m_queue.front();
                m_queue.pop_front();
            }
            // The number wraps at 256: buffer 300 is filled with 44.
            std::fill(buffer.first, buffer.first + buffer.second, static_cast<BYTE>(given));
            m_done(buffer.first, buffer.second);
            if (m_plan.gap.count()) std::this_thread::sleep_for(m_plan.gap);
        }
    }

    Plan m_plan;
    DoneProc m_done;
    // Guards m_queue and m_stop, which the thread shares with the callers of AddBuffer and Reset.
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::pair<BYTE*, DWORD>> m_queue;
    bool m_stop = false;
    std::thread m_thread;
};

// Notes what the recorder reports for each buffer. OnBuffer runs on the device's thread while the
// test looks on, so the lists are read under the lock or through Count.
class CountingClient : public CLevelClient {
public:
    void OnBuffer(const BYTE* buffer, int count, bool repaint) override
    {
        std::lock_guard guard(lock);
        sizes.push_back(count);
        firstBytes.push_back(buffer[0]);
        if (repaint) repaints.push_back(static_cast<int>(sizes.size()));
    }
    std::mutex lock;
    std::vector<int> sizes;
    std::vector<BYTE> firstBytes;
    std::vector<int> repaints;
    std::size_t Count()
    {
        std::lock_guard guard(lock);
        return sizes.size();
    }
};

class WaveRecorderTest : public ::testing::Test {
protected:
    void SetUp() override { CAlsaDevices::Get(); }
    void TearDown() override
    {
        // The factory and the device names outlive a test, so both go back to their defaults here,
        // even after a failed assertion.
        SetWaveInFactoryForTest({});
        SetWaveDeviceNames("", "");
    }
    void UseFake(CFakeWaveIn::Plan plan)
    {
        SetWaveInFactoryForTest([plan] { return std::make_unique<CFakeWaveIn>(plan); });
    }
    // Waits until the recorder has taken count bytes (or a few seconds have gone).
    static void WaitForBytes(const CWaveRecorder& recorder, std::uint64_t bytes)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // 44100 Hz stereo 16-bit: GetTime is 1000 per 176400 bytes, rounded.
        const long long ms = static_cast<long long>((bytes * 1000 + 88200) / 176400);
        // Also ends when GetTime turns negative, as it is while nothing is recorded, and gives up
        // silently at the time limit, so callers check the result themselves. One buffer of 1152
        // bytes is awaited as 7 ms, seven buffers as 46; six make only 39, so rounding cannot end
        // the wait a buffer early.
        while (recorder.GetTime() >= 0 && recorder.GetTime() < ms && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.Path()))
            names.push_back(entry.path().filename().string());
        // The order of a directory listing is unspecified; sorting lets the tests compare the
        // whole list, where a leftover temporary file would show.
        std::sort(names.begin(), names.end());
        return names;
    }
    CTestFolder m_folder;
};

}  // namespace

TEST_F(WaveRecorderTest, RecordsTheMicrophoneForTwoSeconds)
{
    // The microphone: 4 s of a 440 Hz stereo 16-bit tone, enough for a recording that a loaded
    // machine stops late.
    const std::string fixture = m_folder.File("fixture.wav");
    ASSERT_TRUE(MakeFixture(fixture, "sine=frequency=440:sample_rate=44100:duration=4", "-ac 2 -c:a pcm_s16le"));
    CWaveFileReader reader;
    ASSERT_EQ(reader.Open(fixture), 0);
    std::vector<BYTE> mic(reader.GetDataSize());
    DWORD read = 0;
    reader.Read(mic.data(), static_cast<DWORD>(mic.size()), &read);
    reader.Close();
    CAlsaDevices::Get().UseMic(mic);

    const std::string path = m_folder.File("narration.wav");
    CWaveRecorder recorder;
    EXPECT_EQ(recorder.GetTime(), -1);
    ASSERT_EQ(recorder.Open(path), 1);
    EXPECT_EQ(recorder.GetPath(), path);
    EXPECT_EQ(recorder.GetTime(), -1) << "not recording before Start";
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(recorder.Start(), 1);
    while (recorder.GetTime() < 2000 && std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(recorder.Stop(), 1);
    // A second reading, because buffers can still arrive between the loop's end and Stop; the
    // upper bound on the size needs this later one.
    const auto tookUntilStop = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(recorder.GetTime(), -1);
    EXPECT_EQ(recorder.Stop(), 1) << "a second stop is harmless";
    EXPECT_EQ(recorder.Close(), 1);
    recorder.CloseSemaphores();
    EXPECT_GT(took, std::chrono::milliseconds(1900)) << "recorded time runs with the clock";

    ASSERT_EQ(reader.Open(path), 0);
    const DWORD size = reader.GetDataSize();
    EXPECT_EQ(size % 1152, 0u);
    // Two seconds at 176400 bytes a second, and no more than the time until Stop allows.
    const double untilStop = std::chrono::duration<double>(tookUntilStop).count();
    EXPECT_GE(static_cast<double>(size), 352800.0 - 5 * 1152.0);
    EXPECT_LE(static_cast<double>(size), untilStop * 176400.0 + 5 * 1152.0);
    std::vector<BYTE> recorded(size);
    reader.Read(recorded.data(), size, &read);
    // Must come before the comparison, which would otherwise read past the end of mic after a
    // recording of more than 4 s.
    ASSERT_LE(size, mic.size());
    EXPECT_TRUE(std::equal(recorded.begin(), recorded.end(), mic.begin())) << "the microphone's bytes, in order";

    const auto probe = Probe(path);
    EXPECT_EQ(probe.at("codec_name"), "pcm_s16le");
    EXPECT_EQ(probe.at("channels"), "2");
    EXPECT_EQ(probe.at("sample_rate"), "44100");
    EXPECT_NEAR(std::atof(probe.at("duration").c_str()), size / 176400.0, 0.01);
}

TEST_F(WaveRecorderTest, TimeTextHistoryAndLevelClient)
{
    // 75 s at 44100 Hz stereo 16-bit: 13230000 bytes, 11485 buffers of 1152.
    CFakeWaveIn::Plan plan;
    plan.limit = 11485;
    UseFake(plan);
    CountingClient client;
    CWaveRecorder recorder;
    recorder.SetLevelClient(&client);
    ASSERT_EQ(recorder.Open(m_folder.File("long.wav")), 1);
    EXPECT_EQ(recorder.GetHistoryCapacity(), 23040);
    ASSERT_EQ(recorder.Start(), 1);
    WaitForBytes(recorder, 11485ull * 1152);
    // The time counts a buffer as it comes back; the history and the level client take it a
    // moment later, on the device's thread.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (client.Count() < 11485u && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(recorder.GetTimeText(), "01 : 15");
    // 11485 buffers are 13230720 bytes, and that times 1000 / 176400 is 75004.08, rounded to
    // 75004. The last buffer reaches past the 75 s.
    EXPECT_EQ(recorder.GetTime(), 75004);

    // The history holds the last 20 buffers, oldest first.
    EXPECT_EQ(recorder.GetHistoryFill(), 23040);
    const std::vector<BYTE> history = recorder.GetHistory();
    ASSERT_EQ(history.size(), 23040u);
    // Buffers 11465 to 11484, counted from 0; wrapped to a byte, the oldest starts with 201 and
    // the newest with 220.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(history[static_cast<std::size_t>(i) * 1152], static_cast<BYTE>(11485 - 20 + i));
    recorder.Stop();

    // Every buffer reached the level client, with a repaint on every sixth.
    std::lock_guard guard(client.lock);
    ASSERT_EQ(client.sizes.size(), 11485u);
    EXPECT_TRUE(std::all_of(client.sizes.begin(), client.sizes.end(), [](int n) { return n == 1152; }));
    // 11485 / 6 is 1914, so the last repaint comes with buffer 11484 and the one left over brings
    // none.
    ASSERT_EQ(client.repaints.size(), 11485u / 6);
    EXPECT_EQ(client.repaints[0], 6);
    EXPECT_EQ(client.repaints[1], 12);
    EXPECT_EQ(client.firstBytes[300], static_cast<BYTE>(300));
    EXPECT_EQ(std::filesystem::file_size(m_folder.File("long.wav")), 44u + 11485u * 1152);
}

TEST_F(WaveRecorderTest, StopWhileTheWriterWaitsWritesNoMore)
{
    CFakeWaveIn::Plan plan;
    plan.limit = 7;  // then the device gives nothing and the writer waits
    UseFake(plan);
    CWaveRecorder recorder;
    ASSERT_EQ(recorder.Open(m_folder.File("seven.wav")), 1);
    ASSERT_EQ(recorder.Start(), 1);
    WaitForBytes(recorder, 7 * 1152);
    // The time is counted before a buffer is dealt with, so this gives the writer a moment to
    // finish the seventh and start waiting.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    recorder.Stop();
    recorder.Close();
    CWaveFileReader reader;
    ASSERT_EQ(reader.Open(m_folder.File("seven.wav")), 0);
    EXPECT_EQ(reader.GetDataSize(), 7u * 1152);
    std::vector<BYTE> data(reader.GetDataSize());
    DWORD read = 0;
    reader.Read(data.data(), reader.GetDataSize(), &read);
    EXPECT_EQ(data.back(), 6) << "the last buffer is the last one the device gave";
}

TEST_F(WaveRecorderTest, UiThreadReadsWhileRecording)
{
    CFakeWaveIn::Plan plan;
    // At a gap of at least 50 microseconds this lasts 50 s or more, so buffers should keep coming
    // while the loop below runs.
    plan.limit = 1000000;
    plan.gap = std::chrono::microseconds(50);
    UseFake(plan);
    CWaveRecorder recorder;
    ASSERT_EQ(recorder.Open(m_folder.File("busy.wav")), 1);
    ASSERT_EQ(recorder.Start(), 1);
    WaitForBytes(recorder, 1152);
    long long sum = 0;
    for (int i = 0; i < 10000; ++i) {
        sum += recorder.GetTime();
        const std::vector<BYTE> history = recorder.GetHistory();
        // Whole buffers only: a copy taken halfway through an update could break this. An empty
        // history passes too.
        EXPECT_EQ(history.size() % 1152, 0u);
        if (i % 1000 == 0) {
            EXPECT_LE(recorder.GetHistoryFill(), recorder.GetHistoryCapacity());
        }
    }
    // Had recording not run, each call would have added -1.
    EXPECT_GT(sum, 0);
    recorder.Stop();
    EXPECT_EQ(recorder.Close(), 1);
}

TEST_F(WaveRecorderTest, FailuresLeaveNoFileAndKeepTheTarget)
{
    const std::string target = m_folder.File("keep.wav");
    WriteBytes(target, {1, 2, 3});

    // No capture device: Open says which input and why, in the system's words.
    SetWaveDeviceNames("", "vexnosuchdevice");
    {
        CWaveRecorder recorder;
        EXPECT_EQ(recorder.Open(target), 0);
        EXPECT_EQ(recorder.GetOpenError(), "The sound input \"vexnosuchdevice\" could not be opened: No such file or directory.");
        EXPECT_EQ(recorder.Start(), 0);
        EXPECT_EQ(recorder.GetTime(), -1);
        EXPECT_EQ(recorder.Close(), 0);
    }
    EXPECT_EQ(ReadBytes(target), std::vector<BYTE>({1, 2, 3}));
    EXPECT_EQ(Files(), std::vector<std::string>({"keep.wav"}));

    SetWaveDeviceNames("", "");

    // A path that cannot be created.
    CFakeWaveIn::Plan plan;
    plan.limit = 3;
    UseFake(plan);
    {
        CWaveRecorder recorder;
        EXPECT_EQ(recorder.Open(m_folder.File("no/such/folder.wav")), 0);
        EXPECT_EQ(recorder.GetOpenError(), "The file " + m_folder.File("no/such/folder.wav") + " could not be created.");
    }

    // A format the device refuses fails Open already, before anything would play.
    plan.refuseFormat = true;
    UseFake(plan);
    {
        CWaveRecorder recorder;
        EXPECT_EQ(recorder.Open(target), 0);
        // The fake offers no system reason, so the message stops after the input's name.
        EXPECT_EQ(recorder.GetOpenError(), "The sound input \"default\" could not be opened.");
        EXPECT_EQ(recorder.Start(), 0);
        EXPECT_EQ(recorder.GetTime(), -1);
        recorder.Stop();
        recorder.Close();
    }
    EXPECT_EQ(ReadBytes(target), std::vector<BYTE>({1, 2, 3}));
    EXPECT_EQ(Files(), std::vector<std::string>({"keep.wav"}));

    // Opened but never started: the target stays too.
    plan.refuseFormat = false;
    UseFake(plan);
    {
        CWaveRecorder recorder;
        ASSERT_EQ(recorder.Open(target), 1);
        recorder.Close();
    }
    // The new file replaces the target only after a recording, so Close alone leaves the old
    // bytes.
    EXPECT_EQ(ReadBytes(target), std::vector<BYTE>({1, 2, 3}));
    EXPECT_EQ(Files(), std::vector<std::string>({"keep.wav"}));
}
