// Win32 stand-in (KERNEL32, USER32, GDI32, WINMM, OLE32, SHELL32, COMDLG32) over POSIX,
// glibc and ICU, with a simulated desktop that tests can drive. Each family lives in its own file.
