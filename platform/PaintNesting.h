#pragma once

// Paints asked for while a window of the program is painting. A window's paint handler may run
// work that reports as it goes (a progress bar, a status pane, a window told to update now), and
// painting another window at once from inside a paint is what Qt cannot do: it warns of a
// recursive repaint and the nested paint draws nothing. Such a paint waits for the event loop,
// as an invalidated window does.

class QWidget;

// Held by a window's paint, for as long as its handlers run.
class CPaintNesting {
public:
    CPaintNesting();
    ~CPaintNesting();
    CPaintNesting(const CPaintNesting&) = delete;
    CPaintNesting& operator=(const CPaintNesting&) = delete;
};

// Whether a window of the program is painting now.
bool AfxIsPainting();

// Paints `widget` now, or, while another paint runs, as soon as the event loop comes round.
void AfxRepaintNow(QWidget* widget);
