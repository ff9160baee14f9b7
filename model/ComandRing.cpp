#include "model/ComandRing.h"

#include <algorithm>

CComandRing::CComandRing(int entries) : m_entries(static_cast<std::size_t>(std::max(entries, 2))) {}

std::size_t CComandRing::Slot(int fromNewest) const
{
    const std::size_t n = m_entries.size();
    return (m_current + n - static_cast<std::size_t>(fromNewest) % n) % n;
}

std::vector<int> CComandRing::GetChainFlags() const
{
    std::vector<int> flags;
    for (int k = m_count - 1; k >= 0; --k) flags.push_back(m_entries[Slot(k)].chained);
    return flags;
}

int CComandRing::Push(std::vector<BYTE> bytes, int chained)
{
    const int capacity = GetEntryCount();
    m_pushedOut.clear();
    m_canUnpush = true;
    if (m_count == capacity) {
        // Read the ring and the new record from the newest down, as Undo would, and find the size
        // of the unit that holds the oldest record.
        std::vector<int> flags = GetChainFlags();
        flags.push_back(chained ? 1 : 0);
        int i = static_cast<int>(flags.size()) - 1;
        int bottomUnit = 1;
        while (i >= 0) {
            const int size = (flags[static_cast<std::size_t>(i)] && i > 0) ? 2 : 1;
            if (i - size < 0) bottomUnit = size;
            i -= size;
        }
        for (int k = 0; k < bottomUnit && m_count > 0; ++k) {
            CComandEntry& oldest = m_entries[Slot(m_count - 1)];
            if (m_keeping) m_kept.push_back(oldest);
            m_pushedOut.push_back(std::move(oldest));
            oldest = CComandEntry{};
            --m_count;
        }
    }
    if (m_count > 0) m_current = (m_current + 1) % m_entries.size();
    CComandEntry& entry = m_entries[m_current];
    entry.bytes = std::move(bytes);
    entry.chained = chained ? 1 : 0;
    ++m_count;
    return 1;
}

int CComandRing::Unpush()
{
    if (!m_canUnpush || m_count == 0) return 0;
    std::vector<CComandEntry> pushedOut = std::move(m_pushedOut);
    // Back in the ring, they are no longer out.
    if (m_keeping) m_kept.resize(m_kept.size() - std::min(m_kept.size(), pushedOut.size()));
    std::vector<BYTE> newest;
    Pop(newest);
    // Back below the oldest record, the newer of them first.
    for (auto it = pushedOut.rbegin(); it != pushedOut.rend(); ++it) {
        m_entries[Slot(m_count)] = std::move(*it);
        ++m_count;
    }
    return 1;
}

int CComandRing::Pop(std::vector<BYTE>& bytes)
{
    m_canUnpush = false;
    m_pushedOut.clear();
    if (m_count == 0) return 0;
    CComandEntry& entry = m_entries[m_current];
    bytes = std::move(entry.bytes);
    entry.bytes.clear();
    entry.chained = 0;
    --m_count;
    m_current = (m_current + m_entries.size() - 1) % m_entries.size();
    return 1;
}

void CComandRing::KeepPushedOut()
{
    m_kept.clear();
    m_keeping = true;
}

void CComandRing::StopKeepingPushedOut()
{
    m_kept.clear();
    m_keeping = false;
}

void CComandRing::RestorePushedOut()
{
    std::vector<CComandEntry> kept = std::move(m_kept);
    StopKeepingPushedOut();
    m_canUnpush = false;
    m_pushedOut.clear();
    // The newest of them first, each below the oldest record; a unit goes back whole or not at
    // all, so that no after record is left without its before record.
    std::size_t i = kept.size();
    while (i > 0) {
        const std::size_t size = (i >= 2 && kept[i - 1].chained) ? 2 : 1;
        if (m_count + static_cast<int>(size) > GetEntryCount()) break;
        for (std::size_t k = 0; k < size; ++k) {
            m_entries[Slot(m_count)] = std::move(kept[i - 1 - k]);
            ++m_count;
        }
        i -= size;
    }
}

void CComandRing::Clear()
{
    StopKeepingPushedOut();
    m_canUnpush = false;
    m_pushedOut.clear();
    for (CComandEntry& e : m_entries) {
        e.bytes.clear();
        e.bytes.shrink_to_fit();
        e.chained = 0;
    }
    m_current = 0;
    m_count = 0;
}
