#pragma once

// Every file a project names is accounted for here, on one road, when a project opens and when
// it is exported: the project's inventory (each object and effect lists the files it names) is
// walked once, every file is looked for and read as far as its kind needs, and each one that is
// missing or unreadable is told once, with the text its reader has always used: in a box where
// the reader has one (shown once the open or the render is over, never inside a render), else in
// the status bar. What the check found goes back to the caller, so that an export that has to
// leave a part out can say so with its result.

#include "geometry/StatusReport.h"
#include "model/ReferencedFile.h"

#include <string>
#include <vector>

class CScene;

enum class ReferencedFileState { Present, Missing, Unreadable };

struct CheckedFile {
    ReferencedFile file;
    ReferencedFileState state = ReferencedFileState::Present;
};

enum class FileCheckMoment { Open, Export };

// Every file the project names, in the project's order (the sound first, then the objects from
// the bottom up, a group's members after the group), each path of a kind once.
ReferencedFiles ListProjectFiles(const CScene& scene);

// Looks for the file where its reader looks for it and reads as much of it as that reader needs
// to begin: a picture's size, a sound's format, a movie's first header.
ReferencedFileState CheckReferencedFile(const ReferencedFile& file);

// The text a file of the kind in this state is told with, and whether it comes in a box.
std::string ReferencedFileText(const ReferencedFile& file, ReferencedFileState state);
bool IsToldInABox(const ReferencedFile& file, ReferencedFileState state);

// The road: checks every file of the project once and tells each failure once. At an export the
// project's sound is not told here: the export says in its result that its movie is without it.
// Returns the files that are missing or unreadable.
std::vector<CheckedFile> AccountForReferencedFiles(const CScene& scene, FileCheckMoment moment);

// What a movie export (or another product with sound: "package") says when it had to leave the
// sound out: the file it names is gone, or it is there and could not be read.
std::string SoundLeftOutText(const std::string& path, ReferencedFileState state, const std::string& product = "movie");

// The sound an animation package is to carry as it is: a file whose name ends in "wav" is read as
// every sound of the program is, since the package tells its player it holds a wave; any other
// (an MP3) must be there and readable to the end.
ReferencedFileState CheckPackageSound(const std::string& path);

// The road as an export takes it, made before the export renders anything: the project's files
// are checked, and the boxes about them (and any a render meets) wait until the export is over.
class CExportFileCheck {
public:
    explicit CExportFileCheck(const CScene& scene);
    const std::vector<CheckedFile>& Failed() const { return m_failed; }
    // What the export's result says about the project's sound: "" when it went into the movie or
    // the project has none; otherwise why not, from the check or, for a file that was there, the
    // writer's refusal.
    std::string SoundLeftOut(bool writerRefused, const std::string& soundPath) const;

private:
    CFileErrorBoxesHeld m_held;
    std::vector<CheckedFile> m_failed;
};
