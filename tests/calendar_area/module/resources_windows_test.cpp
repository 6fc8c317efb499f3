// The Resources folder of the Windows module under Wine: a copy of the built Vintrel.TKX, loaded
// by a path with a drive letter, backslashes, blanks and characters beyond ASCII, reads the zone
// database and a popup's picture from the Resources folder of its own bundle. Which files the
// module opens is seen by replacing, in the module's import table, the run-time functions through
// which it opens them (_wopen for the zone database, _wfopen for pictures) with recorders that
// pass each call on.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "AreaModel.h"
#include "Host.h"
#include "TestSupport.h"
#include "utf/Codec.h"

namespace {

namespace fs = std::filesystem;

struct Opening {
  std::wstring path;
  bool opened;
};
std::vector<Opening> gOpenings;

using WopenFunction = int(__cdecl*)(const wchar_t*, int, ...);
using WfopenFunction = FILE*(__cdecl*)(const wchar_t*, const wchar_t*);
WopenFunction gWopen = nullptr;
WfopenFunction gWfopen = nullptr;

int __cdecl RecordWopen(const wchar_t* path, int flags, int permissions) {
  const int descriptor = gWopen(path, flags, permissions);
  gOpenings.push_back({path, descriptor >= 0});
  return descriptor;
}

FILE* __cdecl RecordWfopen(const wchar_t* path, const wchar_t* mode) {
  FILE* file = gWfopen(path, mode);
  gOpenings.push_back({path, file != nullptr});
  return file;
}

// Puts replacement in the module's import slot of the C run-time's function `name`; answers the
// function that was there, or null when the module does not import it.
void* ReplaceImport(HMODULE module, const char* name, void* replacement) {
  auto* base = reinterpret_cast<uint8_t*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  for (auto* library = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
       imports.VirtualAddress != 0 && library->Name != 0; ++library) {
    if (lstrcmpiA(reinterpret_cast<const char*>(base + library->Name), "msvcrt.dll") != 0) continue;
    auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + library->OriginalFirstThunk);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (std::string(reinterpret_cast<const char*>(byName->Name)) != name) continue;
      DWORD protection = 0;
      if (!VirtualProtect(&slots->u1.Function, sizeof(void*), PAGE_READWRITE, &protection)) return nullptr;
      void* previous = reinterpret_cast<void*>(slots->u1.Function);
      slots->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
      VirtualProtect(&slots->u1.Function, sizeof(void*), protection, &protection);
      return previous;
    }
  }
  return nullptr;
}

std::wstring Wide(const std::string& utf8) {
  const std::u16string units = tkutf::ToUtf16(utf8);
  return std::wstring(units.begin(), units.end());
}

std::string Utf8(const std::wstring& wide) { return tkutf::ToUtf8(std::u16string(wide.begin(), wide.end())); }

// The Windows form of a path of the Linux machine: Wine's drive Z: is its root.
std::wstring OnDriveZ(const std::string& linuxPath) {
  std::wstring path = L"Z:" + Wide(linuxPath);
  for (wchar_t& c : path)
    if (c == L'/') c = L'\\';
  return path;
}

bool WasOpened(const std::wstring& path) {
  for (const Opening& opening : gOpenings)
    if (lstrcmpiW(opening.path.c_str(), path.c_str()) == 0 && opening.opened) return true;
  return false;
}

TEST(ResourcesOnWindows, AModuleOnAPathBeyondAsciiReadsTheZonesAndPicturesOfItsBundle) {
  const std::wstring bundles = OnDriveZ(TK_BINARY_DIR "/test-output/resources");
  const std::wstring bundle = bundles + L"\\Bündel mit Ä und ß\\Vintrel.bundle";
  fs::remove_all(fs::path(bundles));
  fs::create_directories(fs::path(bundle + L"\\Contents\\Windows64"));
  const fs::path built = fs::path(OnDriveZ(VINTREL_MODULE)).parent_path().parent_path();
  fs::copy(built / L"Windows64" / L"Vintrel.TKX", fs::path(bundle + L"\\Contents\\Windows64\\Vintrel.TKX"));
  fs::copy(built / L"Resources", fs::path(bundle + L"\\Contents\\Resources"), fs::copy_options::recursive);
  const std::wstring resources = bundle + L"\\Contents\\Resources\\";

  hostsim::Host host;
  auto& areas = host.AddModel<hostsim::AreaModel>();
  hostsim::Module& module = host.Load(Utf8(bundle + L"\\Contents\\Windows64\\Vintrel.TKX"));
  HMODULE library = nullptr;
  ASSERT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                 static_cast<LPCWSTR>(module.Symbol("TeskPackex")), &library));
  gWopen = reinterpret_cast<WopenFunction>(ReplaceImport(library, "_wopen", reinterpret_cast<void*>(&RecordWopen)));
  gWfopen = reinterpret_cast<WfopenFunction>(ReplaceImport(library, "_wfopen", reinterpret_cast<void*>(&RecordWfopen)));
  ASSERT_NE(gWopen, nullptr);
  ASSERT_NE(gWfopen, nullptr);

  // The first routine reads the zone database; a date popup's first drawing reads its picture.
  hostsim::PluginArea& popup = areas.AddArea(module, 8, u"vDate", u"oDate", PA_AreaRect{0, 0, 24, 120});
  popup.Send(16);
  hostsim::AreaEventInput update;
  update.value = static_cast<int64_t>(reinterpret_cast<intptr_t>(popup.deviceContext()));
  popup.Send(6, update);
  popup.Send(17);
  host.UnloadAll();

  std::string opened;
  for (const Opening& opening : gOpenings) opened += Utf8(opening.path) + (opening.opened ? "\n" : " (failed)\n");
  EXPECT_TRUE(WasOpened(resources + L"zoneinfo.ics.gz")) << opened;
  EXPECT_TRUE(WasOpened(resources + L"datePopup.png")) << opened;
  EXPECT_TRUE(HostReportClean(host));
  fs::remove_all(fs::path(bundles));
}

}  // namespace
