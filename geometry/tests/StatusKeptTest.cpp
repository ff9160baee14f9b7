// What the status bar told about a file that could not be read stays there through the drawing
// that follows (the frames drawn with their progress bar), until the user acts.

#include "geometry/StatusProgress.h"
#include "geometry/StatusReport.h"
#include "geometry/StatusText.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

TEST(StatusKeptTest, AFileToldInTheStatusBarOutlastsLaterWorkUntilTheUserActs)
{
    // Work that shows its progress, and work that found nothing to show it for, end alike.
    using Work = std::function<void(const std::function<void()>&)>;
    const Work shown = [](const std::function<void()>& during) {
        SetStatusProgressRange(3, "Render Frames.......");
        SetStatusProgressPos(1);
        if (during) during();
        EndStatusProgress();
    };
    const Work skipped = [](const std::function<void()>& during) {
        const std::string before = GetStatusText();
        if (during) during();
        SkipStatusProgress(3, before);
    };
    for (const auto& [name, doWork] : {std::pair{"shown", shown}, std::pair{"skipped", skipped}}) {
        SCOPED_TRACE(name);
        const auto work = [&doWork = doWork] { doWork({}); };
        ResetFileErrorReports();
        ShowIdleStatusText();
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
        // A text put there before the work began goes with it.
        SetStatusText("Position:(3,4)");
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
        EXPECT_EQ(GetStatusProgressPos(), 0);
        EXPECT_EQ(GetStatusProgressUpper(), 3);
        // Work whose own text was replaced meanwhile leaves the pane alone.
        doWork([] { SetStatusText("Export GIF finished"); });
        EXPECT_EQ(GetStatusText(), "Export GIF finished");
    }
}
