#pragma once

// Where a session's time goes, for the one who makes the sessions cheaper: each stretch of the
// session's wall time is charged to one kind of work (the innermost that is running: a shot
// taken while waiting for the program counts as a shot). A session prints its account when its
// desk closes, one line that scripts can add up over a whole run:
//   desk time: total 14.2 s; program start 5.1; waiting for the program 3.0; ...

#include <array>
#include <chrono>
#include <cstdio>
#include <string>

namespace new_user {

enum class DeskWork {
    Own,            // the session's own work: judging shots, reading files
    ProgramStart,   // from the program's launch until its main window shows
    ProgramWait,    // waiting for the program (a window, a name, a file, the screen to show something)
    FixedPause,    // a pause of a set length: how long the user lets an animation play or a recording run
    InputPace,      // the pauses asked of xdotool between moves, clicks and keys
    InputStart,     // the rest of an xdotool run: starting it, its connection, its work
    OtherPrograms,  // the X server, the window manager and the other X clients started
    Shots,          // reading the screen
    Count
};

class DeskClock {
public:
    using Clock = std::chrono::steady_clock;

    static DeskClock& Get()
    {
        static DeskClock clock;
        return clock;
    }

    // Charges the time since the last switch to the work running until now, and runs `work`.
    DeskWork Switch(DeskWork work)
    {
        const auto now = Clock::now();
        m_spent[static_cast<std::size_t>(m_running)] += std::chrono::duration<double>(now - m_since).count();
        m_since = now;
        const DeskWork was = m_running;
        m_running = work;
        return was;
    }

    // Moves time already charged to `from` over to `to` (xdotool's asked pauses, known only
    // once its run has ended).
    void Move(DeskWork from, DeskWork to, double seconds)
    {
        m_spent[static_cast<std::size_t>(from)] -= seconds;
        m_spent[static_cast<std::size_t>(to)] += seconds;
    }

    void Count(DeskWork work) { ++m_counts[static_cast<std::size_t>(work)]; }

    // What a wait for the program counts as: part of the start while the program starts.
    DeskWork Waiting() const { return m_running == DeskWork::ProgramStart ? DeskWork::ProgramStart : DeskWork::ProgramWait; }

    std::string Account()
    {
        Switch(m_running);
        static const char* const names[] = {"own work",     "program start", "waiting for the program", "fixed pauses",
                                            "input pauses", "xdotool runs",  "other programs",          "shots"};
        double total = 0;
        for (double s : m_spent) total += s;
        char line[160];
        std::snprintf(line, sizeof line, "desk time: total %.1f s", total);
        std::string text = line;
        for (std::size_t i = 0; i < m_spent.size(); ++i) {
            std::snprintf(line, sizeof line, "; %s %.1f", names[i], m_spent[i]);
            text += line;
            if (m_counts[i] > 0) text += " (" + std::to_string(m_counts[i]) + ")";
        }
        return text;
    }

private:
    DeskWork m_running = DeskWork::Own;
    Clock::time_point m_since = Clock::now();
    std::array<double, static_cast<std::size_t>(DeskWork::Count)> m_spent{};
    std::array<int, static_cast<std::size_t>(DeskWork::Count)> m_counts{};
};

// Charges its scope to `work`, and the time after it to what ran before.
class DeskWorking {
public:
    explicit DeskWorking(DeskWork work) : m_was(DeskClock::Get().Switch(work)) {}
    ~DeskWorking() { DeskClock::Get().Switch(m_was); }
    DeskWorking(const DeskWorking&) = delete;
    DeskWorking& operator=(const DeskWorking&) = delete;

private:
    DeskWork m_was;
};

}  // namespace new_user
