// The calendar core's texts read and written the same whatever locale the host process sets:
// reals keep a point as the decimal mark under a locale whose mark is a comma (saved XML reads
// back the same in any process, and text from outside reads as written), and keywords match
// without regard to ASCII case under a locale whose letters fold otherwise.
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
#include "core/SharedFunctions.h"

namespace {

bool LocaleHasFolder(const std::filesystem::path& folder, const std::string& locale) {
  std::error_code error;
  return std::filesystem::exists(folder / locale / "LC_CTYPE", error);
}

// Sets a category of the process's locale to the UTF-8 locale of the system's locale sources named
// name ("de_DE"): an installed one, else one that localedef makes into the build tree (once: made
// in a folder of this process and renamed into place, so programs run side by side never see half
// of one). False when neither is possible.
bool UseSystemLocale(int category, const std::string& name) {
  for (const std::string& installed : {name + ".UTF-8", name + ".utf8"}) {
    if (std::setlocale(category, installed.c_str()) != nullptr) return true;
  }
  const std::string locale = name + ".UTF-8";
  const std::filesystem::path folder = std::filesystem::path(TK_BINARY_DIR) / "test-locales";
  if (!LocaleHasFolder(folder, locale)) {
    const std::filesystem::path making =
        folder.string() + "." + name + ".making." + std::to_string(static_cast<long>(getpid()));
    std::error_code error;
    std::filesystem::create_directories(making, error);
    const std::string command = "localedef -i " + name + " -f UTF-8 '" + (making / locale).string() +
                                "' >/dev/null 2>&1";
    if (std::system(command.c_str()) == 0) {
      std::filesystem::create_directories(folder, error);
      std::filesystem::rename(making / locale, folder / locale, error);
    }
    std::filesystem::remove_all(making, error);
    if (!LocaleHasFolder(folder, locale)) return false;
  }
  setenv("LOCPATH", folder.c_str(), 1);
  const bool set = std::setlocale(category, locale.c_str()) != nullptr;
  unsetenv("LOCPATH");
  return set;
}

// The process's numeric locale writes a decimal comma for each test.
class DecimalComma : public ::testing::Test {
 protected:
  void SetUp() override {
    if (UseSystemLocale(LC_NUMERIC, "de_DE") && std::strcmp(std::localeconv()->decimal_point, ",") == 0) {
      return;
    }
    std::setlocale(LC_NUMERIC, "C");
    GTEST_SKIP() << "no locale with a decimal comma is installed, and localedef cannot make one";
  }
  void TearDown() override { std::setlocale(LC_NUMERIC, "C"); }
};

// The process's character classes are Turkish for each test: the capital I folds to a dotless i,
// which is no ASCII letter.
class TurkishLetters : public ::testing::Test {
 protected:
  void SetUp() override {
    if (UseSystemLocale(LC_CTYPE, "tr_TR")) return;
    std::setlocale(LC_CTYPE, "C");
    GTEST_SKIP() << "no Turkish locale is installed, and localedef cannot make one";
  }
  void TearDown() override { std::setlocale(LC_CTYPE, "C"); }
};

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

// Colour names and style keywords written in capitals did not match under a Turkish locale: the
// text colour "WHITE" became black and "RIGHT" left the alignment as it was (in the release build:
// the sanitizers' own strcasecmp folds ASCII letters only).
TEST_F(TurkishLetters, KeywordsMatchWithoutRegardToASCIICase) {
  const struct {
    const char* text;
    uint32_t argb;
  } colours[] = {{"WHITE", 0xFFFFFFFFu}, {"LIGHT GRAY", 0xFFEEEEEEu}, {"Lightgray", 0xFFEEEEEEu},
                 {"PURPLE", 0xFF800080u}};
  for (const auto& c : colours) {
    uint32_t argb = 0;
    EXPECT_TRUE(ParseColor(argb, c.text)) << c.text;
    EXPECT_EQ(argb, c.argb) << c.text;
  }
  const char* const names[] = {"default", "left", "center", "right", "justify", "fulljustify", nullptr};
  EXPECT_EQ(FindNameInList("FULLJUSTIFY", names), 5);
  EXPECT_EQ(FindNameInList("Right", names), 3);

  TiXmlDocument doc;
  doc.Parse("<Style halign='RIGHT' valign='BOTTOM' textColor='WHITE'/>");
  RWStyle style(nullptr, doc.FirstChildElement());
  EXPECT_EQ(style.GetHAlign(), 3);
  EXPECT_EQ(style.GetVAlign(), 3);
  EXPECT_EQ(style.GetTextColor(), 0xFFFFFFFFu);
}

}  // namespace
