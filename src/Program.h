#pragma once

#include <functional>

class Application;
class TMainFM;

// The program from start to end: the application object and its title, the main window, the
// report form, then the message loop. beforeLoop runs once both forms exist.
int RunProgram(int& argc, char** argv,
               const std::function<void(Application&, TMainFM&)>& beforeLoop = {});
