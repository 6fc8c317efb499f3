#include "area/module/VNResources.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "TKPluginAPI.h"
#include "area/module/VNModuleState.h"
#include "core/HostPictureSeam.h"
#include "core/RWArrayMap.h"
#include "portable/Files.h"
#include "portable/WideText.h"
#include "win32/kernel32_module.h"

XF::UString gModulePath;

namespace {

// Units of the buffer the module path is first read into, and of the largest one: a path may
// have up to 32,767 units on Windows (4,095 bytes here), the system answers the buffer's size
// when the path does not fit, and the buffer then grows.
constexpr DWORD kFirstModulePathUnits = 2048;
constexpr DWORD kLargestModulePathUnits = 32768;
// Picture files and resources larger than this are not pictures the plug-in draws.
constexpr int64_t kMaxPictureBytes = 64 * 1024 * 1024;
// The value kind of ".png" file bytes (picture file data).
constexpr int32_t kPngFileKind = 16;

// A host picture and the native screen picture made from it, both owned.
struct PicturePair {
  RWValue host;
  RWValue native;
};

struct UStringLess {
  bool operator()(const XF::UString& a, const XF::UString& b) const { return a.IsLess(b); }
};

std::map<XF::UString, std::unique_ptr<RWValue>, UStringLess>* gPngPictures = nullptr;
RWArrayMap<PicturePair>* gVNPictureCache = nullptr;

const char* ReservedPictureName(int32_t id) {
  switch (id) {
    case kGenericPopupPicture: return "genericPopup";
    case kDatePopupPicture: return "datePopup";
    case kTimePopupPicture: return "timePopup";
    case kColorPopupPicture: return "colorPopup";
    default: return nullptr;
  }
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// The whole file in a malloc'd block; false when it cannot be opened, sized or read. An empty
// file gives a null block and size 0.
bool ReadWholeFile(const char* path, void*& bytes, int64_t& size) {
  // By its UTF-8 path on every system (Windows opens narrow paths in its code page).
  std::unique_ptr<std::FILE, FileCloser> file(tkport::OpenFile(path, "rb"));
  if (!file) return false;
  std::setvbuf(file.get(), nullptr, _IONBF, 0);
  if (std::fseek(file.get(), 0, SEEK_END) != 0) return false;
  const long end = std::ftell(file.get());
  if (end < 0 || end > kMaxPictureBytes || std::fseek(file.get(), 0, SEEK_SET) != 0) return false;
  size = end;
  bytes = nullptr;
  if (size == 0) return true;
  bytes = std::malloc(static_cast<size_t>(size));
  if (bytes == nullptr) throw XF::XError::AllocationFailure();
  if (std::fread(bytes, 1, static_cast<size_t>(size), file.get()) != static_cast<size_t>(size)) {
    std::free(bytes);
    bytes = nullptr;
    return false;
  }
  return true;
}

// The cache entry of a picture resource id, made (and the resource read once) when missing.
PicturePair& CachedResourcePicture(int32_t id) {
  if (gVNPictureCache == nullptr) gVNPictureCache = new RWArrayMap<PicturePair>();
  if (PicturePair* found = gVNPictureCache->Find(id)) return *found;
  auto* pair = new PicturePair;
  pair->host.SetHostPicture(nullptr, true);
  pair->native.SetObject(kRWNativePicture, nullptr, true);
  gVNPictureCache->Set(id, pair);
  const HostHandle handle = PA_GetResource(id);
  if (handle == nullptr) return *pair;
  const int32_t size = PA_GetHandleSize(handle);
  if (size <= 0 || size > kMaxPictureBytes) return *pair;
  const char* data = PA_LockHandle(handle);
  if (data == nullptr) return *pair;
  const HostPicture picture = PA_CreatePicture(data, size);
  PA_UnlockHandle(handle);
  if (picture == nullptr) return *pair;
  pair->host.SetHostPicture(picture, true);
  const RWHostPictureServices& services = HostPictureServices();
  pair->native.SetObject(kRWNativePicture,
                         services.createNativePicture ? services.createNativePicture(picture) : nullptr, true);
  return *pair;
}

}  // namespace

void GetResourcesFolder(XF::UString& target, int32_t kind) {
  if (gModulePath.IsEmpty()) {
    std::u16string buffer(kFirstModulePathUnits, u'\0');
    for (;;) {
      const auto size = static_cast<DWORD>(buffer.size());
      const DWORD length = GetModuleFileNameW(gModuleInstance, tkport::AsWCHAR(&buffer[0]), size);
      if (length < size || size >= kLargestModulePathUnits) {
        if (length > 0) gModulePath.SetUTF16(buffer.data(), static_cast<int32_t>(length < size ? length : size - 1));
        break;
      }
      buffer.assign(std::min<size_t>(2 * size, kLargestModulePathUnits), u'\0');
    }
  }
  target = gModulePath;
  if (kind < 2) return;
#ifdef _WIN32
  CutToResourcesFolder(target, true);
#else
  CutToResourcesFolder(target, false);
#endif
}

void CutToResourcesFolder(XF::UString& path, bool windowsPath) {
  // Windows writes a module's path with backslashes and takes slashes too; elsewhere a backslash
  // is a character of a name.
  const auto separates = [windowsPath](char16_t unit) { return unit == u'/' || (windowsPath && unit == u'\\'); };
  for (int cut = 0; cut < 2; ++cut) {
    int32_t separator = -1;
    for (int32_t i = 0; i < path.Length(); ++i)
      if (separates(path.Data()[i])) separator = i;
    if (separator >= 0) path = path.Substring(0, separator);
  }
  path.AppendUTF8(windowsPath ? "\\Resources\\" : "/Resources/");
}

bool LoadResourcePicture(const char* name, RWValue& out) {
  if (gPngPictures == nullptr) gPngPictures = new std::map<XF::UString, std::unique_ptr<RWValue>, UStringLess>();
  XF::UString key;
  key.SetCString(name);
  const auto cached = gPngPictures->find(key);
  if (cached != gPngPictures->end()) {
    out.Assign(*cached->second);
    return true;
  }
  XF::UString path;
  GetResourcesFolder(path, 3);
  path.AppendUTF8(name);
  path.AppendUTF8(".png");
  char* utf8 = path.NewUTF8Copy();
  void* bytes = nullptr;
  int64_t size = 0;
  const bool read = utf8 != nullptr && ReadWholeFile(utf8, bytes, size);
  std::free(utf8);
  if (!read) return false;
  auto value = std::make_unique<RWValue>();
  if (size > 0) {
    value->SetPictureData(kPngFileKind, bytes, size, true);
    value->MakeNativePicture();  // frees the file bytes
  }
  if (value->Kind() != kRWNativePicture) value->SetObject(kRWNativePicture, nullptr, true);
  // Making the picture called the host, whose code may have loaded this file meanwhile: the
  // value cached first is the one every caller borrows, and this one goes.
  const auto entry = gPngPictures->try_emplace(std::move(key), std::move(value)).first;
  out.Assign(*entry->second);
  return true;
}

void GetPicture(int32_t id, RWValue* out) {
  if (out == nullptr) return;
  out->Clear();
  if (const char* name = ReservedPictureName(id)) {
    LoadResourcePicture(name, *out);
    return;
  }
  const PicturePair& pair = CachedResourcePicture(id);
  if (pair.host.Pointer() != nullptr) out->Assign(pair.native);
}

void GetHostPicture(int32_t id, HostPicture* out) {
  if (out == nullptr) return;
  *out = static_cast<HostPicture>(CachedResourcePicture(id).host.Pointer());
}

void DisposePictureCache() {
  delete gVNPictureCache;
  gVNPictureCache = nullptr;
}

void DisposeResourcePictures() {
  delete gPngPictures;
  gPngPictures = nullptr;
}
