// The Resources folder and its pictures: the folder found from the module path, ".png" files
// read once (and tried again while missing), files that cannot be read, the host's picture
// resources read once per id, and host faults while reading them.
#include <vector>

#ifndef _WIN32
#include <dlfcn.h>
#endif

#include "AreaInProcess.h"
#include "ResourceModel.h"
#include "core/RWNativePicture.h"
#include "gdiplus/gdiplus_flat.h"

namespace {

class Pictures : public AreaInProcess {
 protected:
  void SetUp() override {
    resources = &host.AddModel<hostsim::ResourceModel>();
    AreaInProcess::SetUp();
  }

  static std::string PngBytes(int width, int height) {
    GpBitmap* bitmap = nullptr;
    GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr, &bitmap);
    std::vector<std::uint8_t> png;
    tkgdip::EncodePng(bitmap, png);
    GdipDisposeImage(bitmap);
    return std::string(png.begin(), png.end());
  }
  // Whether a value holds a native picture with picture bytes in it.
  static bool HoldsPicture(const RWValue& value) {
    if (value.Kind() != kRWNativePicture || value.Pointer() == nullptr) return false;
    return !static_cast<const RWNativePicture*>(value.Pointer())->Bytes().empty();
  }

  hostsim::ResourceModel* resources = nullptr;
};

TEST_F(Pictures, TheResourcesFolderIsBesideTheModulesFolder) {
  const struct {
    const char* modulePath;
    int32_t kind;
    const char* folder;
  } cases[] = {
      {"/apps/Vintrel.bundle/Contents/Linux64/Vintrel.TKX", 3, "/apps/Vintrel.bundle/Contents/Resources/"},
      {"/apps/Vintrel.bundle/Contents/Linux64/Vintrel.TKX", 2, "/apps/Vintrel.bundle/Contents/Resources/"},
      {"/apps/Vintrel.bundle/Contents/Linux64/Vintrel.TKX", 1, "/apps/Vintrel.bundle/Contents/Linux64/Vintrel.TKX"},
      {"Linux64/Vintrel.TKX", 3, "Linux64/Resources/"},
      {"/Vintrel.TKX", 3, "/Resources/"},
      {"Vintrel.TKX", 3, "Vintrel.TKX/Resources/"},
  };
  for (const auto& c : cases) {
    gModulePath.SetCString(c.modulePath);
    XF::UString folder;
    GetResourcesFolder(folder, c.kind);
    char* utf8 = folder.NewUTF8Copy();
    EXPECT_STREQ(utf8, c.folder) << c.modulePath << " kind " << c.kind;
    std::free(utf8);
  }
  // A Windows module's path has backslashes (and may have slashes); elsewhere a backslash is a
  // character of a name.
  const struct {
    const char* modulePath;
    bool windowsPath;
    const char* folder;
  } written[] = {
      {"C:\\Apps\\Vintrel.bundle\\Contents\\Windows64\\Vintrel.TKX", true,
       "C:\\Apps\\Vintrel.bundle\\Contents\\Resources\\"},
      {"Z:\\apps/Vintrel.bundle/Contents\\Windows64/Vintrel.TKX", true, "Z:\\apps/Vintrel.bundle/Contents\\Resources\\"},
      {"Vintrel.TKX", true, "Vintrel.TKX\\Resources\\"},
      {"/apps/a\\b/Contents/Linux64/Vintrel.TKX", false, "/apps/a\\b/Contents/Resources/"},
  };
  for (const auto& c : written) {
    XF::UString folder;
    folder.SetCString(c.modulePath);
    CutToResourcesFolder(folder, c.windowsPath);
    char* utf8 = folder.NewUTF8Copy();
    EXPECT_STREQ(utf8, c.folder) << c.modulePath;
    std::free(utf8);
  }
  // Without a path of its own the module asks for the file that holds it: here the test program.
  gModulePath.Clear();
  XF::UString self;
  GetResourcesFolder(self, 1);
  EXPECT_FALSE(self.IsEmpty());
}

#ifndef _WIN32
// A module whose path is longer than the first buffer it is read into (a deep folder; on
// Windows a long "\\?\" path) finds the Resources folder beside its own folder: the path was
// cut at 2,047 units and the folder looked for inside one of the module's parent folders.
TEST_F(Pictures, AModulePathOfAnyLengthFindsItsResourcesFolder) {
  namespace fs = std::filesystem;
  fs::path deep = bundle_;
  for (int i = 0; i < 12; ++i) deep /= std::string(200, static_cast<char>('a' + i));
  fs::create_directories(deep / "Contents" / "Linux64");
  const fs::path module = deep / "Contents" / "Linux64" / "Vintrel.TKX";
  // Any module will do: the one of the system's compression library, loaded apart.
  fs::copy_file("/lib/x86_64-linux-gnu/libz.so.1", module);
  void* library = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  void* address = dlsym(library, "zlibVersion");
  ASSERT_NE(address, nullptr);

  const HINSTANCE saved = gModuleInstance;
  gModuleInstance = reinterpret_cast<HINSTANCE>(address);
  gModulePath.Clear();
  XF::UString folder;
  GetResourcesFolder(folder, 3);
  gModuleInstance = saved;
  dlclose(library);
  char* utf8 = folder.NewUTF8Copy();
  EXPECT_EQ(std::string(utf8), (deep / "Contents" / "Resources").string() + "/");
  std::free(utf8);
}
#endif

