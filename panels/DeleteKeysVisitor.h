#pragma once

#include "panels/ObjectVisitor.h"

#include <memory>
#include <vector>

class CKey;

// Removes the selected keys of every key row; each object is evaluated again at the current
// frame, leaves the timeline selection and has its frames marked stale. The removed keys are
// freed with the visitor, once nothing refers to them.
class CDeleteKeysVisitor : public CObjectVisitor {
public:
    explicit CDeleteKeysVisitor(CTCItem* root) : CObjectVisitor(root) {}
    ~CDeleteKeysVisitor() override;
    void Apply(CTCItem* row) override;

private:
    std::vector<std::unique_ptr<CKey>> m_removed;
};
