#include "macos/CoreFoundation.h"

#include <plist/plist.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "qorn/VFileSystem.h"
#include "utf/Codec.h"

enum class CFKind : CFTypeID { Other = 1, String, URL, Data, Dictionary };

struct __CFObject {
  explicit __CFObject(CFKind k) : kind(k) {}
  virtual ~__CFObject() = default;
  CFKind kind;
  mutable long references = 1;
};

struct __CFString : __CFObject {
  explicit __CFString(std::string t) : __CFObject(CFKind::String), text(std::move(t)) {}
  std::string text;  // UTF-8
};

struct __CFURL : __CFObject {
  explicit __CFURL(std::string p) : __CFObject(CFKind::URL), path(std::move(p)) {}
  std::string path;
};

struct __CFData : __CFObject {
  explicit __CFData(std::string b) : __CFObject(CFKind::Data), bytes(std::move(b)) {}
  std::string bytes;
};

struct __CFDictionary : __CFObject {
  explicit __CFDictionary(plist_t n, bool m = false)
      : __CFObject(CFKind::Dictionary), node(n), isMutable(m) {}
  ~__CFDictionary() override {
    for (auto& v : values) CFRelease(v.second);
    plist_free(node);
  }
  plist_t node;
  bool isMutable;
  // Values handed out so far, owned by the dictionary.
  mutable std::map<std::string, const __CFObject*> values;
};

namespace {

// A string keeps the bytes it was made from; its UTF-16 view shows what is not UTF-8 as U+FFFD
// (the lenient form), so that its length and its copy agree and no bytes are dropped unseen.
std::u16string ToUTF16(const std::string& s) { return tkutf::ToUtf16(s); }

const __CFObject* WrapNode(plist_t node, bool isMutable = false) {
  if (plist_get_node_type(node) == PLIST_STRING) {
    char* text = nullptr;
    plist_get_string_val(node, &text);
    auto* s = new __CFString(text ? text : "");
    free(text);
    return s;
  }
  if (plist_get_node_type(node) == PLIST_DICT) return new __CFDictionary(plist_copy(node), isMutable);
  return new __CFObject(CFKind::Other);
}

}  // namespace

namespace {
const __CFObject* Obj(CFTypeRef object) { return static_cast<const __CFObject*>(object); }
}  // namespace

CFTypeRef CFRetain(CFTypeRef object) {
  if (object) ++Obj(object)->references;
  return object;
}

void CFRelease(CFTypeRef object) {
  if (object && --Obj(object)->references == 0) delete Obj(object);
}

CFTypeID CFGetTypeID(CFTypeRef object) {
  return object ? static_cast<CFTypeID>(Obj(object)->kind) : 0;
}
CFTypeID CFStringGetTypeID() { return static_cast<CFTypeID>(CFKind::String); }
CFTypeID CFDictionaryGetTypeID() { return static_cast<CFTypeID>(CFKind::Dictionary); }
CFTypeID CFDataGetTypeID() { return static_cast<CFTypeID>(CFKind::Data); }
CFTypeID CFURLGetTypeID() { return static_cast<CFTypeID>(CFKind::URL); }

CFStringRef CFStringCreateWithCString(CFAllocatorRef, const char* text, CFStringEncoding) {
  return text ? new __CFString(text) : nullptr;
}

CFIndex CFStringGetLength(CFStringRef string) {
  return string ? static_cast<CFIndex>(ToUTF16(string->text).size()) : 0;
}

Boolean CFStringGetCString(CFStringRef string, char* buffer, CFIndex bufferSize,
                           CFStringEncoding encoding) {
  if (!string || !buffer || bufferSize <= 0) return false;
  if (encoding == kCFStringEncodingUnicode) {
    std::u16string units = ToUTF16(string->text);
    size_t bytes = (units.size() + 1) * sizeof(char16_t);
    if (bytes > static_cast<size_t>(bufferSize)) return false;
    std::memcpy(buffer, units.c_str(), bytes);
    return true;
  }
  if (string->text.size() + 1 > static_cast<size_t>(bufferSize)) return false;
  std::memcpy(buffer, string->text.c_str(), string->text.size() + 1);
  return true;
}

CFURLRef CFURLCreateFromFileSystemRepresentation(CFAllocatorRef, const UInt8* path, CFIndex length,
                                                 Boolean) {
  if (!path || length < 0) return nullptr;
  return new __CFURL(std::string(reinterpret_cast<const char*>(path), static_cast<size_t>(length)));
}

