// What the status bar told about a file that could not be read stays there through the drawing
// that follows (the frames drawn with their progress bar), until the user acts.

#include "geometry/StatusProgress.h"
#include "geometry/StatusReport.h"
#include "geometry/StatusText.h"

#include <gtest/gtest.h>

TEST(StatusKeptTest, AFileToldInTheStatusBarOutlastsLaterWorkUntilTheUserActs)
{
    ResetFileErrorReports();
    ShowIdleStatusText();
    auto work = [] {
        SetStatusProgressRange(3, "Render Frames.......");
        SetStatusProgressPos(1);
        EndStatusProgress();
    };
    ReportFileErrorOnce("/p/voice.wav", "The sound file /p/voice.wav was not found.");
    work();
    EXPECT_EQ(GetStatusText(), "The sound file /p/voice.wav was not found.");
    // A second file told is the one that stays.
    ReportFileErrorOnce("/p/m.png", "/p/m.png was not found.");
    work();
    EXPECT_EQ(GetStatusText(), "/p/m.png was not found.");
    // A click, a key or a command brings the idle text back, and later work leaves it there.
    ShowIdleStatusText();
    work();
    EXPECT_EQ(GetStatusText(), "Ready");

    // A file that reads again, or a project that goes, takes its text along.
    ReportFileErrorOnce("/p/t.png", "/p/t.png was not found.");
    WithdrawFileError("/p/t.png");
    work();
    EXPECT_EQ(GetStatusText(), "Ready");
    ReportFileErrorOnce("/p/u.png", "/p/u.png was not found.");
    ResetFileErrorReports();
    work();
    EXPECT_EQ(GetStatusText(), "Ready");
    // Work whose own text was replaced meanwhile leaves the pane alone.
    SetStatusProgressRange(2, "Render Frames.......");
    SetStatusText("Export GIF finished");
    EndStatusProgress();
    EXPECT_EQ(GetStatusText(), "Export GIF finished");
}
