#pragma once

// A growable file in memory, the carrier of clipboard, undo and copy records.

#include "platform/File.h"

#include <vector>

class CMemFile : public CFile {
public:
    CMemFile() = default;
    // Reads from (or writes over) a copy of the given bytes.
    CMemFile(const void* data, std::size_t size);
    explicit CMemFile(std::vector<BYTE> data);

    void Close() override {}
    void Abort() override {}
    bool IsOpen() const override { return true; }
    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    std::uint64_t Seek(std::int64_t offset, SeekPosition from) override;
    std::uint64_t GetPosition() const override { return m_pos; }
    std::uint64_t GetLength() const override { return m_data.size(); }
    void SetLength(std::uint64_t length) override;
    void Flush() override {}

    // Room for at least this many bytes, so a large record is written without the buffer being
    // grown (and copied, and its new pages touched) step by step.
    void Reserve(std::size_t bytes) { m_data.reserve(bytes); }
    const std::vector<BYTE>& Data() const { return m_data; }
    std::vector<BYTE> Detach();
    void Attach(std::vector<BYTE> data);

private:
    std::vector<BYTE> m_data;
    std::size_t m_pos = 0;
};
