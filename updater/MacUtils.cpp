#include "MacUtils.h"

#include <cstdio>
#include <cstring>

#include "qorn/VFileSystem.h"

namespace MacUtils {

CFPropertyListRef LoadInfoPlist(const qorn::VFilePath& bundleFolder) {
  if (bundleFolder.IsEmpty()) return nullptr;
  return LoadInfoPlistFile(
      qorn::ResolvePathIgnoringCase(bundleFolder.AsFolder().ToRelative("Contents/info.plist")));
}

CFPropertyListRef LoadInfoPlistFile(const qorn::VFilePath& plistFile) {
  const std::string& path = plistFile.GetPath();
  CFURLRef url = CFURLCreateFromFileSystemRepresentation(
      kCFAllocatorDefault, reinterpret_cast<const UInt8*>(path.data()),
      static_cast<CFIndex>(path.size()), false);
  CFDataRef data = nullptr;
  SInt32 errorCode = 0;
  Boolean ok = CFURLCreateDataAndPropertiesFromResource(kCFAllocatorDefault, url, &data, nullptr,
                                                        nullptr, &errorCode);
  if (url) CFRelease(url);
  if (!data || !ok || errorCode != 0) {
    fprintf(stderr,
            "\nLoadPreferences,CFURLCreateDataAndPropertiesFromResource: could not load "
            "preferences, errcode = %d\n",
            static_cast<int>(errorCode));
  }
  if (!data) return nullptr;
  CFStringRef errorText = nullptr;
  CFPropertyListRef list =
      CFPropertyListCreateFromXMLData(kCFAllocatorDefault, data, kCFPropertyListImmutable, &errorText);
  if (errorText) CFRelease(errorText);
  CFRelease(data);
  return list;
}

bool GetKeyValueFromBundle(CFPropertyListRef list, CFStringRef key, qorn::VString& out) {
  out.Clear();
  if (!list || CFGetTypeID(list) != CFDictionaryGetTypeID()) return false;
  CFTypeRef value = CFDictionaryGetValue(static_cast<CFDictionaryRef>(list), key);
  if (!value || CFGetTypeID(value) != CFStringGetTypeID()) return false;
  char16_t buffer[500];
  std::memset(buffer, 0, sizeof buffer);
  if (!CFStringGetCString(static_cast<CFStringRef>(value), reinterpret_cast<char*>(buffer),
                          sizeof buffer, kCFStringEncodingUnicode))
    return false;
  out = qorn::VString::FromUTF16(std::u16string(buffer));
  return true;
}

void CloseInfoPList(CFPropertyListRef list) {
  if (list) CFRelease(list);
}

}  // namespace MacUtils
