// RWValue: every conversion the value kinds define, ownership, and the getters.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/HostPictureSeam.h"
#include "core/RWValue.h"

namespace {

// The copy comes from malloc with room for the terminator, and this helper never frees it: callers
// pass it to SetText with true, which makes the value its owner. The text must not be null, so the
// null sources below hand nullptr to the setter directly.
char* HeapText(const char* text) {
  char* p = static_cast<char*>(std::malloc(std::strlen(text) + 1));
  std::strcpy(p, text);
  return p;
}

// The buffer is allocated by XF::DuplicateUTF16 and, like HeapText's, is meant to be handed over
// with ownership.
char16_t* HeapUTF16(const char16_t* text) {
  char16_t* p = nullptr;
  XF::DuplicateUTF16(text, &p);
  return p;
}

// A source value of one kind.
struct Source {
  // Also the key that ConversionTable compares with Expectation::source, so a changed label has to
  // be changed in both tables.
  const char* label;
  // A plain function pointer is enough because the lambdas capture nothing. It is called again for
  // each target kind, so it must build the same value every time.
  void (*make)(RWValue&);
};

// Rows are paired with kTable by index, so both tables need the same order. Some texts are owned
// heap copies and some are borrowed literals, which lets the conversions run over both kinds of
// ownership.
const Source kSources[] = {
    {"bool true", [](RWValue& v) { v.SetBool(1); }},
    {"long -3", [](RWValue& v) { v.SetLong(-3); }},
    {"long 42", [](RWValue& v) { v.SetLong(42); }},
    {"real 0.5", [](RWValue& v) { v.SetReal(0.5); }},
    {"real -2.75", [](RWValue& v) { v.SetReal(-2.75); }},
    {"text 12abc", [](RWValue& v) { v.SetText(HeapText("12abc"), true); }},
    {"text empty", [](RWValue& v) { v.SetText(HeapText(""), true); }},
    {"text 0", [](RWValue& v) { v.SetText("0", false); }},
    {"text #FF0000", [](RWValue& v) { v.SetText("#FF0000", false); }},
    {"text 2147483649", [](RWValue& v) { v.SetText("2147483649", false); }},
    {"text null", [](RWValue& v) { v.SetText(nullptr, false); }},
    {"utf16 0x10", [](RWValue& v) { v.SetUTF16(HeapUTF16(u"0x10"), true); }},
    {"utf16 #FF0000", [](RWValue& v) { v.SetUTF16(u"#FF0000", false); }},
    {"utf16 null", [](RWValue& v) { v.SetUTF16(nullptr, false); }},
    {"date-time", [](RWValue& v) { v.SetDateTime(1451520000); }},
    {"packed date", [](RWValue& v) { v.SetDate(31, 12, 2015); }},
    {"time", [](RWValue& v) { v.SetTime(3600); }},
};

// The expected outcome of converting each source to each target kind 1..8, as text:
// "-" means the conversion fails; otherwise kind:value.
struct Expectation {
  // Must equal the label of the source at the same index.
  const char* source;
  // The entry at index k belongs to target kind k + 1, so index 3 holds the text result and starts
  // with "4:".
  const char* targets[8];
};

// Some results need arithmetic. 2147483649 does not fit a 32-bit long and wraps to 2147483649 -
// 4294967296 = -2147483647. Reals lose their fraction towards zero, so -2.75 gives -2. Negative
// numbers become false while 0.5 becomes true. The text #FF0000 reads as a long only from 8-bit
// text, giving -65536, which is 0xFFFF0000 as a signed number.
const Expectation kTable[] = {
    //                  bool      long            real             text          utf16          date-time       date            time
    {"bool true",     {"1:1",   "2:1",          "3:1",           "-",          "-",           "-",            "-",            "-"}},
    {"long -3",       {"1:0",   "2:-3",         "3:-3",          "-",          "-",           "6:-3",         "7:-3",         "8:-3"}},
    {"long 42",       {"1:1",   "2:42",         "3:42",          "-",          "-",           "6:42",         "7:42",         "8:42"}},
    {"real 0.5",      {"1:1",   "2:0",          "3:0.5",         "-",          "-",           "6:0",          "7:0",          "8:0"}},
    {"real -2.75",    {"1:0",   "2:-2",         "3:-2.75",       "-",          "-",           "6:-2",         "7:-2",         "8:-2"}},
    {"text 12abc",    {"1:1",   "2:12",         "3:12",          "4:12abc",    "5:12abc",     "-",            "-",            "-"}},
    {"text empty",    {"1:1",   "-",            "-",             "4:",         "5:(null)",    "-",            "-",            "-"}},
    {"text 0",        {"1:0",   "2:0",          "3:0",           "4:0",        "5:0",         "-",            "-",            "-"}},
    {"text #FF0000",  {"1:1",   "2:-65536",     "-",             "4:#FF0000",  "5:#FF0000",   "-",            "-",            "-"}},
    {"text 2147483649", {"1:1", "2:-2147483647", "3:2.14748e+09",  "4:2147483649", "5:2147483649", "-",           "-",            "-"}},
    {"text null",     {"1:0",   "2:0",          "3:0",           "4:(null)",   "-",           "-",            "-",            "-"}},
    {"utf16 0x10",    {"1:1",   "2:16",         "3:16",          "4:0x10",     "5:0x10",      "-",            "-",            "-"}},
    {"utf16 #FF0000", {"1:1",   "-",            "-",             "4:#FF0000",  "5:#FF0000",   "-",            "-",            "-"}},
    {"utf16 null",    {"1:0",   "2:0",          "3:0",           "-",          "5:(null)",    "-",            "-",            "-"}},
    {"date-time",     {"1:1",   "-",            "-",             "-",          "-",           "6:1451520000", "7:1032095",    "-"}},
    {"packed date",   {"1:1",   "-",            "-",             "-",          "-",           "6:1451520000", "7:1032095",    "-"}},
    {"time",          {"1:1",   "2:3600",       "3:3600",        "-",          "-",           "-",            "-",            "8:3600"}},
};

// Prefixing the kind makes a conversion that yields the right number under the wrong kind fail the
// comparison as well.
std::string Describe(const RWValue& v) {
  std::string s = std::to_string(v.Kind()) + ":";
  switch (v.Kind()) {
    case kRWReal: {
      char text[64];
      // %g keeps six significant digits, which is why the table expects 2.14748e+09 for
      // 2147483649.
      std::snprintf(text, sizeof text, "%g", v.Real());
      return s + text;
    }
    case kRWText: return s + (v.Text() ? v.Text() : "(null)");
    case kRWUTF16: {
      // A null text prints differently from an empty one. The table relies on this: an empty 8-bit
      // text converted to UTF-16 is expected as (null).
      if (!v.UTF16()) return s + "(null)";
      XF::UString u;
      u.SetUTF16(v.UTF16(), -1);
      // The UTF-8 copy belongs to this function and is freed once its bytes are in the result.
      char* utf8 = u.NewUTF8Copy();
      s += utf8 ? utf8 : "";
      std::free(utf8);
      return s;
    }
    // Dates and times print their raw long, so a packed date appears as 1032095 and not as day,
    // month and year.
    default: return s + std::to_string(v.Long());
  }
}

TEST(RWValue, ConversionTable) {
  // The loop runs over the length of kSources but also indexes kTable, so unequal lengths must
  // stop the test here.
  ASSERT_EQ(sizeof kTable / sizeof kTable[0], sizeof kSources / sizeof kSources[0]);
  for (size_t i = 0; i < sizeof kSources / sizeof kSources[0]; ++i) {
    // ASSERT ends the test at the first mismatch, since a shifted row would make all comparisons
    // after it meaningless.
    ASSERT_STREQ(kTable[i].source, kSources[i].label);
    for (int target = 1; target <= 8; ++target) {
      // ConvertTo changes the value in place, so each target starts from a new one; otherwise the
      // long conversion would start from the bool result.
      RWValue v;
      kSources[i].make(v);
      const std::string expected = kTable[i].targets[target - 1];
      const bool converted = v.ConvertTo(target);
      if (expected == "-") {
        EXPECT_FALSE(converted) << kSources[i].label << " -> " << target;
      } else {
        EXPECT_TRUE(converted) << kSources[i].label << " -> " << target;
        EXPECT_EQ(Describe(v), expected) << kSources[i].label << " -> " << target;
      }
    }
  }
}

TEST(RWValue, NoConversionToEmptyPicturesOrObjects) {
  // These targets lie outside the convertible range 1..8. A refusal must also leave the source as
  // it was, here still a long.
  for (int target : {0, 9, 10, 11, 12, 16, 18, 19, -1}) {
    RWValue v;
    v.SetLong(5);
    EXPECT_FALSE(v.ConvertTo(target)) << target;
    EXPECT_EQ(v.Kind(), kRWLong);
  }
}

TEST(RWValue, FailedTextConversionKeepsTheValue) {
  RWValue v;
  v.SetText("letters", false);
  EXPECT_FALSE(v.ConvertTo(kRWLong));
  EXPECT_EQ(v.Kind(), kRWText);
  EXPECT_STREQ(v.Text(), "letters");
  // From UTF-16 the value stays 8-bit text even when the number does not read.
  v.SetUTF16(u"#FF0000", false);
  EXPECT_FALSE(v.ConvertTo(kRWLong));
  EXPECT_EQ(v.Kind(), kRWText);
  EXPECT_STREQ(v.Text(), "#FF0000");
  // The setter only borrowed the literal, but the 8-bit text made from it is a new buffer, so the
  // value now owns its text.
  EXPECT_TRUE(v.IsOwned());
}

TEST(RWValue, RealsOutsideTheLongRangeDoNotConvert) {
  // 1e12 is far above 2147483647. NaN needs care because it compares false with both limits, so a
  // test for "below the minimum or above the maximum" would let it through.
  for (double d : {1e12, -1e12, double(NAN), double(INFINITY)}) {
    RWValue v;
    v.SetReal(d);
    EXPECT_FALSE(v.ConvertTo(kRWLong)) << d;
    EXPECT_FALSE(v.ConvertTo(kRWDateTime)) << d;
  }
}

TEST(RWValue, PackedDateRoundTrip) {
  RWValue v;
  v.SetDate(31, 12, 2015);
  // The day takes bits 0 to 4, the month bits 5 to 8 and the year the bits from 9 up: 31 + 12 * 32
  // + 2015 * 512 = 1032095.
  EXPECT_EQ(v.Long(), 31 | 12 << 5 | 2015 << 9);
  ASSERT_TRUE(v.ConvertTo(kRWDateTime));
  EXPECT_EQ(v.Long(), 1451520000);  // 2015-12-31 00:00:00 UTC
  ASSERT_TRUE(v.ConvertTo(kRWDate));
  int16_t day, month, year;
  // ASSERT because the three variables have no initial value and must not be read if GetDate
  // fails.
  ASSERT_TRUE(v.GetDate(day, month, year));
  EXPECT_EQ(day, 31);
  EXPECT_EQ(month, 12);
  EXPECT_EQ(year, 2015);
  // The all-zero date converts to date-time 0 instead of failing.
  v.SetDate(0, 0, 0);
  ASSERT_TRUE(v.ConvertTo(kRWDateTime));
  EXPECT_EQ(v.Long(), 0);
  v.SetDate(1, 1, -5);  // a negative year packs without overflow
  // The packed value is -5 * 512 + 32 + 1 = -2527. Shifting right by 9 rounds down, so the day and
  // month bits do not disturb the negative year.
  EXPECT_EQ(v.Long() >> 9, -5);
}

TEST(RWValue, Getters) {
  RWValue v;
  int32_t n = 99;
  v.SetText("250", false);
  // 250 is above the limit of 100, so the call fails and n must keep its earlier 99.
  EXPECT_FALSE(v.GetLong(n, 0, 100));
  EXPECT_EQ(n, 99);
  EXPECT_TRUE(v.GetLong(n, 0, 300));
  EXPECT_EQ(n, 250);
  double d = 0;
  v.SetReal(NAN);
  // Even a very wide range must not admit NaN.
  EXPECT_FALSE(v.GetReal(d, -1e300, 1e300));
  // Reading stops at the first character that is no part of a number, so "1e2x" gives 100.
  v.SetText("1e2x", false);
  EXPECT_TRUE(v.GetReal(d, 0, 1000));
  EXPECT_EQ(d, 100);

  uint32_t argb = 0;
  v.SetUTF16(u"#80FF0000", false);
  EXPECT_TRUE(v.GetColor(argb));
  EXPECT_EQ(argb, 0x80FF0000u);
  EXPECT_EQ(v.Kind(), kRWText);  // reading a UTF-16 text as a colour makes it 8-bit text
  // A long is taken as the colour unchanged: 0x123 keeps its zero alpha and is not made opaque.
  v.SetLong(0x123);
  EXPECT_TRUE(v.GetColor(argb));
  EXPECT_EQ(argb, 0x123u);
  v.SetText("nonsense", false);
  EXPECT_TRUE(v.GetColor(argb));  // callers rely on black for text that is no colour
  EXPECT_EQ(argb, 0xFF000000u);
  v.SetReal(1.5);
  EXPECT_TRUE(v.GetColor(argb));  // through the long
  EXPECT_EQ(argb, 1u);
  // A date-time has no conversion to long, so there is no number to use as a colour.
  v.SetDateTime(5);
  EXPECT_FALSE(v.GetColor(argb));

  // The null entry ends the list. Index 3 is that entry and gives -1, but a negative long comes
  // back unchanged, so results are not limited to -1 and valid indexes.
  const char* const names[] = {"default", "left", "center", nullptr};
  v.SetLong(2);
  EXPECT_EQ(v.GetEnumIndex(names), 2);
  v.SetLong(3);
  EXPECT_EQ(v.GetEnumIndex(names), -1);
  v.SetLong(-4);
  EXPECT_EQ(v.GetEnumIndex(names), -4);
  // Names match without regard to case. A text that matches no name, such as "1" below, is read as
  // a number.
  v.SetText("CENTER", false);
  EXPECT_EQ(v.GetEnumIndex(names), 2);
  v.SetText("1", false);
  EXPECT_EQ(v.GetEnumIndex(names), 1);

  XF::UString s;
  v.SetText("caf\xC3\xA9", false);
  EXPECT_TRUE(v.GetUString(s));
  EXPECT_EQ(std::u16string(s.Data()), u"caf\x00E9");
  char16_t* cell = nullptr;
  // An empty text succeeds with a null pointer, so true does not promise a buffer.
  v.SetText("", false);
  EXPECT_TRUE(v.GetUTF16Copy(&cell));
  EXPECT_EQ(cell, nullptr);
  v.SetLong(5);
  EXPECT_FALSE(v.GetUTF16Copy(&cell));
  // SetBool answers the stored value. Any nonzero argument counts as true here, unlike the
  // conversion from long, where -3 becomes false.
  EXPECT_EQ(v.SetBool(-7), 1);
  bool b = false;
  EXPECT_TRUE(v.GetBool(b));
  EXPECT_TRUE(b);
}

TEST(RWValue, AssignBorrowsAndNeverOwns) {
  RWValue owner;
  owner.SetText(HeapText("shared"), true);
  RWValue copy;
  copy.Assign(owner);
  // Both sides are char pointers, so this compares addresses: the copy shares the owner's buffer
  // and must not be used after the owner releases it.
  EXPECT_EQ(copy.Text(), owner.Text());
  EXPECT_FALSE(copy.IsOwned());
  copy.Clear();  // frees nothing
  EXPECT_STREQ(owner.Text(), "shared");
  copy.Assign(copy);
  RWValue picture;
  // Picture data is assigned the same way: kind, size and pointer are taken over, and the bytes
  // are not duplicated.
  picture.SetPictureData(16, std::malloc(4), 4, true);
  copy.Assign(picture);
  EXPECT_EQ(copy.Kind(), 16);
  EXPECT_EQ(copy.Size(), 4);
  EXPECT_EQ(copy.Pointer(), picture.Pointer());
}

// Counts its own destructions, so a test can see whether a value deleted its object. The counter
// is borrowed and must outlive the object.
struct Deleted : RWValueObject {
  explicit Deleted(int* c) : count(c) {}
  ~Deleted() override { ++*count; }
  int* count;
};

TEST(RWValue, ClearReleasesOwnedPayloadsByKind) {
  int deletions = 0;
  RWValue v;
  v.SetObject(kRWObject, new Deleted(&deletions), true);
  v.Clear();
  EXPECT_EQ(deletions, 1);
  EXPECT_EQ(v.Kind(), kRWEmpty);
  // This object lives on the stack, so Clear must not delete it. Its own destructor raises the
  // counter only after the last check.
  Deleted borrowed(&deletions);
  v.SetObject(kRWObject, &borrowed, false);
  v.Clear();
  EXPECT_EQ(deletions, 1);
}

// Host picture services that record what the values ask for.
struct FakeHost {
  // Static because the service table holds plain function pointers, which carry no object.
  static int disposed, created, converted;
  // Moving the address by one makes a duplicate recognisable: 0x3000 comes back as 0x3001. The
  // made-up addresses are never dereferenced.
  static void* Duplicate(void* p) { return static_cast<char*>(p) + 1; }
  static void Dispose(void*) { ++disposed; }
  // Create and Convert answer different marker addresses, so a result shows which service was
  // called.
  static void* Create(const void*, int64_t) { ++created; return reinterpret_cast<void*>(0x1000); }
  static void* Convert(const void*, int64_t) { ++converted; return reinterpret_cast<void*>(0x2000); }
  // A real heap object, unlike the markers, because the value ends up owning it.
  static RWValueObject* Native(void*) { return new RWValueObject; }
};
int FakeHost::disposed = 0, FakeHost::created = 0, FakeHost::converted = 0;

TEST(RWValue, PicturesGoThroughTheHostServices) {
  // The entries are matched by position, so they must follow the member order of
  // RWHostPictureServices.
  const RWHostPictureServices services = {FakeHost::Duplicate, FakeHost::Dispose, FakeHost::Create,
                                          FakeHost::Convert, FakeHost::Native};
  SetHostPictureServices(&services);
  RWValue v;
  v.SetPictureData(kRWPictureData, nullptr, 0, false);
  EXPECT_EQ(v.NewHostPicture(), nullptr);  // kind 12 with size 0: no host call
  EXPECT_EQ(FakeHost::converted, 0);
  v.SetPictureData(kRWPictureData, std::malloc(3), 3, true);
  EXPECT_EQ(v.NewHostPicture(), reinterpret_cast<void*>(0x2000));
  // Kind 16 data becomes native in two steps: Create makes a host picture, Native builds the
  // object from it, and the host picture is then disposed. That gives one creation and one
  // disposal.
  v.SetPictureData(16, std::malloc(3), 3, true);
  v.MakeNativePicture();
  EXPECT_EQ(v.Kind(), kRWNativePicture);
  EXPECT_TRUE(v.IsOwned());
  EXPECT_EQ(FakeHost::created, 1);
  EXPECT_EQ(FakeHost::disposed, 1);  // the temporary host picture
  v.SetHostPicture(reinterpret_cast<void*>(0x3000), true);
  // The caller receives a duplicate and the value keeps its own picture, which is why the disposal
  // count rises only with the next call.
  EXPECT_EQ(v.NewHostPicture(), reinterpret_cast<void*>(0x3001));
  v.MakeNativePicture();  // the owned host picture is disposed
  EXPECT_EQ(FakeHost::disposed, 2);
  EXPECT_EQ(v.Kind(), kRWNativePicture);
  v.Clear();
  // Unregisters the fakes before the local table goes out of scope, so later tests cannot reach
  // them.
  SetHostPictureServices(nullptr);
}

}  // namespace
