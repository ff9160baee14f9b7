#pragma once

// The document of the single template. It holds no project data of its own: New, Open and Save
// go to the scene, and its modified flag follows the scene's.

#include "platform/Document.h"

#include <cstdint>
#include <functional>
#include <optional>

class CSkarvelDoc : public CDocument {
    DECLARE_DYNCREATE(CSkarvelDoc)
public:
    BOOL OnNewDocument() override;
    // Returns the scene's result: a file that could not be read leaves the project, its path
    // and title and the undo history as they were.
    BOOL OnOpenDocument(const char* path) override;
    // Returns the scene's result: a file that could not be written leaves the modified flag.
    BOOL OnSaveDocument(const char* path) override;
    // Asks "Save changes?" when what Save would write differs from what was last saved or opened
    // (or from the project as it started): an edit that forgot to set the modified flag still
    // asks, and a flag set by what is no edit (a pixel selection, a playback, a dialog closed
    // unchanged) does not. The flag decides only before a project was ever marked clean.
    BOOL SaveModified() override;

    // The project as it stands is the saved one: both modified flags clear, and what Save would
    // write now is what later questions compare with.
    void MarkClean();
    // Whether what Save would write differs from the project as last marked clean.
    bool DiffersFromClean();
    // Whether SaveModified would ask now.
    bool WouldAskToSave();
    // Counts the times the project was marked clean (saved, opened, made anew).
    unsigned GetCleanCount() const { return m_cleanCount; }
    // Told at the end of every MarkClean, with the project as it was marked clean: a road that
    // builds in the project it made anew marks it clean before it builds, and a watcher that
    // looks only once the command has returned would take the built project for the clean one.
    static void SetMarkCleanWatch(std::function<void()> told);

    // Save (prompting for a name when there is none, or always with saveAs); the path the
    // project went to becomes the document's path. False when nothing was saved.
    BOOL DoSave(BOOL saveAs);
    static void ActivateFirstView();

private:
    std::optional<std::uint64_t> m_cleanFingerprint;
    unsigned m_cleanCount = 0;
};

// The document's MarkClean, or the scene's flag alone when there is no document.
void MarkProjectClean();

// The first document of the first template, or null.
CSkarvelDoc* GetSkarvelDoc();

// The start of a project that a wizard builds: a new, untitled project (never the file that was
// open, which may be a shipped sample) on the default project settings, with no undo history.
void StartWizardProject();

// Whether the path is one of the sample projects shipped in the program's folder: those are
// read-only material, never a place to save to.
bool IsShippedSample(const std::string& path);
