// Property lists of application bundles.
#pragma once

#include "macos/CoreFoundation.h"
#include "qorn/VFilePath.h"
#include "qorn/VString.h"

namespace MacUtils {

// The bundle's "Contents/info.plist" (the name compared without regard to case), or null.
CFPropertyListRef LoadInfoPlist(const qorn::VFilePath& bundleFolder);
// The property-list file itself, or null (a message goes to standard error when it cannot be
// read).
CFPropertyListRef LoadInfoPlistFile(const qorn::VFilePath& plistFile);
// The key's text value, as UTF-16 of at most 1,000 bytes with its terminating zero. False
// (and out empty) when the list is no dictionary or the value is no text that fits.
bool GetKeyValueFromBundle(CFPropertyListRef list, CFStringRef key, qorn::VString& out);
void CloseInfoPList(CFPropertyListRef list);

}  // namespace MacUtils
