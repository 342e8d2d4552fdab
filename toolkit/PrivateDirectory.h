#pragma once

#include <QString>

// The program's private directory for its pages and the learners' reports, in place of the user's
// temporary-files directory: the program's folder in the user's cache directory (XDG cache home), which
// survives a reboot. Creates it readable by its owner only, tightens the rights of one that exists, and
// returns its path ending with "/". Throws std::runtime_error when the directory cannot be made private.
QString PreparePrivateDirectory();
