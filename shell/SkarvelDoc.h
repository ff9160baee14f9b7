#pragma once

// The document of the single template. It holds no project data of its own: New, Open and Save
// go to the scene, and its modified flag follows the scene's.

#include "platform/Document.h"

class CSkarvelDoc : public CDocument {
    DECLARE_DYNCREATE(CSkarvelDoc)
public:
    BOOL OnNewDocument() override;
    // Returns the scene's result: a file that could not be read leaves the project, its path
    // and title and the undo history as they were.
    BOOL OnOpenDocument(const char* path) override;
    // Returns the scene's result: a file that could not be written leaves the modified flag.
    BOOL OnSaveDocument(const char* path) override;
    BOOL SaveModified() override;

    // Save (prompting for a name when there is none, or always with saveAs); the path the
    // project went to becomes the document's path. False when nothing was saved.
    BOOL DoSave(BOOL saveAs);
    static void ActivateFirstView();
};

// The first document of the first template, or null.
CSkarvelDoc* GetSkarvelDoc();

// The start of a project that a wizard builds: a new, untitled project (never the file that was
// open, which may be a shipped sample) on the default project settings, with no undo history.
void StartWizardProject();

// Whether the path is one of the sample projects shipped in the program's folder: those are
// read-only material, never a place to save to.
bool IsShippedSample(const std::string& path);
