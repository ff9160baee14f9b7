#include "platform/PaintNesting.h"

#include <QWidget>

namespace {

// Paints happen on the GUI thread only.
int g_depth = 0;

}  // namespace

CPaintNesting::CPaintNesting() { ++g_depth; }

CPaintNesting::~CPaintNesting() { --g_depth; }

bool AfxIsPainting() { return g_depth > 0; }

void AfxRepaintNow(QWidget* widget)
{
    if (!widget) return;
    if (AfxIsPainting()) widget->update();
    else widget->repaint();
}
