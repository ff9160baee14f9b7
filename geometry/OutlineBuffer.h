#pragma once

// Reading and writing glyph outline buffers: a header {DWORD size; float startX; float startY}
// followed by curve records {WORD type; WORD count; count x (float x, float y)}. Buffers may come
// from project files (through the figure-text point lists), so every walk checks that a record
// fits inside the buffer's own size before it is read.

#include "platform/WinTypes.h"

#include <cstring>
#include <vector>

namespace outline_buffer {

constexpr int kHeaderSize = 12;
constexpr WORD kLine = 1;
constexpr WORD kQSpline = 2;

struct Pt {
    float x = 0;
    float y = 0;
};

inline DWORD ReadU32(const BYTE* p) { DWORD v; std::memcpy(&v, p, 4); return v; }
inline WORD ReadU16(const BYTE* p) { WORD v; std::memcpy(&v, p, 2); return v; }
inline float ReadF(const BYTE* p) { float v; std::memcpy(&v, p, 4); return v; }
inline void WriteU32(BYTE* p, DWORD v) { std::memcpy(p, &v, 4); }
inline void WriteU16(BYTE* p, WORD v) { std::memcpy(p, &v, 2); }
inline void WriteF(BYTE* p, float v) { std::memcpy(p, &v, 4); }
inline Pt ReadPt(const BYTE* p) { return {ReadF(p), ReadF(p + 4)}; }
inline void WritePt(BYTE* p, Pt v) { WriteF(p, v.x); WriteF(p + 4, v.y); }

// The usable size of a buffer: its size field, or 0 when it cannot even hold the header.
inline DWORD BufferSize(const BYTE* buf)
{
    if (!buf) return 0;
    DWORD size = ReadU32(buf);
    return size < static_cast<DWORD>(kHeaderSize) ? 0 : size;
}
inline Pt StartPoint(const BYTE* buf) { return ReadPt(buf + 4); }

struct Record {
    WORD type;
    int count;
    BYTE* points;  // count points of 8 bytes each
    Pt At(int i) const { return ReadPt(points + 8 * i); }
    void Set(int i, Pt p) const { WritePt(points + 8 * i, p); }
};

// Calls fn(Record) for every complete record of the buffer, in order.
template <class Fn>
void ForEachRecord(BYTE* buf, Fn&& fn)
{
    DWORD size = BufferSize(buf);
    DWORD pos = kHeaderSize;
    while (size >= 4 && pos <= size - 4) {
        WORD type = ReadU16(buf + pos);
        int count = ReadU16(buf + pos + 2);
        DWORD bytes = 4u + 8u * static_cast<DWORD>(count);
        if (bytes > size - pos) break;
        fn(Record{type, count, buf + pos + 4});
        pos += bytes;
    }
}
template <class Fn>
void ForEachRecord(const BYTE* buf, Fn&& fn)
{
    ForEachRecord(const_cast<BYTE*>(buf), std::forward<Fn>(fn));
}

// Builds a buffer record by record; Release hands out a new[] allocation of exactly the bytes used.
class Writer {
public:
    explicit Writer(Pt start)
    {
        m_bytes.resize(kHeaderSize);
        WritePt(m_bytes.data() + 4, start);
    }
    void BeginRecord(WORD type)
    {
        m_recordAt = m_bytes.size();
        BYTE raw[4] = {};
        WriteU16(raw, type);
        m_bytes.insert(m_bytes.end(), raw, raw + 4);
    }
    bool InRecord() const { return m_recordAt != 0; }
    WORD RecordType() const { return ReadU16(m_bytes.data() + m_recordAt); }
    int RecordCount() const { return m_recordAt ? ReadU16(m_bytes.data() + m_recordAt + 2) : 0; }
    void AddPoint(Pt p)
    {
        BYTE raw[8];
        WritePt(raw, p);
        m_bytes.insert(m_bytes.end(), raw, raw + 8);
        WORD n = ReadU16(m_bytes.data() + m_recordAt + 2);
        WriteU16(m_bytes.data() + m_recordAt + 2, static_cast<WORD>(n + 1));
    }
    void EndRecord() { m_recordAt = 0; }
    void SetStart(Pt p) { WritePt(m_bytes.data() + 4, p); }
    size_t Size() const { return m_bytes.size(); }
    BYTE* Release()
    {
        WriteU32(m_bytes.data(), static_cast<DWORD>(m_bytes.size()));
        BYTE* out = new BYTE[m_bytes.size()];
        std::memcpy(out, m_bytes.data(), m_bytes.size());
        return out;
    }

private:
    std::vector<BYTE> m_bytes;
    size_t m_recordAt = 0;
};

}  // namespace outline_buffer
