// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The user's private folder of the program in the user's cache directory (XDG cache home), which survives a
// reboot: the place of last resort for a report that the reports folder cannot take. Creates it readable
// by its owner only, tightens the rights of one that exists, and returns its path ending with "/". Throws
// std::runtime_error when the directory cannot be made private.
QString PreparePrivateDirectory();

// A directory of this running program alone, on this computer, in place of the user's temporary-files
// directory: its scratch pages and their pictures, the help page and the office's profile. Programs of
// one user (on one computer, or on a room of computers that share a home) never share it. It lies under
// $XDG_RUNTIME_DIR/testirovanie/ (per login, local, owner-only) when that is set, else in the system's
// temporary directory; owner-only, holding the program's owner mark. Each call makes a new one. Returns its
// path ending with "/"; throws std::runtime_error when none can be made.
QString PrepareProgramDirectory();
// Removes a directory made by PrepareProgramDirectory, with all it holds; the program's last step.
void RemoveProgramDirectory(const QString& directory);
// Program directories left by programs of this computer that are gone (killed outright, a power cut).
// Returns how many were removed.
int RemoveAbandonedProgramDirectories();

// The user's state directory of the program ($XDG_STATE_HOME/testirovanie, by default
// ~/.local/state/testirovanie), owner-only, for what must survive a power cut: run journals. Ends with "/".
// Throws std::runtime_error when it cannot be made private.
QString PrepareStateDirectory();
// The path PrepareStateDirectory prepares, ending with "/", without making it; empty when the user has no
// home.
QString StateDirectoryPath();
