/*
 * Puts together the tool groups of the palette and makes its plain single tools. Each group
 * constructor passes its button id and icon name to the base, adds its sub-tools in menu order and
 * then dresses the button. The first sub-tool added is the one current at the start. The palette
 * must already exist at that point, because the button setup does nothing without it.
 */
#include "tools/ToolGroups.h"

#include "tools/ArtTextTool.h"
#include "tools/CurveTool.h"
#include "tools/EllipseTool.h"
#include "tools/FigureTextTool.h"
#include "tools/FreeHandLineTool.h"
#include "tools/ExtractObjectTool.h"
#include "tools/FreeHandShapeTool.h"
#include "tools/IconExtractTool.h"
#include "tools/ImageTool.h"
#include "tools/MovieTool.h"
#include "tools/MaskTool.h"
#include "tools/PanTool.h"
#include "tools/RetouchTools.h"
#include "tools/RectTool.h"
#include "tools/SelectAreaTool.h"
#include "tools/SimCtrlTool.h"
#include "tools/SpecialGraphicTool.h"
#include "tools/StarTool.h"
#include "tools/TextTool.h"
#include "tools/ZoomInTool.h"
#include "tools/ZoomOutTool.h"

// The base constructor has already marked this as a group, which the button setup needs in order
// to draw the sub-menu mark.
CRectToolGroup::CRectToolGroup() : CToolGroup(373, "RECT")
{
    AddSubTool(std::make_unique<CRectTool>());
    AddSubTool(std::make_unique<CEllipseTool>());
    AddSubTool(std::make_unique<CStarTool>());
    AddSubTool(std::make_unique<CSpecialGraphicTool>());
    SetupToolButton(GetName());
}

CCurveToolGroup::CCurveToolGroup() : CToolGroup(294, "CURVE")
{
    AddSubTool(std::make_unique<CCurveTool>());
    AddSubTool(std::make_unique<CFreeHandLineTool>());
    AddSubTool(std::make_unique<CFreeHandShapeTool>());
    SetupToolButton(GetName());
}

// The id 305 equals the text tool's own id, and that tool is added first, so group and initial
// sub-tool agree.
CTextToolGroup::CTextToolGroup() : CToolGroup(305, "TEXT")
{
    AddSubTool(std::make_unique<CTextTool>());
    AddSubTool(std::make_unique<CArtTextTool>());
    AddSubTool(std::make_unique<CFigureTextTool>());
    SetupToolButton(GetName());
}

// The group's icon is set here, but a sub-tool's hint reaches the button only when a selection
// changes the current index.
CZoomToolGroup::CZoomToolGroup() : CToolGroup(302, "ZOOMIN")
{
    AddSubTool(std::make_unique<CZoomInTool>());
    AddSubTool(std::make_unique<CZoomOutTool>());
    AddSubTool(std::make_unique<CPanTool>());
    SetupToolButton(GetName());
}

CMaskToolGroup::CMaskToolGroup() : CToolGroup(408, "MASK")
{
    AddSubTool(std::make_unique<CMaskTool>());
    AddSubTool(std::make_unique<CExtractObjectTool>());
    SetupToolButton(GetName());
}

CSimCtrlToolGroup::CSimCtrlToolGroup() : CToolGroup(321, "SC")
{
    AddSubTool(std::make_unique<CSimCtrlTool>());
    AddSubTool(std::make_unique<CIconExtractTool>());
    SetupToolButton(GetName());
}

CImageToolGroup::CImageToolGroup() : CToolGroup(345, "IMAGE")
{
    AddSubTool(std::make_unique<CImageTool>());
    AddSubTool(std::make_unique<CMovieTool>());
    SetupToolButton(GetName());
}

// Inserting a tool in the middle would shift the index and menu command of those after it; the
// curve selection, for example, is index 3.
CSelectionAreaToolGroup::CSelectionAreaToolGroup() : CToolGroup(312, "PAINTER_CLIP")
{
    AddSubTool(std::make_unique<CRectSelectTool>());
    AddSubTool(std::make_unique<CElipseSelectTool>());
    AddSubTool(std::make_unique<CFreeSelectTool>());
    AddSubTool(std::make_unique<CCurveSelectTool>());
    AddSubTool(std::make_unique<CHLineSelectTool>());
    AddSubTool(std::make_unique<CVLineSelectTool>());
    SetupToolButton(GetName());
}

CBlurToolGroup::CBlurToolGroup() : CToolGroup(1168, "BLUR")
{
    AddSubTool(std::make_unique<CBlurTool>());
    AddSubTool(std::make_unique<CLightTool>());
    AddSubTool(std::make_unique<CCloneTool>());
    AddSubTool(std::make_unique<CSaturationTool>());
    SetupToolButton(GetName());
}

// The result has only the base behaviour: presses do nothing, there is no options page and the
// cursor is the arrow. The icon name must not be null, since it is converted to a string.
std::unique_ptr<CTool> MakePaletteTool(int id, const char* iconName)
{
    auto tool = std::make_unique<CNamedTool>(id, iconName, "", "");
    tool->SetupToolButton(iconName);
    return tool;
}
