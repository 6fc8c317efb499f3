// Property lists of application bundles, and the other bundle helpers of the class.
#pragma once

#include <cstdint>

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

// Writes the list as an XML property list to the bundle's "Contents/info.plist" (an existing
// file of that name in another case is the one replaced). False when the list is no
// dictionary or the file cannot be written; a failed write leaves the old file.
bool SaveInfoPlist(const qorn::VFilePath& bundleFolder, CFPropertyListRef list);
// Stores a text value under the key of a mutable dictionary (a list made with
// kCFPropertyListMutableContainers or CFDictionaryCreateMutableCopy); an integer is written in
// decimal. False when the list is null.
bool SetKeyValueFromBundle(CFMutableDictionaryRef list, CFStringRef key, const qorn::VString& value);
bool SetKeyValueFromBundle(CFMutableDictionaryRef list, const qorn::VString& key,
                           const qorn::VString& value);
bool SetKeyValueFromBundle(CFMutableDictionaryRef list, const qorn::VString& key, int32_t value);

// Each UTF-16 unit decomposed (Unicode normalisation form D) and replaced by the first unit of
// its decomposition ("é" -> "e", Greek "ά" -> "α", a Hangul syllable -> its first letter).
void GetNameWithoutAccent(const qorn::VString& text, qorn::VString& out);

// Removes from the text file (its character set guessed from its first bytes) the text from
// "CFBundleGetInfoString", then from "NSHumanReadableCopyright", up to and including the next
// line feed, and writes it back as UTF-16 with a byte-order mark: into a temporary file in the
// same folder, renamed over the file, so a failed write loses nothing. A file in which neither
// is found, or whose key has no line feed after it, is left as it is. False when the file cannot
// be read or written.
bool RemoveGetInfoString(const qorn::VFilePath& file);

// The old resource manager's calls, kept for callers of the class: nothing is added (-125).
constexpr int16_t kAddResNotSupported = -125;
int16_t AddRes(const qorn::VFilePath& resourceFile, uint32_t kind, int16_t id, const void* data,
               int32_t size);
int16_t _AddRes(int16_t resourceFile, uint32_t kind, int16_t id, const void* data, int32_t size);
// Opens nothing: the old resource manager's current resource file.
int16_t OpenResFile(const qorn::VFilePath& resourceFile);
// Reads the icon file and adds nothing; 0.
int16_t AddICNS(const qorn::VFilePath& iconFile, const qorn::VFilePath& destination, int16_t id);
// Shows nothing.
void myCFShow(CFTypeRef object);

}  // namespace MacUtils
