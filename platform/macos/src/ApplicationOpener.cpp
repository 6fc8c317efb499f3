#include "macos/ApplicationOpener.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "macos/CoreFoundation.h"
#include "qorn/VFileSystem.h"
#include "qorn/VProcessLauncher.h"

namespace macos {

namespace {

std::string& OpenerOverride() {
  static std::string path;
  return path;
}

}  // namespace

std::string ApplicationOpenerPath() {
  if (!OpenerOverride().empty()) return OpenerOverride();
  std::string exe(4096, '\0');
  ssize_t n = readlink("/proc/self/exe", exe.data(), exe.size() - 1);
  if (n <= 0) return "tk-open";
  exe.resize(static_cast<size_t>(n));
  return exe.substr(0, exe.find_last_of('/') + 1) + "tk-open";
}

void SetApplicationOpenerPath(const std::string& path) { OpenerOverride() = path; }

bool IsPlainFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

bool ReadBundleExecutableName(const std::string& bundlePath, std::string& outName,
                              std::string& outReason) {
  outName.clear();
  qorn::VFilePath plistPath = qorn::ResolvePathIgnoringCase(
      qorn::VFilePath::FolderFromPosix(bundlePath).ToRelative("Contents/Info.plist"));
  const std::string& p = plistPath.GetPath();
  CFURLRef url = CFURLCreateFromFileSystemRepresentation(
      kCFAllocatorDefault, reinterpret_cast<const UInt8*>(p.data()), static_cast<CFIndex>(p.size()), false);
  CFDataRef data = nullptr;
  SInt32 error = 0;
  CFURLCreateDataAndPropertiesFromResource(kCFAllocatorDefault, url, &data, nullptr, nullptr, &error);
  CFRelease(url);
  if (!data) {
    outReason = "cannot read " + p;
    return false;
  }
  CFPropertyListRef list = CFPropertyListCreateFromXMLData(kCFAllocatorDefault, data, 0, nullptr);
  CFRelease(data);
  bool ok = false;
  if (list && CFGetTypeID(list) == CFDictionaryGetTypeID()) {
    CFStringRef key = CFStringCreateWithCString(kCFAllocatorDefault, "CFBundleExecutable",
                                                kCFStringEncodingUTF8);
    auto value = static_cast<CFTypeRef>(
        CFDictionaryGetValue(static_cast<CFDictionaryRef>(list), key));
    CFRelease(key);
    if (value && CFGetTypeID(value) == CFStringGetTypeID()) {
      CFStringRef text = static_cast<CFStringRef>(value);
      std::string buffer(4 * static_cast<size_t>(CFStringGetLength(text)) + 1, '\0');
      if (CFStringGetCString(text, buffer.data(), static_cast<CFIndex>(buffer.size()),
                             kCFStringEncodingUTF8)) {
        outName = buffer.c_str();
        ok = true;
      }
    }
  }
  if (list) CFRelease(list);
  if (!ok) {
    outReason = "no CFBundleExecutable text in " + p;
    return false;
  }
  if (!IsPlainFileName(outName)) {
    outReason = "CFBundleExecutable does not name a file inside the bundle: " + outName;
    outName.clear();
    return false;
  }
  return true;
}

bool OpenApplicationBundle(const std::string& bundlePath, const std::vector<std::string>& args,
                           std::string& outReason) {
  std::string name;
  if (!ReadBundleExecutableName(bundlePath, name, outReason)) return false;
  qorn::VFilePath bundle = qorn::VFilePath::FolderFromPosix(bundlePath);
  std::string exe = bundle.ToRelative("Contents/MacOS/" + name).GetPath();
  struct stat st;
  if (lstat(exe.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    outReason = "no executable file " + exe;
    return false;
  }
  std::vector<std::string> argv{exe};
  argv.insert(argv.end(), args.begin(), args.end());
  if (qorn::VProcessLauncher::StartDetached(argv, false) != 0) {
    outReason = "cannot start " + exe;
    return false;
  }
  return true;
}

int RunApplicationOpener(int argc, const char* const* argv) {
  std::string bundle;
  std::vector<std::string> args;
  int i = 1;
  for (; i < argc; ++i) {
    std::string word = argv[i];
    if (word == "-a" && i + 1 < argc) {
      bundle = argv[++i];
    } else if (word == "--args") {
      for (++i; i < argc; ++i) args.emplace_back(argv[i]);
    } else {
      fprintf(stderr, "usage: tk-open -a <application> [--args <argument>...]\n");
      return 1;
    }
  }
  if (bundle.empty()) {
    fprintf(stderr, "usage: tk-open -a <application> [--args <argument>...]\n");
    return 1;
  }
  std::string reason;
  if (!OpenApplicationBundle(bundle, args, reason)) {
    fprintf(stderr, "tk-open: unable to open %s: %s\n", bundle.c_str(), reason.c_str());
    return 1;
  }
  return 0;
}

}  // namespace macos
