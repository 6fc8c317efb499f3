// Fontconfig keeps a few bytes from parsing its configuration files that nothing frees (a fault
// of the installed fontconfig, not of this program). The fast unwinder stops inside fontconfig,
// so only the module can be named. LeakSanitizer reads this list from the test program.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
