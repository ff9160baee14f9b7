/*
 * Words a message by checking the disk.
 */
#include "gif/ExportSound.h"

#include <filesystem>

std::string SoundLeftOutText(const std::string& path)
{
    // A failed check reads as not found, without throwing.
    std::error_code error;
    const bool there = std::filesystem::exists(path, error);
    return "No sound in the movie: the sound file " + path + (there ? " could not be read." : " was not found.");
}
