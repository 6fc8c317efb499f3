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
#include "TestLocales.h"

namespace {

// The process's numeric locale writes a decimal comma for each test.
class DecimalComma : public ::testing::Test {
 protected:
  void SetUp() override {
    if (tktest::UseSystemLocale(LC_NUMERIC, "de_DE") && std::strcmp(std::localeconv()->decimal_point, ",") == 0) {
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
    if (tktest::UseSystemLocale(LC_CTYPE, "tr_TR")) return;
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
