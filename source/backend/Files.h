#pragma once
// The file-system probes of the asset lookups. Names that mods and scripts supply are
// joined into paths, so a joined path that climbs above the working folder is treated
// as missing: nothing outside the game's folder is found or read through a name.
#include "runtime/String.h"

namespace backend::files {

// The path, normalised, leaves the working folder ("../x", "mods/../../x").
bool climbsOut(const rt::String& path);
// Saving (the benchmarks switch it): a path without ".." is told apart without normalising.
extern bool climbsOutTellsPlainPaths;
// A file or folder is there, inside the working folder.
bool exists(const rt::String& path);
// A folder is there, inside the working folder.
bool isDirectory(const rt::String& path);
// A regular file is there (links followed), inside the working folder. Anything else
// there (a folder, a pipe, a device) counts as missing, with a diagnostic line.
bool isFile(const rt::String& path);

}  // namespace backend::files
