#pragma once

// A graphic object that owns other graphic objects, its children, and shows them as one. The
// painter derives from it and never holds children.

#include "model/Curver.h"
#include "platform/WinTypes.h"

#include <memory>
#include <vector>

class CCompound : public CCurver {
public:
    CCompound();
    ~CCompound() override;

    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    std::vector<std::unique_ptr<CGraphObj>>& GetChildList() { return m_children; }

protected:
    std::vector<std::unique_ptr<CGraphObj>> m_children;
    POINT m_origin{0, 0};
};
