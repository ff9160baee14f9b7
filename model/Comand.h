#pragma once

// The base of every undo command. Commands live in the undo manager only as the records their
// Serialize writes; a record begins with its type code, written twice.

class CArchive;

class CComand {
public:
    CComand() = default;
    CComand(const CComand&) = delete;
    CComand& operator=(const CComand&) = delete;
    virtual ~CComand() = default;

    virtual void Redo() = 0;
    virtual void Undo() = 0;
    virtual void Serialize(CArchive& ar) = 0;

    int GetType() const { return m_type; }
    // 0: chained; the manager acts on the record below it (before/after pairs).
    int IsSingle() const { return m_single; }

protected:
    int m_type = 0;
    int m_single = 1;
};
