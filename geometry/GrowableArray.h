#pragma once

// The growable array behind every point, node, sample and index list of the geometry layer.
//
// It keeps the class library's array behaviour that stored files and callers rely on:
// - new elements are value-initialised, which zero-fills the plain records kept here;
// - when the buffer must grow it grows to max(n, capacity + step), where the step is the growth
//   step set by SetSize, or else max(4, count / 8), so that appending one element at a time costs
//   amortised constant time without over-allocating small arrays. The class library capped that
//   step at 1024 elements, which made filling a large array (a curve sampled finely) quadratic;
//   below 8192 elements the two rules agree;
// - SetSize(0) releases the buffer.
//
// Where an array is stored, its stored form is the element count (16-bit below 0xFFFF, else
// 0xFFFF and a 32-bit count) followed by the elements, field by field (SerializeArray below).

#include "platform/Archive.h"
#include "platform/Exceptions.h"
#include "platform/WinTypes.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>

template <class T>
class CGrowableArray {
public:
    using value_type = T;

    CGrowableArray() = default;
    CGrowableArray(const CGrowableArray& other) { Copy(other); }
    CGrowableArray(CGrowableArray&& other) noexcept { Swap(other); }
    CGrowableArray& operator=(const CGrowableArray& other)
    {
        if (this != &other) Copy(other);
        return *this;
    }
    CGrowableArray& operator=(CGrowableArray&& other) noexcept
    {
        if (this != &other) {
            CGrowableArray empty;
            Swap(empty);
            Swap(other);
        }
        return *this;
    }
    ~CGrowableArray() = default;

    int GetSize() const { return m_count; }
    int GetCount() const { return m_count; }
    int GetUpperBound() const { return m_count - 1; }
    bool IsEmpty() const { return m_count == 0; }
    int GetCapacity() const { return m_capacity; }
    int GetGrowBy() const { return m_growBy; }

    T* GetData() { return m_data.get(); }
    const T* GetData() const { return m_data.get(); }
    T& operator[](int i) { return m_data[i]; }
    const T& operator[](int i) const { return m_data[i]; }
    T& ElementAt(int i) { return m_data[i]; }
    const T& GetAt(int i) const { return m_data[i]; }
    void SetAt(int i, const T& v) { m_data[i] = v; }

    T* begin() { return m_data.get(); }
    T* end() { return m_data.get() + m_count; }
    const T* begin() const { return m_data.get(); }
    const T* end() const { return m_data.get() + m_count; }

    // Resizes to n elements. growBy >= 0 sets the growth step (0: the automatic step),
    // -1 keeps the step set before.
    void SetSize(int n, int growBy = -1)
    {
        if (growBy >= 0) m_growBy = growBy;
        if (n < 0) n = 0;
        if (n == 0) {
            m_data.reset();
            m_count = m_capacity = 0;
            return;
        }
        if (n > m_capacity) Reallocate(GrownCapacity(n));
        // Shrinking keeps the buffer; what is exposed again by a later growth is cleared then.
        for (int i = m_count; i < n; ++i) m_data[i] = T{};
        m_count = n;
    }

    void RemoveAll() { SetSize(0); }

    void SetAtGrow(int i, const T& v)
    {
        if (i < 0) return;
        if (i >= m_count) SetSize(i + 1);
        m_data[i] = v;
    }
    void SetAtGrow(int i, T&& v)
    {
        if (i < 0) return;
        if (i >= m_count) SetSize(i + 1);
        m_data[i] = std::move(v);
    }

    int Add(const T& v)
    {
        const int i = m_count;
        SetAtGrow(i, v);
        return i;
    }
    int Add(T&& v)
    {
        const int i = m_count;
        SetAtGrow(i, std::move(v));
        return i;
    }

