#pragma once
// The openers through which the feature folders open each other's windows
// (data/OpenWindows.h), set to the windows this program has.

namespace velora::app {

// Sets every opener; the program does this once at start, before any window
// opens. Setting them again sets the same openers.
void registerWindows();

}  // namespace velora::app
