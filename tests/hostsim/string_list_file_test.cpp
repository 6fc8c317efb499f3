// A bundle's string-list file: the format read line by line, the file of a module's path, and
// the lists served as the loading module's own while other modules and host lists stay apart.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "Host.h"
#include "HostCall.h"
#include "ProbePaths.h"
#include "StringListFile.h"
#include "StringListModel.h"
#include "TKPluginAPI.h"

namespace {

std::string WriteTemporary(const std::string& text) {
  const std::string path = ::testing::TempDir() + "string-lists-" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

TEST(StringListFile, LinesAndTheirErrors) {
  const struct {
    const char* name;
    const char* text;
    bool read;
    int32_t list;
    std::vector<std::u16string> items;
  } cases[] = {
      {"items with escapes, gaps and comments",
       "# comment\n\n7 1 \" a \\\"b\\\"\"\n7 3 \"c\\\\d\\re\"\r\n", true, 7, {u" a \"b\"", u"", u"c\\d\re"}},
      {"UTF-8 text", "9 1 \"Gr\xC3\xBC\xC3\x9F\x65\"  \n", true, 9, {u"Grüße"}},
      {"text without quotes", "7 1 text\n", false, 0, {}},
      {"item 0", "7 0 \"x\"\n", false, 0, {}},
      {"text after the closing quote", "7 1 \"x\" y\n", false, 0, {}},
      {"an unknown escape", "7 1 \"\\q\"\n", false, 0, {}},
      {"an unclosed text", "7 1 \"x\n", false, 0, {}},
  };
  for (const auto& c : cases) {
    hostsim::StringLists lists;
    std::string error;
    EXPECT_EQ(hostsim::ReadStringListFile(WriteTemporary(c.text), lists, error), c.read) << c.name;
    if (c.read) {
      EXPECT_EQ(lists[c.list], c.items) << c.name;
    } else {
      EXPECT_NE(error.find(":1:"), std::string::npos) << c.name << ": " << error;
    }
  }
  hostsim::StringLists lists;
  std::string error;
  EXPECT_FALSE(hostsim::ReadStringListFile("/nonexistent/StringLists.txt", lists, error));
}

TEST(StringListFile, BesideTheModulesFolder) {
  EXPECT_EQ(hostsim::StringListFileOfModule("/b/X.bundle/Contents/Linux64/X.TKX"),
            "/b/X.bundle/Contents/Resources/StringLists.txt");
  EXPECT_EQ(hostsim::StringListFileOfModule("X.TKX"), "");
}

// The probe module's calls are the test's own (its gCallTK), as in the layer's host tests.
TEST(StringListFile, ModuleListsComeFirstForTheirModuleOnly) {
  hostsim::Host host;
  hostsim::Module& probe = host.Load(ProbePath("TKProbe"));
  hostsim::Module& twin = host.Load(ProbePath("TKProbeTwin"));
  auto* model = host.FindModel<hostsim::StringListModel>();
  model->AddList(5, {u"shared"}, true);
  model->AddList(5, {u"host"}, false);
  model->SetModuleList(probe.id(), 5, {u"mine"});
  auto item = [&](hostsim::Module& module, bool own) {
    gCallTK = reinterpret_cast<HostCallback>(module.callback());
    PA_Unistring text = PA_LocaliseStringByID(5, 1, own ? 1 : 0);
    const std::u16string out = text.text != nullptr ? std::u16string(text.text, text.length) : u"";
    PA_DisposeUnistring(&text);
    gCallTK = nullptr;
    return out;
  };
  EXPECT_EQ(item(probe, true), u"mine");
  EXPECT_EQ(item(twin, true), u"shared");
  EXPECT_EQ(item(probe, false), u"host");
  EXPECT_TRUE(host.Report().Clean()) << host.Report().Text();
}

}  // namespace
