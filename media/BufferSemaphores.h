#pragma once

// The hand-off between a recorder's completion routine and its writer: the filled semaphore
// counts buffers ready for the disk, the written semaphore buffers that are on it.

#include "platform/Sync.h"

#include <memory>

class CBufferSemaphores {
public:
    explicit CBufferSemaphores(long maximum)
        : m_filled(std::make_unique<CSemaphore>(0, maximum)),
          m_written(std::make_unique<CSemaphore>(0, maximum)),
          m_maximum(maximum)
    {
    }

    CSemaphore& Filled() { return *m_filled; }
    CSemaphore& Written() { return *m_written; }
    long GetMaximum() const { return m_maximum; }

private:
    std::unique_ptr<CSemaphore> m_filled;
    std::unique_ptr<CSemaphore> m_written;
    long m_maximum;
};
