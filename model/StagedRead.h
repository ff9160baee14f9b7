#pragma once

// A project file is read into staging and replaces the open project only once it was read
// whole. While that read runs, what the staged objects and frames do to themselves (marking
// the project as modified, invalidating frames) must not reach the open project: a read that
// fails leaves it exactly as it was.

// True on the reading thread while a project file's objects and frames are read into staging.
bool IsReadingStagedProject();

// Counts a read into staging for the time it lasts; End ends it early (before the commit).
class CStagedReadScope {
public:
    CStagedReadScope();
    ~CStagedReadScope() { End(); }
    void End();
    CStagedReadScope(const CStagedReadScope&) = delete;
    CStagedReadScope& operator=(const CStagedReadScope&) = delete;

private:
    bool m_active = true;
};
