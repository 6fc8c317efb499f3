// The MacUtils functions the updater does not call: saving a property list, setting its keys,
// names without accents, removing the Get Info strings, and the resource-manager remnants.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "MacUtils.h"
#include "UpdaterTestSupport.h"
#include "macos/CoreServices.h"

namespace {

using updater_test::ReadFile;
using updater_test::TempDir;
using updater_test::WriteFile;

std::string PlistWith(const std::map<std::string, std::string>& keys) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
  for (const auto& [key, value] : keys) xml += "<key>" + key + "</key><string>" + value + "</string>\n";
  return xml + "</dict>\n</plist>\n";
}

std::string ValueOf(CFPropertyListRef list, const char* key) {
  CFStringRef name = CFStringCreateWithCString(kCFAllocatorDefault, key, kCFStringEncodingUTF8);
  qorn::VString value;
  MacUtils::GetKeyValueFromBundle(list, name, value);
  CFRelease(name);
  return value.ToStdString();
}

// A bundle's property list read, changed, saved and read again keeps its keys and the new ones.
TEST(MacUtilsPlist, SaveThenLoadGivesTheSameKeys) {
  struct Case {
    const char* name;
    std::string plistName;  // the file the bundle has
    std::map<std::string, std::string> keys;
  };
  const std::vector<Case> cases = {
      {"small i", "info.plist", {{"CFBundleExecutable", "App"}}},
      {"capital I kept", "Info.plist", {{"CFBundleExecutable", "App"}, {"CFBundleName", "Caf\xC3\xA9"}}},
      {"no keys", "info.plist", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string bundle = dir / "App.app";
    WriteFile(bundle + "/Contents/" + c.plistName, PlistWith(c.keys));
    const qorn::VFilePath folder = qorn::VFilePath::FolderFromPosix(bundle);
    CFPropertyListRef loaded = MacUtils::LoadInfoPlist(folder);
    ASSERT_NE(loaded, nullptr);
    CFMutableDictionaryRef list =
        CFDictionaryCreateMutableCopy(kCFAllocatorDefault, 0, static_cast<CFDictionaryRef>(loaded));
    MacUtils::CloseInfoPList(loaded);
    CFStringRef version = CFStringCreateWithCString(kCFAllocatorDefault, "CFBundleVersion", kCFStringEncodingUTF8);
    EXPECT_TRUE(MacUtils::SetKeyValueFromBundle(list, version, qorn::VString("2.1")));
    CFRelease(version);
    EXPECT_TRUE(MacUtils::SetKeyValueFromBundle(list, qorn::VString("CFBundleSignature"), qorn::VString("????")));
    EXPECT_TRUE(MacUtils::SetKeyValueFromBundle(list, qorn::VString("Build"), -42));
    ASSERT_TRUE(MacUtils::SaveInfoPlist(folder, list));
    CFRelease(list);

    EXPECT_EQ(updater_test::ListFolder(bundle + "/Contents"), std::vector<std::string>{c.plistName});
    CFPropertyListRef again = MacUtils::LoadInfoPlist(folder);
    ASSERT_NE(again, nullptr);
    for (const auto& [key, value] : c.keys) EXPECT_EQ(ValueOf(again, key.c_str()), value) << key;
    EXPECT_EQ(ValueOf(again, "CFBundleVersion"), "2.1");
    EXPECT_EQ(ValueOf(again, "CFBundleSignature"), "????");
    EXPECT_EQ(ValueOf(again, "Build"), "-42");
    MacUtils::CloseInfoPList(again);
  }
}

TEST(MacUtilsPlist, NothingToSaveOrNowhereToSaveIt) {
  TempDir dir;
  const qorn::VFilePath missing = qorn::VFilePath::FolderFromPosix(dir / "None.app");
  EXPECT_FALSE(MacUtils::SaveInfoPlist(missing, nullptr));
  CFStringRef text = CFStringCreateWithCString(kCFAllocatorDefault, "x", kCFStringEncodingUTF8);
  EXPECT_FALSE(MacUtils::SaveInfoPlist(missing, text));  // no dictionary
  CFRelease(text);
  WriteFile(dir / "A.app/Contents/info.plist", PlistWith({{"K", "V"}}));
  CFPropertyListRef list = MacUtils::LoadInfoPlist(qorn::VFilePath::FolderFromPosix(dir / "A.app"));
  EXPECT_FALSE(MacUtils::SaveInfoPlist(missing, list));  // no Contents folder to write in
  MacUtils::CloseInfoPList(list);
  EXPECT_FALSE(MacUtils::SetKeyValueFromBundle(nullptr, qorn::VString("K"), 1));
}

TEST(MacUtilsText, NameWithoutAccent) {
  struct Case {
    std::u16string in, out;
  };
  const std::vector<Case> cases = {
      {u"\u00C9l\u00E9phant na\u00EFf", u"Elephant naif"},              // accented Latin
      {u"\u03AC\u03AD\u03AE\u03AF\u03CC\u03CD\u03CE", u"\u03B1\u03B5\u03B7\u03B9\u03BF\u03C5\u03C9"},  // tonos
      {u"\uD55C\uAD6D\uC5B4", u"\u1112\u1100\u110B"},                    // Hangul: the first letter
      {u"Stra\u00DFe 12", u"Stra\u00DFe 12"},                            // nothing to decompose
      {u"5 \u2126, 3 \u212A", u"5 \u03A9, 3 K"},                         // one-character decompositions
      {u"", u""},
  };
  for (const Case& c : cases) {
    qorn::VString out("stale");
    MacUtils::GetNameWithoutAccent(qorn::VString::FromUTF16(c.in), out);
    EXPECT_EQ(out.ToUTF16(), c.out) << qorn::VString::FromUTF16(c.in).ToStdString();
  }
}

// The file's text in one of the encodings the function recognises from its first bytes.
std::string Encode(const std::u16string& text, const std::string& encoding) {
  if (encoding == "UTF-8") return qorn::VString::FromUTF16(text).ToStdString();
  if (encoding == "UTF-8 with a mark") return "\xEF\xBB\xBF" + qorn::VString::FromUTF16(text).ToStdString();
  const bool big = encoding == "UTF-16BE";
  std::string bytes = big ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    bytes += big ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}

// What the function writes: UTF-16 in this machine's order after its mark.
std::string WrittenAs(const std::u16string& text) {
  std::u16string all = u"\uFEFF" + text;
  return std::string(reinterpret_cast<const char*>(all.data()), all.size() * 2);
}

TEST(MacUtilsText, RemoveGetInfoString) {
  const std::u16string name = u"CFBundleName = \"Caf\u00E9\";\n";
  const std::u16string info = u"CFBundleGetInfoString = \"1.0, \u00A9 Me\";\n";
  const std::u16string copyright = u"NSHumanReadableCopyright = \"\u00A9 Me\";\n";
  struct Case {
    const char* name;
    std::u16string in;
    std::u16string out;  // empty: the file stays as it was
  };
  const std::vector<Case> cases = {
      {"neither key", name, u""},
      {"one key", name + info, name},
      {"both keys", info + name + copyright, name},
      {"the other key alone", copyright + name, name},
      {"a key with no line feed after it", name + u"NSHumanReadableCopyright = \"x\";", u""},
      {"one removed, the other without a line feed", info + u"NSHumanReadableCopyright", u"NSHumanReadableCopyright"},
  };
  for (const std::string encoding : {"UTF-8", "UTF-8 with a mark", "UTF-16LE", "UTF-16BE"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(encoding + ": " + c.name);
      TempDir dir;
      const std::string path = dir / "InfoPlist.strings";
      const std::string before = Encode(c.in, encoding);
      WriteFile(path, before);
      EXPECT_TRUE(MacUtils::RemoveGetInfoString(qorn::VFilePath::FromPosix(path)));
      EXPECT_EQ(ReadFile(path), c.out.empty() ? before : WrittenAs(c.out));
      EXPECT_EQ(updater_test::ListFolder(dir.path()), std::vector<std::string>{"InfoPlist.strings"});
    }
  }
}

TEST(MacUtilsText, RemoveGetInfoStringLeavesWhatItCannotRead) {
  TempDir dir;
  EXPECT_FALSE(MacUtils::RemoveGetInfoString(qorn::VFilePath::FromPosix(dir / "missing.strings")));
  // Bytes that are no UTF-8: nothing is rewritten with replacement characters.
  const std::string path = dir / "bad.strings";
  const std::string bad = "CFBundleGetInfoString = \"\xFF\xFE\xFD\";\n";
  WriteFile(path, "x" + bad);
  EXPECT_FALSE(MacUtils::RemoveGetInfoString(qorn::VFilePath::FromPosix(path)));
  EXPECT_EQ(ReadFile(path), "x" + bad);
}

TEST(MacUtilsResources, OldResourceManagerCallsAddNothing) {
  TempDir dir;
  const qorn::VFilePath file = qorn::VFilePath::FromPosix(dir / "r.rsrc");
  EXPECT_EQ(MacUtils::AddRes(file, 0x69636E73, 128, "abc", 3), -125);
  EXPECT_EQ(MacUtils::_AddRes(1, 0x69636E73, 128, "abc", 3), -125);
  UseResFile(5);
  EXPECT_EQ(MacUtils::OpenResFile(file), 5);
  UseResFile(0);
  EXPECT_EQ(MacUtils::OpenResFile(file), 0);
  WriteFile(dir / "icon.icns", "icns");
  EXPECT_EQ(MacUtils::AddICNS(qorn::VFilePath::FromPosix(dir / "icon.icns"), file, 128), 0);
  EXPECT_EQ(MacUtils::AddICNS(qorn::VFilePath::FromPosix(dir / "none.icns"), file, 128), 0);
  EXPECT_EQ(updater_test::ListFolder(dir.path()), std::vector<std::string>{"icon.icns"});
  MacUtils::myCFShow(nullptr);
}

}  // namespace
