#pragma once

// A dialog that is cancelled (Cancel, Escape, its close box: any end but OK) leaves the project's
// history as it found it. A dialog that applies what the user does while it is open records those
// changes as steps, and on Cancel its owner puts the start back, often as one more step, after
// the dialog's run has returned: the steps are what the user did, but Cancel says the user did
// nothing. So each modal run marks the history and the project as they are when it begins; once
// a run that was not answered with OK has ended, and the handler that ran it has returned, a
// project that is again as the run found it (saved bytes and painter selection) gets that
// history back, and its modified flags with it, so that neither Undo nor the save question
// finds what the dialog did. A project that is not as it was keeps its steps: nothing the user
// can still see is ever left without the step that takes it back.

// Hears every modal run of a dialog from now on (platform's modal run watch).
void InstallCancelledRunHistory();
void RemoveCancelledRunHistory();
// The cancelled runs not judged yet are judged now (the program's own call comes once the
// handler that ran the dialog has returned); for tests that do not run the program's loop.
void SettleCancelledRuns();
