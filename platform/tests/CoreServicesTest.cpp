/*
 * Checks the version record, the random sequence and the synchronisation objects. Events,
 * semaphores and threads are all waited on as CSyncObject, singly or in groups. A successful wait
 * uses up an auto-reset event or a semaphore unit, so the order of the waits decides the later
 * results.
 */
#include "platform/Clock.h"
#include "platform/RandomGenerator.h"
#include "platform/Sync.h"
#include "platform/VersionInfo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(VersionInfo, RecordIs52BytesAndGivesBuild68)
{
    VS_FIXEDFILEINFO v;
    ASSERT_EQ(GetProgramVersion(v), 1);
    const auto bytes = VersionRecordToBytes(v);
    EXPECT_EQ(bytes.size(), 52u);
    EXPECT_EQ(GetBuildNumber(v), 68);
    EXPECT_EQ(v.dwProductVersionMS, 1u);
    // The high word 0x44 is 68, the build number. Little-endian storage from byte 20 puts it at
    // byte 22.
    EXPECT_EQ(v.dwProductVersionLS, 0x00440000u);
    EXPECT_EQ(v.dwStrucVersion, 0x00010000u);
    EXPECT_EQ(GetBuildNumber(VersionRecordFromBytes(bytes)), 68);
    EXPECT_EQ(bytes[20], 0x00);
    EXPECT_EQ(bytes[22], 0x44);
}

TEST(RandomGenerator, FollowsTheClassicSequence)
{
    CRandomGenerator r;
    r.Seed(1);
    const int expect[] = {41, 18467, 6334, 26500, 19169};
    for (int e : expect) EXPECT_EQ(r.Next(), e);
    SRand(1);
    for (int e : expect) EXPECT_EQ(Rand(), e);
}

TEST(Sync, AutoResetEventWakesOneWaiterAndManualResetAll)
{
    for (bool manual : {false, true}) {
        SCOPED_TRACE(manual ? "manual" : "auto");
        CEvent event(false, manual);
        std::atomic<int> woken{0};
        std::vector<std::thread> waiters;
        for (int i = 0; i < 3; ++i)
            waiters.emplace_back([&] {
                if (WaitForSingleObject(&event, 1500) == WAIT_OBJECT_0) ++woken;
            });
        // Gives the threads time to start waiting, though a late one would still find the event
        // set if no wait had consumed it.
        Sleep(100);
        event.SetEvent();
        for (auto& t : waiters) t.join();
        // In the auto-reset round the other two waiters run out their 1500 ms, so the joins still
        // return.
        EXPECT_EQ(woken.load(), manual ? 3 : 1);
    }
}

TEST(Sync, WaitsTimeOutAndSemaphoresCount)
{
    CEvent event;
    const ULONGLONG start = GetTickCount64();
    EXPECT_EQ(WaitForSingleObject(&event, 50), WAIT_TIMEOUT);
    EXPECT_GE(GetTickCount64() - start, 45u);

    CSemaphore sem(0, 2);
    EXPECT_EQ(WaitForSingleObject(&sem, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(sem.Unlock(2));
    EXPECT_FALSE(sem.Unlock(1)) << "beyond the maximum";
    CSyncObject* objects[] = {&event, &sem};
    // Waiting for any object takes one of the two units. The next wait, for all, fails on the
    // unset event and must leave the remaining unit alone; once the event is set, the same wait
    // takes both.
    EXPECT_EQ(WaitForMultipleObjects(2, objects, FALSE, 0), WAIT_OBJECT_0 + 1);
    EXPECT_EQ(WaitForMultipleObjects(2, objects, TRUE, 0), WAIT_TIMEOUT);
    event.SetEvent();
    EXPECT_EQ(WaitForMultipleObjects(2, objects, TRUE, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(&sem, 0), WAIT_TIMEOUT) << "both units taken";
}

TEST(Sync, ThreadsSignalWhenDoneAndCriticalSectionsNest)
{
    CCriticalSection cs;
    int counter = 0;
    auto worker = [&] {
        for (int i = 0; i < 1000; ++i) {
            CSingleLock outer(&cs, true);
            CSingleLock inner(&cs, true);  // the owner may enter again
            // The counter is a plain int, so the total of 2000 depends on the lock being held
            // here.
            ++counter;
        }
        return DWORD{7};
    };
    auto a = CThread::Start(worker, THREAD_PRIORITY_BELOW_NORMAL);
    auto b = CThread::Start(worker);
    CSyncObject* threads[] = {a.get(), b.get()};
    ASSERT_EQ(WaitForMultipleObjects(2, threads, TRUE, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(counter, 2000);
    DWORD code = 0;
    EXPECT_TRUE(a->GetExitCode(code));
    EXPECT_EQ(code, 7u);
}
