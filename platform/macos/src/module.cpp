// CoreFoundation and CoreServices calls of the updater over libplist and POSIX processes.
