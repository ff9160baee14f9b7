#pragma once

// A before or after record of the sound the project names (the audio page's file, and the path a
// project file named where no file was found). Undo and Redo both put the recorded sound back:
// of a pair, Undo acts on the before record and Redo on the after record.

#include "model/Comand.h"

#include <string>

class CAudioFileComand : public CComand {
public:
    // The record starts from the scene's sound.
    CAudioFileComand();
    // Pushes itself: before the sound changes with 0, after it with 1.
    explicit CAudioFileComand(int keepRedo);

    void Redo() override { Apply(); }
    void Undo() override { Apply(); }
    void Serialize(CArchive& ar) override;

private:
    void Apply();

    std::string m_path;
    std::string m_unfound;
};