Boolean CFURLCreateDataAndPropertiesFromResource(CFAllocatorRef, CFURLRef url,
                                                 CFDataRef* resourceData,
                                                 CFDictionaryRef* properties, CFArrayRef,
                                                 SInt32* errorCode) {
  if (resourceData) *resourceData = nullptr;
  if (properties) *properties = nullptr;
  if (errorCode) *errorCode = 0;
  if (!url) {
    if (errorCode) *errorCode = kCFURLUnknownError;
    return false;
  }
  // Only a regular file is read: a folder or a pipe at the path is an error, never a wait.
  std::string bytes;
  if (qorn::VError e = qorn::ReadRegularFile(qorn::VFilePath::FromPosix(url->path), bytes)) {
    if (errorCode)
      *errorCode = e == qorn::VE_FS_FILE_NOT_FOUND ? kCFURLResourceNotFoundError
                                                   : kCFURLResourceAccessViolationError;
    return false;
  }
  if (resourceData) *resourceData = new __CFData(std::move(bytes));
  return true;
}

CFIndex CFDataGetLength(CFDataRef data) { return data ? static_cast<CFIndex>(data->bytes.size()) : 0; }
const UInt8* CFDataGetBytePtr(CFDataRef data) {
  return data ? reinterpret_cast<const UInt8*>(data->bytes.data()) : nullptr;
}

CFPropertyListRef CFPropertyListCreateFromXMLData(CFAllocatorRef, CFDataRef data, CFOptionFlags options,
                                                  CFStringRef* errorString) {
  if (errorString) *errorString = nullptr;
  plist_t root = nullptr;
  if (data && !data->bytes.empty() && data->bytes.size() < 0x7FFFFFFF) {
    plist_from_memory(data->bytes.data(), static_cast<uint32_t>(data->bytes.size()), &root);
  }
  if (!root) {
    if (errorString) *errorString = new __CFString("the data is no property list");
    return nullptr;
  }
  CFTypeRef result = WrapNode(root, (options & kCFPropertyListMutableContainers) != 0);
  plist_free(root);
  return result;
}

CFDataRef CFPropertyListCreateXMLData(CFAllocatorRef, CFPropertyListRef list) {
  const __CFObject* object = Obj(list);
  if (!object || object->kind != CFKind::Dictionary) return nullptr;
  char* xml = nullptr;
  uint32_t length = 0;
  plist_to_xml(static_cast<const __CFDictionary*>(object)->node, &xml, &length);
  if (!xml) return nullptr;
  auto* data = new __CFData(std::string(xml, length));
  plist_to_xml_free(xml);
  return data;
}

Boolean CFURLWriteDataAndPropertiesToResource(CFURLRef url, CFDataRef data, CFDictionaryRef,
                                              SInt32* errorCode) {
  if (errorCode) *errorCode = 0;
  if (!url || !data) {
    if (errorCode) *errorCode = kCFURLUnknownError;
    return false;
  }
  const std::string temporary = url->path + ".tmp-write";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(data->bytes.data(), static_cast<std::streamsize>(data->bytes.size()));
    out.close();
    if (!out) {
      std::remove(temporary.c_str());
      if (errorCode) *errorCode = kCFURLResourceAccessViolationError;
      return false;
    }
  }
  if (std::rename(temporary.c_str(), url->path.c_str()) != 0) {
    std::remove(temporary.c_str());
    if (errorCode) *errorCode = kCFURLResourceAccessViolationError;
    return false;
  }
  return true;
}

CFMutableDictionaryRef CFDictionaryCreateMutableCopy(CFAllocatorRef, CFIndex,
                                                     CFDictionaryRef dictionary) {
  if (!dictionary) return nullptr;
  return new __CFDictionary(plist_copy(dictionary->node), true);
}

void CFDictionarySetValue(CFMutableDictionaryRef dictionary, const void* key, const void* value) {
  if (!dictionary || !dictionary->isMutable || !key || !value) return;
  const auto* k = static_cast<const __CFObject*>(key);
  const auto* v = static_cast<const __CFObject*>(value);
  if (k->kind != CFKind::String || v->kind != CFKind::String) return;
  const std::string& name = static_cast<const __CFString*>(k)->text;
  plist_dict_set_item(dictionary->node, name.c_str(),
                      plist_new_string(static_cast<const __CFString*>(v)->text.c_str()));
  auto cached = dictionary->values.find(name);
  if (cached != dictionary->values.end()) {
    CFRelease(cached->second);
    dictionary->values.erase(cached);
  }
}

const void* CFDictionaryGetValue(CFDictionaryRef dictionary, const void* key) {
  if (!dictionary || !key) return nullptr;
  const auto* k = static_cast<const __CFObject*>(key);
  if (k->kind != CFKind::String) return nullptr;
  const std::string& name = static_cast<const __CFString*>(k)->text;
  auto cached = dictionary->values.find(name);
  if (cached != dictionary->values.end()) return cached->second;
  plist_t item = plist_dict_get_item(dictionary->node, name.c_str());
  if (!item) return nullptr;
  const __CFObject* value = WrapNode(item);
  dictionary->values[name] = value;
  return value;
}
