// tk-open: the application opener on the command line ("tk-open -a <bundle> [--args ...]").
#include "macos/ApplicationOpener.h"

int main(int argc, char** argv) { return macos::RunApplicationOpener(argc, argv); }
