#pragma once

#include <functional>

class Application;
class TMainFM;

// The start-up that the program, its tests and its benchmarks share: the forms' data, the Qt
// application, the application object with the program's title, the window icon. Then run does
// the rest while they stand; its result is the exit code.
int StartProgram(int& argc, char** argv, const std::function<int(Application&)>& run);

// The program from start to end: the start-up, the main window, the report form, then the
// message loop. beforeLoop runs once both forms exist.
int RunProgram(int& argc, char** argv,
               const std::function<void(Application&, TMainFM&)>& beforeLoop = {});
