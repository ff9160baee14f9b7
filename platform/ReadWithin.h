#pragma once

// A read the UI thread cannot afford to wait on for good: a file whose read blocks (a device, a
// pipe behind a link, a slow mount) would freeze the program. The read runs on a thread of its
// own and the caller waits for it a bounded time; a read not done by then is left to finish or
// hang on its own, with what it writes kept alive by the thread itself.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// How long a file dialog waits for what it reads of a file (a thumbnail, a preview's size): long
// enough for any picture on a local disk, short enough to feel like a pause, not a hang.
inline constexpr std::chrono::milliseconds kFileDialogReadWait{1000};

// The read's result, or nothing when it was not done within `wait`. A read that throws (a picture
// too large to hold) gives the result type's empty value.
template <class Result>
std::optional<Result> ReadWithin(std::chrono::milliseconds wait, std::function<Result()> read)
{
    struct Shared {
        std::mutex lock;
        std::condition_variable done;
        bool finished = false;
        std::optional<Result> result;
    };
    auto shared = std::make_shared<Shared>();
    std::thread([shared, read = std::move(read)] {
        Result result{};
        try {
            result = read();
        } catch (...) {
            result = Result{};
        }
        std::lock_guard<std::mutex> guard(shared->lock);
        shared->result = std::move(result);
        shared->finished = true;
        shared->done.notify_all();
    }).detach();
    std::unique_lock<std::mutex> guard(shared->lock);
    if (!shared->done.wait_for(guard, wait, [&] { return shared->finished; })) return std::nullopt;
    return std::move(shared->result);
}
