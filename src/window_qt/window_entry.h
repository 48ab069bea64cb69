// The entry of the Linux settings window: the one function the window module
// exports. The program loads the module and looks this name up only for the
// window run, so that "-auto" never loads Qt.
#pragma once

// Runs the settings window with the program's arguments until it closes;
// returns the program's exit status. Failures are reported here, on stderr
// and in a message box.
extern "C" __attribute__((visibility("default"))) int RvxRunWindow(int argc, char** argv);
