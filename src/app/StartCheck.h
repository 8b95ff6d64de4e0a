#pragma once
// "velora --smoke": starts as the program does up to the login window, with
// the settings, the company list and the remembered login read, then closes
// it. Prints one line when the window is up with the companies offered;
// any message the start would have shown goes to standard error and fails
// the check. Used to try an installed program without a user at the screen.

namespace velora::app {

// 0 when the login window came up offering at least one company, else 1.
int runStartCheck();

}  // namespace velora::app
