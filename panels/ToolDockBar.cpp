#include "panels/ToolDockBar.h"

CToolDockBar::CToolDockBar() = default;

CToolDockBar::~CToolDockBar()
{
    if (GetSafeHwnd()) DestroyWindow();
}
