#include "macos/CoreServices.h"

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "macos/ApplicationOpener.h"
#include "qorn/VProcessLauncher.h"

OSStatus FSPathMakeRef(const UInt8* path, FSRef* ref, Boolean* isDirectory) {
  if (!path || !ref) return fnfErr;
  const char* p = reinterpret_cast<const char*>(path);
  struct stat st;
  if (std::strlen(p) >= sizeof ref->path || stat(p, &st) != 0) return fnfErr;
  std::strcpy(ref->path, p);
  if (isDirectory) *isDirectory = S_ISDIR(st.st_mode);
  return noErr;
}

OSStatus LSOpenFSRef(const FSRef* ref, FSRef* launchedRef) {
  if (!ref) return fnfErr;
  if (launchedRef) *launchedRef = *ref;
  struct stat st;
  if (stat(ref->path, &st) != 0) return fnfErr;
  if (S_ISDIR(st.st_mode)) {
    std::string reason;
    return macos::OpenApplicationBundle(ref->path, {}, reason) ? noErr : kLSApplicationNotFoundErr;
  }
  return qorn::VProcessLauncher::StartDetached({"xdg-open", ref->path}, true) == 0
             ? noErr
             : kLSApplicationNotFoundErr;
}

namespace {
int16_t gCurrentResFile = 0;
}  // namespace

int16_t CurResFile() { return gCurrentResFile; }
void UseResFile(int16_t reference) { gCurrentResFile = reference; }
