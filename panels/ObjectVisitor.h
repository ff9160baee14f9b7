#pragma once

// Walks the timeline rows from a root: the visitor decides which rows it accepts and what it
// does with each. Collapsed rows are visited too.

class CTCItem;

class CObjectVisitor {
public:
    explicit CObjectVisitor(CTCItem* root) : m_root(root) {}
    virtual ~CObjectVisitor() = default;

    // Applies the action to the row, then visits every accepted child in order.
    virtual void Visit(CTCItem* row);
    // Visits the root when it is accepted.
    virtual void Run();
    virtual bool Accept(CTCItem* row);
    virtual void Apply(CTCItem* row);

protected:
    CTCItem* m_root;
};
