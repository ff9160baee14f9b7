#pragma once

// The class library's binary archive over a CFile: little-endian integers and floats with no
// padding, length-prefixed strings, counts. Every read that runs past the end, and every count or
// length that cannot fit in the bytes left, raises CArchiveException: never a crash, never a read
// beyond the data.

#include "platform/File.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CArchive {
public:
    enum Mode : UINT { store = 0, load = 1, bNoFlushOnDelete = 2 };

    CArchive(CFile* file, UINT mode, int bufferSize = 4096);
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsLoading() const { return (m_mode & load) != 0; }
    bool IsStoring() const { return !IsLoading(); }
    CFile* GetFile() const { return m_file; }

    // Store: writes what is buffered to the file. Load: drops the read-ahead and puts the file
    // back at the archive's logical position.
    void Flush();
    void Close();
    void Abort();

    // Reads exactly count bytes; a short read raises endOfFile.
    UINT Read(void* buffer, UINT count);
    void Write(const void* buffer, UINT count);

    // Bytes that a loading archive can still deliver.
    std::uint64_t BytesLeft() const;
    // Raises endOfFile unless at least count bytes are left to read.
    void EnsureAvailable(std::uint64_t count) const;

    CArchive& operator<<(char v) { return PutRaw(&v, 1); }
    CArchive& operator<<(signed char v) { return PutRaw(&v, 1); }
    CArchive& operator<<(unsigned char v) { return PutRaw(&v, 1); }
    CArchive& operator<<(std::int16_t v) { return PutLE(static_cast<std::uint16_t>(v)); }
    CArchive& operator<<(std::uint16_t v) { return PutLE(v); }
    CArchive& operator<<(std::int32_t v) { return PutLE(static_cast<std::uint32_t>(v)); }
    CArchive& operator<<(std::uint32_t v) { return PutLE(v); }
    CArchive& operator<<(std::int64_t v) { return PutLE(static_cast<std::uint64_t>(v)); }
    CArchive& operator<<(std::uint64_t v) { return PutLE(v); }
    CArchive& operator<<(float v);
    CArchive& operator<<(double v);
    CArchive& operator<<(const std::string& s) { WriteString(s); return *this; }
    CArchive& operator<<(const char* s) { WriteString(s); return *this; }

    CArchive& operator>>(char& v) { return GetRaw(&v, 1); }
    CArchive& operator>>(signed char& v) { return GetRaw(&v, 1); }
    CArchive& operator>>(unsigned char& v) { return GetRaw(&v, 1); }
    CArchive& operator>>(std::int16_t& v);
    CArchive& operator>>(std::uint16_t& v);
    CArchive& operator>>(std::int32_t& v);
    CArchive& operator>>(std::uint32_t& v);
    CArchive& operator>>(std::int64_t& v);
    CArchive& operator>>(std::uint64_t& v);
    CArchive& operator>>(float& v);
    CArchive& operator>>(double& v);
    CArchive& operator>>(std::string& s) { s = ReadString(); return *this; }

    // Strings: a 1-byte length below 255; else 0xFF and a 16-bit length below 0xFFFE; else 0xFF,
    // 0xFFFF and a 32-bit length. No terminator. A 16-bit 0xFFFE marks UTF-16 text, which is read
    // and converted to UTF-8.
    void WriteString(std::string_view s);
    std::string ReadString();

    // Counts: 16-bit below 0xFFFF, else 0xFFFF followed by a 32-bit count.
    void WriteCount(DWORD count);
    DWORD ReadCount();
    // A ReadCount-form count checked against the bytes left, at bytesPerElement each.
    std::size_t ReadCheckedCount(std::size_t bytesPerElement);
    // A signed 32-bit count that must be 0 or more and fit in the bytes left.
    std::size_t ReadInt32Count(std::size_t bytesPerElement);

    // A string array: its count, then each string.
    void SerializeStringArray(std::vector<std::string>& strings);

private:
    CArchive& PutRaw(const void* p, UINT n) { Write(p, n); return *this; }
    CArchive& GetRaw(void* p, UINT n) { Read(p, n); return *this; }
    template <class T> CArchive& PutLE(T v)
    {
        unsigned char b[sizeof(T)];
        for (std::size_t i = 0; i < sizeof(T); ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
        return PutRaw(b, sizeof(T));
    }
    template <class T> T GetLE()
    {
        unsigned char b[sizeof(T)];
        Read(b, sizeof(T));
        T v = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) v |= static_cast<T>(b[i]) << (8 * i);
        return v;
    }
    std::size_t ReadStringLength(bool& utf16);
    void FlushWrite();
    void Refill();
    void RequireLoading() const;
    void RequireStoring() const;

    CFile* m_file;
    UINT m_mode;
    std::vector<unsigned char> m_buf;
    std::size_t m_cur = 0;   // load: next byte in the buffer; store: bytes buffered
    std::size_t m_end = 0;   // load: valid bytes in the buffer
    bool m_closed = false;
};
