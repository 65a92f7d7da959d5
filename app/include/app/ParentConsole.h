// The console of a window program on Windows.
#pragma once

namespace vantori_app {

// On Windows, where the window program opens no console of its own: standard output and error
// that are not redirected go to the console of the program that started it (a command prompt
// reading --help), when it has one. Elsewhere nothing changes.
void UseParentConsole();

}  // namespace vantori_app
