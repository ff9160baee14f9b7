#pragma once

// Pixel work split into bands of rows (or of any index range) and run on every hardware thread at
// once, the calling thread included. Each band writes only its own rows, so the result is the
// same bytes whatever the number of threads.
//
// A preview worker marks its work as cancellable: when the user changes the value again, the
// bands not yet started are skipped and the worker throws the half-done picture away, so that
// the newest value is computed at once instead of after the old one.

#include <atomic>
#include <functional>

// While it lives, the work of the calling thread (and the bands it hands out) stops early once
// `flag` is set. Scopes nest; a null flag makes the work uncancellable again.
class CWorkCancelScope {
public:
    explicit CWorkCancelScope(const std::atomic<bool>* flag);
    ~CWorkCancelScope();
    CWorkCancelScope(const CWorkCancelScope&) = delete;
    CWorkCancelScope& operator=(const CWorkCancelScope&) = delete;

private:
    const std::atomic<bool>* m_previous;
};

// True when the calling thread's work was cancelled: long serial loops ask between rows.
bool IsWorkCancelled();

// The threads a band split uses at most: one per processor the program may run on.
int ParallelThreadCount();

// body(begin, end) for bands covering [0, count), each at least `grain` long (one band, on the
// calling thread, when count <= grain). Bands not yet started when the work is cancelled are
// skipped. An exception thrown by a band stops the others from starting and is thrown again here.
void ParallelRows(int count, int grain, const std::function<void(int begin, int end)>& body);

// The band length that spreads `count` rows of `width` pixels over the threads, with no band
// under `minPixels` pixels: smaller work costs more to hand out (a thread started, woken and
// scheduled on a busy machine) than to do. A few table look-ups per pixel want bands of some
// hundred thousand pixels; a neighbourhood or a lighting model per pixel pays from a few
// thousand.
int RowGrain(int count, int width, int minPixels = 16384);
// The band length of the cheapest pixel loops (a table look-up or two per pixel).
constexpr int kCheapBandPixels = 1 << 19;
