#pragma once

// The pictures of a many-file drop, decoded on the frame pool into the image cache ahead of the
// reads that take them one after another, while the reads go on. What waits decoded (the
// pictures decoded or being decoded that no read has taken yet) is bounded by bytes, not by the
// pool's threads: a machine with more cores decodes no further ahead. The reads run on one
// thread, the one that made this object.

#include "gif/FramePool.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// What waits decoded is bounded by bytes, so that it does not grow with the cores: two pictures
// of 1024 x 768 ahead of the one being read keep the reads fed (a frame takes its picture in
// about the time a core decodes one), and more only held memory.
constexpr std::size_t kPictureDecodeAheadBytes = std::size_t{8} << 20;

class CPictureDecodeAhead {
public:
    // `paths` in the order they will be read; at most `budgetBytes` of their pixels wait
    // decoded, and at least one picture, whatever its size.
    CPictureDecodeAhead(std::vector<std::string> paths, std::size_t budgetBytes);
    // Waits for the decodes running; its pictures no read took are let go.
    ~CPictureDecodeAhead();
    CPictureDecodeAhead(const CPictureDecodeAhead&) = delete;
    CPictureDecodeAhead& operator=(const CPictureDecodeAhead&) = delete;

    // Before the read of paths[i]: starts the decodes that fit and waits for that of paths[i].
    void Before(int i);
    // After the read of paths[i]: it no longer waits, taken or not.
    void After(int i);

    // Tests: how many pictures have been handed to the pool so far, and the bytes waiting.
    int GetStarted() const { return m_started; }
    std::size_t GetWaitingBytes() const { return m_waiting; }

private:
    void StartWhatFits(int reading);

    std::vector<std::string> m_paths;
    std::size_t m_budget = 0;
    // The bytes each decode brought (0 until it has been waited for, and for a failed one) and
    // what was counted for it when it started.
    std::vector<std::size_t> m_bytes, m_counted;
    std::size_t m_waiting = 0;
    // The size of the pictures decoded so far: a new one is counted at the largest of them.
    std::size_t m_largest = 0;
    int m_started = 0;
    // Goes first when this object goes: its decodes write m_bytes.
    std::unique_ptr<CFramePipeline> m_pipeline;
};
