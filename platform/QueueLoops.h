#pragma once

// How the loops that read the UI thread's queue (GetMessage, PeekMessage, PumpWaitingMessages,
// PumpUntil; Messages.h) are nested now, for code run from inside the toolkit's loop that has to
// tell a loop waiting for the user from one busy with what was queued already (a test driving
// the program with the toolkit's test events, which end by running the toolkit's loop).

// How many of them are running now on the UI thread; 0 outside them.
int AfxQueueLoopDepth();
// The depth of the innermost loop when it is waiting now for something to come (GetMessage
// with nothing queued, PeekMessage letting the toolkit run, PumpUntil between its rounds) and
// what runs now was reached straight from that wait; 0 while a window procedure, a loop of the
// toolkit's own (a box's) or a round of a loop that hands out what was queued (PumpWaitingMessages)
// runs instead.
int AfxQueueWaitingLoop();
