// The updater's class library over std::filesystem and POSIX. Each family lives in its own file.
