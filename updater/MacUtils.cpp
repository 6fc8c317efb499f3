#include "MacUtils.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "macos/CoreServices.h"
#include "qorn/VFileSystem.h"

namespace MacUtils {

namespace {

// The bundle's property-list file, in whatever case it is spelled.
qorn::VFilePath InfoPlistOf(const qorn::VFilePath& bundleFolder) {
  return qorn::ResolvePathIgnoringCase(bundleFolder.AsFolder().ToRelative("Contents/info.plist"));
}

CFURLRef FileURL(const qorn::VFilePath& file) {
  const std::string& path = file.GetPath();
  return CFURLCreateFromFileSystemRepresentation(kCFAllocatorDefault,
                                                 reinterpret_cast<const UInt8*>(path.data()),
                                                 static_cast<CFIndex>(path.size()), false);
}

}  // namespace

CFPropertyListRef LoadInfoPlist(const qorn::VFilePath& bundleFolder) {
  if (bundleFolder.IsEmpty()) return nullptr;
  return LoadInfoPlistFile(InfoPlistOf(bundleFolder));
}

CFPropertyListRef LoadInfoPlistFile(const qorn::VFilePath& plistFile) {
  CFURLRef url = FileURL(plistFile);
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

bool SaveInfoPlist(const qorn::VFilePath& bundleFolder, CFPropertyListRef list) {
  if (bundleFolder.IsEmpty() || !list || CFGetTypeID(list) != CFDictionaryGetTypeID()) return false;
  CFDataRef xml = CFPropertyListCreateXMLData(kCFAllocatorDefault, list);
  if (!xml) return false;
  CFURLRef url = FileURL(InfoPlistOf(bundleFolder));
  SInt32 errorCode = 0;
  const bool written = CFURLWriteDataAndPropertiesToResource(url, xml, nullptr, &errorCode);
  if (url) CFRelease(url);
  CFRelease(xml);
  return written && errorCode == 0;
}

bool SetKeyValueFromBundle(CFMutableDictionaryRef list, CFStringRef key, const qorn::VString& value) {
  if (!list || !key) return false;
  CFStringRef text = CFStringCreateWithCString(kCFAllocatorDefault, value.c_str(), kCFStringEncodingUTF8);
  CFDictionarySetValue(list, key, text);
  CFRelease(text);
  return true;
}

bool SetKeyValueFromBundle(CFMutableDictionaryRef list, const qorn::VString& key,
                           const qorn::VString& value) {
  CFStringRef name = CFStringCreateWithCString(kCFAllocatorDefault, key.c_str(), kCFStringEncodingUTF8);
  const bool stored = SetKeyValueFromBundle(list, name, value);
  CFRelease(name);
  return stored;
}

bool SetKeyValueFromBundle(CFMutableDictionaryRef list, const qorn::VString& key, int32_t value) {
  return SetKeyValueFromBundle(list, key, qorn::VString(std::to_string(value)));
}

int16_t AddRes(const qorn::VFilePath&, uint32_t, int16_t, const void*, int32_t) {
  return kAddResNotSupported;
}

int16_t _AddRes(int16_t, uint32_t, int16_t, const void*, int32_t) { return kAddResNotSupported; }

int16_t OpenResFile(const qorn::VFilePath&) { return CurResFile(); }

int16_t AddICNS(const qorn::VFilePath& iconFile, const qorn::VFilePath&, int16_t) {
  // The icon's content is read into a block as the resource would be, and freed: nothing is
  // added on this platform.
  CFURLRef url = FileURL(iconFile);
  CFDataRef content = nullptr;
  SInt32 errorCode = 0;
  CFURLCreateDataAndPropertiesFromResource(kCFAllocatorDefault, url, &content, nullptr, nullptr,
                                           &errorCode);
  if (content) CFRelease(content);
  if (url) CFRelease(url);
  return 0;
}

void myCFShow(CFTypeRef) {}

}  // namespace MacUtils
