#pragma once

// The nine tool groups of the palette and the tools that stand in a palette slot until their
// own classes replace them. Each group's constructor builds its sub-tools in menu order.

#include "tools/ToolGroup.h"

#include <memory>

// The id the free-draw selection sub-tool answers to; no other tool uses it.
constexpr int kFreeDrawSelectionToolId = 1810;

class CRectToolGroup : public CToolGroup {
public:
    CRectToolGroup();
};

class CCurveToolGroup : public CToolGroup {
public:
    CCurveToolGroup();
};

class CTextToolGroup : public CToolGroup {
public:
    CTextToolGroup();
};

class CZoomToolGroup : public CToolGroup {
public:
    CZoomToolGroup();
};

class CMaskToolGroup : public CToolGroup {
public:
    CMaskToolGroup();
};

class CSimCtrlToolGroup : public CToolGroup {
public:
    CSimCtrlToolGroup();
};

class CImageToolGroup : public CToolGroup {
public:
    CImageToolGroup();
};

class CSelectionAreaToolGroup : public CToolGroup {
public:
    CSelectionAreaToolGroup();
};

class CBlurToolGroup : public CToolGroup {
public:
    CBlurToolGroup();
};

// A top-level tool whose behaviour comes later: the base behaviour with its palette button.
std::unique_ptr<CTool> MakePaletteTool(int id, const char* iconName);
