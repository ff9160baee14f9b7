/*
 * Walks a row tree depth first, each parent before its children; a rejected row takes its whole
 * subtree out.
 */
#include "panels/ObjectVisitor.h"

#include "panels/TCItem.h"

void CObjectVisitor::Visit(CTCItem* row)
{
    Apply(row);
    for (CTCItem* c = row->firstChild; c; c = c->nextSibling)
        if (Accept(c)) Visit(c);
}

void CObjectVisitor::Run()
{
    if (m_root && Accept(m_root)) Visit(m_root);
}

bool CObjectVisitor::Accept(CTCItem*)
{
    return true;
}

void CObjectVisitor::Apply(CTCItem*) {}