    // Inserts count copies of v before index i (at the end when i >= count).
    void InsertAt(int i, const T& v, int count = 1)
    {
        if (count <= 0 || i < 0) return;
        if (i >= m_count) {
            SetSize(i + count);
        } else {
            const int old = m_count;
            SetSize(old + count);
            std::move_backward(m_data.get() + i, m_data.get() + old, m_data.get() + old + count);
        }
        for (int k = 0; k < count; ++k) m_data[i + k] = v;
    }
    void InsertAt(int i, T&& v)
    {
        if (i < 0) return;
        if (i >= m_count) {
            SetSize(i + 1);
        } else {
            const int old = m_count;
            SetSize(old + 1);
            std::move_backward(m_data.get() + i, m_data.get() + old, m_data.get() + old + 1);
        }
        m_data[i] = std::move(v);
    }

    void RemoveAt(int i, int count = 1)
    {
        if (i < 0 || count <= 0 || i >= m_count) return;
        count = std::min(count, m_count - i);
        std::move(m_data.get() + i + count, m_data.get() + m_count, m_data.get() + i);
        for (int k = m_count - count; k < m_count; ++k) m_data[k] = T{};
        m_count -= count;
    }

    void Copy(const CGrowableArray& src)
    {
        if (this == &src) return;
        SetSize(src.m_count);
        std::copy(src.begin(), src.end(), begin());
    }

    void Append(const CGrowableArray& src)
    {
        if (this == &src) {
            const CGrowableArray copy(src);
            Append(copy);
            return;
        }
        const int old = m_count;
        SetSize(old + src.m_count);
        std::copy(src.begin(), src.end(), m_data.get() + old);
    }

    void Swap(CGrowableArray& other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_count, other.m_count);
        std::swap(m_capacity, other.m_capacity);
        std::swap(m_growBy, other.m_growBy);
    }

private:
    int GrownCapacity(int n) const
    {
        std::int64_t step = m_growBy;
        if (step == 0) step = std::max(4, m_count / 8);
        const std::int64_t want = std::max<std::int64_t>(n, std::int64_t(m_capacity) + step);
        return static_cast<int>(std::min<std::int64_t>(want, std::numeric_limits<int>::max()));
    }

    void Reallocate(int capacity)
    {
        std::unique_ptr<T[]> grown(new T[capacity]());
        std::move(m_data.get(), m_data.get() + m_count, grown.get());
        m_data = std::move(grown);
        m_capacity = capacity;
    }

    std::unique_ptr<T[]> m_data;
    int m_count = 0;
    int m_capacity = 0;
    int m_growBy = 0;
};

// How one element of a stored array is written and read. Each stored element type specialises
// it with its byte size and its fields in order.
template <class T>
struct ArrayElementIO;

template <>
struct ArrayElementIO<std::uint32_t> {
    static constexpr std::size_t size = 4;
    static void Write(CArchive& ar, const std::uint32_t& v) { ar << v; }
    static void Read(CArchive& ar, std::uint32_t& v) { ar >> v; }
};

template <>
struct ArrayElementIO<POINT> {
    static constexpr std::size_t size = 8;
    static void Write(CArchive& ar, const POINT& p) { ar << p.x << p.y; }
    static void Read(CArchive& ar, POINT& p) { ar >> p.x >> p.y; }
};

// Writes or reads the stored form of an array. The reader checks the count against the bytes
// left before it allocates anything and reads into a temporary, so a damaged record fails through
// the archive's error and leaves the array as it was.
template <class T>
void SerializeArray(CArchive& ar, CGrowableArray<T>& a)
{
    using IO = ArrayElementIO<T>;
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD>(a.GetSize()));
        for (const T& v : a) IO::Write(ar, v);
        return;
    }
    const std::size_t n = ar.ReadCheckedCount(IO::size);
    if (n > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw CArchiveException(CArchiveException::badIndex, "array count too large");
    CGrowableArray<T> read;
    read.SetSize(static_cast<int>(n));
    for (T& v : read) IO::Read(ar, v);
    a.Swap(read);
}

// The plain arrays of integer values.
using CIndexArray = CGrowableArray<std::uint32_t>;
using CPointArray = CGrowableArray<POINT>;
