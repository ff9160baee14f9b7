#pragma once

// The user's home folder, where file dialogs start before the program remembers a folder of its
// own.

#include <string>

// $HOME, else the account's home folder; "/" only when there is none.
std::string GetHomeFolder();
