#include "platform/QtBridge.h"
#include "platform/WndImpl.h"

QWidget* AfxCreateControlWidget(CWnd*, const CREATESTRUCT&, QWidget*) { return nullptr; }
