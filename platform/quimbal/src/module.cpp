// The host's compatibility run-time: relocatable handles, the current picture, and the
// roles the older plug-in interface imports. Each family lives in its own file.
