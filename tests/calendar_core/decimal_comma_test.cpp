// Reals read and written by the calendar core keep a point as the decimal mark when the host
// process runs in a locale whose decimal mark is a comma: saved XML reads back the same in any
// process, and text from outside reads as written.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <unistd.h>

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/RWColor.h"
#include "core/RWStyle.h"
#include "core/RWValue.h"

namespace {

bool SetCommaLocale(const char* name) {
  if (std::setlocale(LC_NUMERIC, name) == nullptr) return false;
  if (std::strcmp(std::localeconv()->decimal_point, ",") == 0) return true;
  std::setlocale(LC_NUMERIC, "C");
  return false;
}

// Switches the process's numeric locale to one with a decimal comma for each test: an installed
// one, else one that localedef makes from the system's locale sources into the build tree (once:
// made in a folder of this process and renamed into place, so programs run side by side never see
// half of one). Skips the test when neither is possible.
class DecimalComma : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
      if (SetCommaLocale(name)) {
        std::setlocale(LC_NUMERIC, "C");
        sInstalled = name;
        return;
      }
    }
    const std::filesystem::path folder = std::filesystem::path(TK_BINARY_DIR) / "test-locales";
    std::error_code error;
    if (std::filesystem::exists(folder / "de_DE.UTF-8" / "LC_NUMERIC", error)) {
      sFolder = folder;
      return;
    }
    const std::filesystem::path making =
        folder.string() + ".making." + std::to_string(static_cast<long>(getpid()));
    std::filesystem::create_directories(making, error);
    const std::string command =
        "localedef -i de_DE -f UTF-8 '" + (making / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) == 0) std::filesystem::rename(making, folder, error);
    std::filesystem::remove_all(making, error);
    if (std::filesystem::exists(folder / "de_DE.UTF-8" / "LC_NUMERIC", error)) sFolder = folder;
  }
  void SetUp() override {
    if (!sInstalled.empty() && SetCommaLocale(sInstalled.c_str())) return;
    if (!sFolder.empty()) {
      setenv("LOCPATH", sFolder.c_str(), 1);
      const bool set = SetCommaLocale("de_DE.UTF-8");
      unsetenv("LOCPATH");
      if (set) return;
    }
    GTEST_SKIP() << "no locale with a decimal comma is installed, and localedef cannot make one";
  }
  void TearDown() override { std::setlocale(LC_NUMERIC, "C"); }

  static std::string sInstalled;
  static std::filesystem::path sFolder;
};

std::string DecimalComma::sInstalled;
std::filesystem::path DecimalComma::sFolder;

std::string StyleXML(RWStyle& style) {
  RWValue value;
  EXPECT_TRUE(style.GetProperty(PSCode(" xml"), value, 0));
  return value.Text() != nullptr ? value.Text() : "";
}

TEST_F(DecimalComma, StyleRealsSaveAndLoadWithAPoint) {
  RWStyle style(nullptr, nullptr);
  RWValue size;
  size.SetReal(10.5);
  ASSERT_TRUE(style.SetProperty(PSCode("size"), size));
  RWValue rotation;
  rotation.SetReal(-12.25);
  ASSERT_TRUE(style.SetProperty(PSCode("rotd"), rotation));
  const std::string xml = StyleXML(style);
  EXPECT_NE(xml.find("size=\"10.5\""), std::string::npos) << xml;
  EXPECT_NE(xml.find("rotation=\"-12.25\""), std::string::npos) << xml;

  TiXmlDocument doc;
  doc.Parse("<Style size='10.5' hScale='0.75' lineSpacing='1.5'/>");
  RWStyle loaded(nullptr, doc.FirstChildElement());
  EXPECT_DOUBLE_EQ(loaded.GetSize(), 10.5);
  EXPECT_DOUBLE_EQ(loaded.GetHScale(), 0.75);
  EXPECT_DOUBLE_EQ(loaded.GetLineSpacing(), 1.5);
  // The host's locale is in force again after each call.
  EXPECT_STREQ(std::localeconv()->decimal_point, ",");
}

TEST_F(DecimalComma, TextValuesAndColourComponentsReadWithAPoint) {
  RWValue text;
  text.SetText("10.5", false);
  double real = 0;
  ASSERT_TRUE(text.GetReal(real, 0, 100));
  EXPECT_DOUBLE_EQ(real, 10.5);

  RWValue utf16;
  utf16.SetUTF16(u"0.25", false);
  ASSERT_TRUE(utf16.GetReal(real, 0, 1));
  EXPECT_DOUBLE_EQ(real, 0.25);

  uint32_t argb = 0;
  EXPECT_TRUE(ParseColor(argb, "1.0,0.5,0,1"));
  EXPECT_EQ(argb, 0xFFFF7F00u);
  EXPECT_STREQ(std::localeconv()->decimal_point, ",");
}

}  // namespace