TEST_F(Pictures, PngFilesAreReadOnceAndTriedAgainWhileMissing) {
  RWValue value;
  EXPECT_FALSE(LoadResourcePicture("datePopup", value));
  EXPECT_EQ(value.Kind(), kRWEmpty);
  WriteResource("datePopup.png", PngBytes(16, 16));
  EXPECT_TRUE(LoadResourcePicture("datePopup", value));
  EXPECT_TRUE(HoldsPicture(value));
  std::filesystem::remove(Resources() / "datePopup.png");
  RWValue again;
  EXPECT_TRUE(LoadResourcePicture("datePopup", again));  // from the cache
  EXPECT_EQ(again.Pointer(), value.Pointer());
  EXPECT_FALSE(again.IsOwned());

  RWValue reserved;
  GetPicture(kDatePopupPicture, &reserved);
  EXPECT_EQ(reserved.Pointer(), value.Pointer());
}

// Host code run while the picture of a file is made (a popup drawn meanwhile) loads the same
// file: both callers get the one cached picture, which stays alive after the outer call returns.
TEST_F(Pictures, AFileLoadedAgainWhileItsPictureIsMadeIsCachedOnce) {
  WriteResource("datePopup.png", PngBytes(16, 16));
  RWValue inner;
  bool innerLoaded = false;
  host.handlers().Override(-617, [&](hostsim::CallContext& call) {
    if (!innerLoaded) {
      innerLoaded = true;
      EXPECT_TRUE(LoadResourcePicture("datePopup", inner));
    }
    (*call.host.handlers().Model(-617, call.block.param1))(call);
  });
  RWValue outer;
  EXPECT_TRUE(LoadResourcePicture("datePopup", outer));
  host.handlers().RemoveOverride(-617);
  ASSERT_TRUE(innerLoaded);
  EXPECT_EQ(outer.Pointer(), inner.Pointer());
  EXPECT_TRUE(HoldsPicture(outer));
  RWValue cached;
  EXPECT_TRUE(LoadResourcePicture("datePopup", cached));
  EXPECT_EQ(cached.Pointer(), outer.Pointer());
  EXPECT_TRUE(HoldsPicture(cached));
}

TEST_F(Pictures, FilesThatCannotBeReadAsPictures) {
  std::filesystem::create_directory(Resources() / "folder.png");  // opens, but has no size to read
  WriteResource("empty.png", "");
  WriteResource("text.png", "not a picture");
  const struct {
    const char* name;
    bool answer;
  } cases[] = {{"folder", false}, {"empty", true}, {"text", true}};
  for (const auto& c : cases) {
    RWValue value;
    EXPECT_EQ(LoadResourcePicture(c.name, value), c.answer) << c.name;
    EXPECT_FALSE(HoldsPicture(value)) << c.name;
  }
}

TEST_F(Pictures, HostPictureResourcesAreReadOncePerId) {
  const std::string png = PngBytes(8, 8);
  resources->AddResource(hostsim::ResourceModel::kDatabaseFilePath, FourCharCode("PICT"), 500,
                         std::vector<uint8_t>(png.begin(), png.end()));
  Stop();
  Start();  // the database's resource file is asked for at initialisation
  EXPECT_EQ(gDatabaseResFile, resources->databaseFile());

  host.journal().Clear();
  RWValue first;
  GetPicture(500, &first);
  EXPECT_TRUE(HoldsPicture(first));
  HostPicture hostPicture = nullptr;
  GetHostPicture(500, &hostPicture);
  EXPECT_NE(hostPicture, nullptr);
  RWValue missing;
  GetPicture(501, &missing);
  GetPicture(501, &missing);
  EXPECT_EQ(missing.Kind(), kRWEmpty);
  RWValue second;
  GetPicture(500, &second);
  EXPECT_EQ(second.Pointer(), first.Pointer());
  EXPECT_EQ(host.journal().Count(-312), 2u);  // one read for 500, one for 501
}

TEST_F(Pictures, HostFaultsWhileReadingAResourceLeaveNoPicture) {
  const std::string png = PngBytes(8, 8);
  resources->AddResource(hostsim::ResourceModel::kDatabaseFilePath, FourCharCode("PICT"), 600,
                         std::vector<uint8_t>(png.begin(), png.end()));
  resources->AddResource(hostsim::ResourceModel::kDatabaseFilePath, FourCharCode("PICT"), 601, {});
  Stop();
  Start();
  host.faults().ErrorOn(-434, 0, -108);  // every handle call fails: no size, no lock
  RWValue value;
  GetPicture(600, &value);
  EXPECT_EQ(value.Kind(), kRWEmpty);
  host.faults().Clear();
  GetPicture(601, &value);  // an empty resource
  EXPECT_EQ(value.Kind(), kRWEmpty);
  Stop();
  EXPECT_TRUE(Clean());
  Start();
}

}  // namespace
