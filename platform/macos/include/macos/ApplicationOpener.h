// The system's application opener ("open -a <application> [--args ...]"): starts the main
// executable of an application bundle, Contents/MacOS/<CFBundleExecutable>, detached from the
// caller and never through a shell. The program tk-open offers it on the command line.
#pragma once

#include <string>
#include <vector>

namespace macos {

// The opener program: tk-open beside the running executable, unless a path was set.
std::string ApplicationOpenerPath();
void SetApplicationOpenerPath(const std::string& path);

// A name that stays inside its folder: not empty, not "." or "..", no '/' and no zero byte.
bool IsPlainFileName(const std::string& name);

// The bundle's CFBundleExecutable, read from Contents/Info.plist (the file's name compared
// without regard to case). False with a reason when missing or unsafe.
bool ReadBundleExecutableName(const std::string& bundlePath, std::string& outName,
                              std::string& outReason);

// Starts the bundle's main executable with the arguments; false with a reason when it could
// not be started.
bool OpenApplicationBundle(const std::string& bundlePath, const std::vector<std::string>& args,
                           std::string& outReason);

// The opener's command line: "-a <bundle> [--args <argument>...]"; returns its exit status
// (0 started, 1 failed with a message on standard error).
int RunApplicationOpener(int argc, const char* const* argv);

}  // namespace macos
