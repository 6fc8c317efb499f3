// Property value classes: reading and writing each type's text, the factory, lists, escaping.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CICalendarValue.h"

namespace {

using iCal::CICalendarValue;

std::string Written(const CICalendarValue& v) {
  std::ostringstream os;
  v.Generate(os);
  return os.str();
}

std::unique_ptr<CICalendarValue> Read(int32_t type, const char* text) {
  std::unique_ptr<CICalendarValue> v(CICalendarValue::CreateValue(type));
  v->Parse(text);
  return v;
}

TEST(Values, RoundTripTable) {
  struct Case { int32_t type; const char* text; int32_t reportedType; const char* written; };
  const Case cases[] = {
      {12, "103000", 12, "103000"},                           // dummy keeps its code and text
      {1, "TRUE", 1, "TRUE"},
      {3, "20240101", 3, "20240101"},
      {4, "20240101T100000", 4, "20240101T100000"},
      {4, "20240101T100000Z", 4, "20240101T100000Z"},
      {4, "202401", 4, "19700101T000000"},                    // too short: unchanged
      {5, "PT1H30M", 5, "PT1H30M"},
      {5, "-P2W", 5, "-P2W"},
      {8, "42abc", 8, "42"},
      {8, "x", 8, "0"},
      {8, "-17", 8, "-17"},
      {8, "99999999999", 8, "2147483647"},
      {9, "20240101T100000Z/PT1H", 9, "20240101T100000Z/PT1H"},
      {10, "FREQ=DAILY;COUNT=3", 10, "FREQ=DAILY;COUNT=3"},
      {11, "a\\,b\\;c", 11, "a\\,b\\;c"},
      {2, "mailto:a@b.c", 2, "mailto:a@b.c"},
      {13, "http://x/y;z", 13, "http://x/y;z"},
      {14, "-0500", 14, "-0500"},
      {14, "+053000", 14, "+0530"},
      {14, "-003015", 14, "-003015"},
      {14, "+0000", 14, "+0000"},
      {14, "0500", 14, "+0000"},
      {99, "raw", 99, "raw"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + c.text);
    auto v = Read(c.type, c.text);
    EXPECT_EQ(v->GetType(), c.reportedType);
    EXPECT_EQ(Written(*v), c.written);
    std::unique_ptr<CICalendarValue> copy(v->clone());
    EXPECT_EQ(copy->GetType(), c.reportedType);
    EXPECT_EQ(Written(*copy), c.written);
  }
}

// A malformed offset is refused: it reads as 0, as a text of the wrong length always has, so
// that what is written reads back the same.
TEST(Values, UtcOffsetSeconds) {
  const struct { const char* text; int32_t seconds; } cases[] = {
      {"-0500", -18000}, {"+053000", 19800}, {"-003015", -1815}, {"+0000", 0}, {"+2359", 86340},
      {"-235959", -86399},
      {"0500", 0}, {"x0100", 0}, {" 0100", 0}, {"+9980", 0}, {"+2400", 0}, {"+0060", 0},
      {"+010060", 0}, {"+01a0", 0}, {"+0-10", 0}, {"-01 0", 0}, {"+01000", 0}};
  for (const auto& c : cases) {
    iCal::CICalendarUTCOffsetValue v;
    v.Parse(c.text);
    EXPECT_EQ(v.GetValue(), c.seconds) << c.text;
  }
}

TEST(Values, ListsSplitOnCommas) {
  iCal::CICalendarMultiValue dates(4);
  dates.Parse("20240101T100000Z,20240102T100000Z");
  ASSERT_EQ(dates.GetValues().size(), 2u);
  EXPECT_TRUE(static_cast<iCal::CICalendarDateTimeValue*>(dates.GetValues()[0])->GetValue().IsUTC());
  EXPECT_EQ(Written(dates), "20240101T100000Z,20240102T100000Z");

  iCal::CICalendarMultiValue empty(4);
  empty.Parse("");
  ASSERT_EQ(empty.GetValues().size(), 1u);
  EXPECT_EQ(Written(empty), "");  // no date: kept as read, never invented

  iCal::CICalendarMultiValue texts(11);
  texts.Parse("a,b,");
  ASSERT_EQ(texts.GetValues().size(), 3u);
  EXPECT_EQ(Written(texts), "a,b,");

  std::unique_ptr<CICalendarValue> copy(texts.clone());
  EXPECT_EQ(Written(*copy), "a,b,");
}

// A comma after an odd number of backslashes belongs to its TEXT item (it is escaped); other
// types have no escapes and split at every comma. Items are written escaped again.
TEST(Values, TextListsKeepEscapedCommas) {
  const struct {
    int32_t type;
    const char* text;
    std::vector<std::string> items;  // TEXT items as held, other types as written
    const char* written;
  } cases[] = {
      {11, "Meeting\\, John,Work\\, Sarah,Project", {"Meeting, John", "Work, Sarah", "Project"},
       "Meeting\\, John,Work\\, Sarah,Project"},
      {11, "a\\\\,b", {"a\\", "b"}, "a\\\\,b"},
      {11, "a\\\\\\,b", {"a\\,b"}, "a\\\\\\,b"},
      {11, "\\,,", {",", ""}, "\\,,"},
      {11, "x\\", {"x"}, "x"},
      {13, "a\\,b", {"a\\", "b"}, "a\\,b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    iCal::CICalendarMultiValue list(c.type);
    list.Parse(c.text);
    std::vector<std::string> items;
    for (const CICalendarValue* v : list.GetValues()) {
      if (const auto* text = dynamic_cast<const iCal::CICalendarTextValue*>(v))
        items.emplace_back(text->GetValue().c_str());
      else
        items.push_back(Written(*v));
    }
    EXPECT_EQ(items, c.items);
    EXPECT_EQ(Written(list), c.written);
  }
}

TEST(Values, TextEscaping) {
  EXPECT_STREQ(iCal::UnescapeText("a\\,b\\;c\\\\d\\ne").c_str(), "a,b;c\\d\ne");
  EXPECT_STREQ(iCal::UnescapeText("a\\xb").c_str(), "axb");  // an unknown pair keeps its character
  EXPECT_STREQ(iCal::UnescapeText("say \\\"hi\\\"").c_str(), "say \"hi\"");
  EXPECT_STREQ(iCal::UnescapeText("a\\Nb").c_str(), "a\nb");
  EXPECT_STREQ(iCal::UnescapeText("ab\\").c_str(), "ab");
  EXPECT_STREQ(iCal::UnescapeText("\\r").c_str(), "\r");
  std::ostringstream os;
  iCal::WriteTextEscaped(os, "a;b,c\r\n\\");
  EXPECT_EQ(os.str(), "a\\;b\\,c\\r\\n\\\\");
}

// Escaping looks for the bytes it escapes sixteen at a time: every length around those steps,
// each byte it escapes at every place, against the escaping done a byte at a time.
TEST(Values, TextEscapingAtEveryPlace) {
  const auto byteAtATime = [](const std::string& text) {
    std::string out;
    for (const char c : text) {
      if (c == '\r') out += "\\r";
      else if (c == '\n') out += "\\n";
      else if (c == ';' || c == '\\' || c == ',') out += std::string("\\") + c;
      else out += c;
    }
    return out;
  };
  for (size_t n = 0; n <= 40; ++n) {
    for (const char special : {'\r', '\n', ';', '\\', ','}) {
      for (size_t at = 0; at <= n; ++at) {
        std::string text(n, 'a');
        if (at < n) text[at] = special;
        if (at + 3 < n) text[at + 3] = ',';
        std::string written = "prefix";
        iCal::AppendTextEscaped(written, cdstring(text.c_str()));
        EXPECT_EQ(written, "prefix" + byteAtATime(text)) << n << " " << at;
      }
    }
  }
}

}  // namespace
