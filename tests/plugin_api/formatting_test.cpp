// Formatting, evaluation and text conversion: the fields each call sends and where it reads the
// answer, and the error rule each follows.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "FakeHeap.h"

namespace {

// Replaces the host with handlers that fill in the call block, then compares three things: the
// block as sent, the value the wrapper returns and the error left behind. Most tests set a
// handler, call the wrapper and read host.last().sent, with P turning pointers into the integers
// that block parameters carry. Handlers often answer an error as well, which shows whether a
// wrapper clears or keeps it. The packed record test uses FakeHeap instead, because there the
// handles must really hold bytes and be freed.
int64_t P(const void* p) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(p)); }

TEST(Formatting, EachKindSendsItsValueAndFormatAndReadsTextBuffer2) {
  const struct {
    const char* name;
    std::function<void(char16_t*)> call;
    int64_t kind;
    std::function<void(const HostCallBlock&)> check;
  } cases[] = {
      {"string", [](char16_t* out) { PA_FormatString(u"value", u"fmt", out); }, 0,
       [](const HostCallBlock& b) {
         // The string kind has its value in text2, so its format moves to text1; the real and
         // longint kinds send their format in text2.
         EXPECT_EQ(std::u16string(b.text2), u"value");
         EXPECT_EQ(std::u16string(b.text1), u"fmt");
       }},
      {"real", [](char16_t* out) { PA_FormatReal(1.25, u"fmt", out); }, 1,
       [](const HostCallBlock& b) {
         EXPECT_EQ(Val(b.real), 1.25);
         EXPECT_EQ(std::u16string(b.text2), u"fmt");
       }},
      {"longint", [](char16_t* out) { PA_FormatLongint(-42, u"fmt", out); }, 9,
       [](const HostCallBlock& b) {
         EXPECT_EQ(Val(b.longValue), -42);
         EXPECT_EQ(std::u16string(b.text2), u"fmt");
       }},
      {"date", [](char16_t* out) { PA_FormatDate(14, 12, 2026, 3, out); }, 4,
       [](const HostCallBlock& b) {
         EXPECT_EQ(Val(b.day), 14);
         EXPECT_EQ(Val(b.month), 12);
         EXPECT_EQ(Val(b.year), 2026);
         // Dates and times send a format number in param2 instead of a format text.
         EXPECT_EQ(Val(b.param2), 3);
       }},
      {"time", [](char16_t* out) { PA_FormatTime(3661, 2, out); }, 11,
       [](const HostCallBlock& b) {
         EXPECT_EQ(Val(b.longValue), 3661);
         EXPECT_EQ(Val(b.param2), 2);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHost host;
    host.handler = [](int32_t, HostCallBlock& b) {
      // The answer overwrites text2, the same field that carried the value or the format to the
      // host.
      PA_CopyUnichars(u"formatted", b.text2, 512);
      b.error = -1;
    };
    // The old text makes a wrapper that never copies the answer fail the comparison below.
    char16_t output[256] = u"old";
    c.call(output);
    EXPECT_EQ(Val(host.last().selector), -47);
    EXPECT_EQ(Val(host.last().sent.param1), c.kind);
    // The sent block still shows the fields as they were before the handler wrote "formatted" over
    // text2.
    c.check(host.last().sent);
    EXPECT_EQ(std::u16string(output), u"formatted");
    EXPECT_EQ(PA_GetLastError(), 0);  // cleared
  }
}

TEST(Formatting, LongValueIsCutTo255Units) {
  FakeHost host;
  // 300 units exceed the limit: 255 are sent, which with a terminator is also exactly what output
  // can hold.
  const std::u16string value(300, u'v');
  char16_t output[256];
  PA_FormatString(value.c_str(), u"", output);
  EXPECT_EQ(std::u16string(host.last().sent.text2).size(), 255u);
}

TEST(Evaluation, AnswerFieldsArePresetAndRead) {
  FakeHost host;
  host.handler = [](int32_t selector, HostCallBlock& b) {
    EXPECT_EQ(selector, -61);
    EXPECT_EQ(std::u16string(b.text2), u"expr");
    // These checks run before the answer is written, so they see the wrapper's own presets;
    // without them an unanswered call could return leftover data.
    EXPECT_EQ(Val(b.real), 0.0);
    EXPECT_EQ(Val(b.longValue), 0);
    // The kind codes are the ones formatting uses: 1 real, 9 longint, 11 time and 4 date.
    switch (b.param1) {
      case 1:
        b.real = 2.5;
        break;
      case 9:
        b.longValue = 77;
        break;
      case 11:
        b.longValue = 3600;
        break;
      case 4:
        b.day = 1, b.month = 2, b.year = 2003;
        break;
    }
    b.error = -9;
  };
  EXPECT_EQ(PA_EvalReal(u"expr"), 2.5);
  EXPECT_EQ(PA_EvalLongint(u"expr"), 77);
  EXPECT_EQ(PA_EvalTime(u"expr"), 3600);
  int16_t d = 0, m = 0, y = 0;
  PA_EvalDate(u"expr", &d, &m, &y);
  // One sum checks all three parts: day 1, month 2 and year 2003 give 14003.
  EXPECT_EQ(d * 10000 + m * 1000 + y, 10000 + 2000 + 2003);
  // Null outputs are accepted, so a caller may leave out parts of the date.
  PA_EvalDate(u"expr", nullptr, nullptr, nullptr);
  EXPECT_EQ(PA_GetLastError(), 0);
  host.handler = [](int32_t, HostCallBlock&) {};  // cannot evaluate: the preset 0
  EXPECT_EQ(PA_EvalLongint(u"?"), 0);
}

TEST(Conversion, CompareMacStringsNegatesTheFirstLengthWithTheFlag) {
  FakeHost host;
  // 0x100 is not zero as a whole, so the result 0 shows that just the low byte is read.
  host.handler = [](int32_t, HostCallBlock& b) { b.param1 = 0x100; };  // low byte 0: equal
  const char a[] = "abc", b[] = "abd";
  EXPECT_EQ(PA_CompareMacStrings(a, 3, b, 3, 1), 0);
  const auto& sent = host.last().sent;
  EXPECT_EQ(Val(host.last().selector), -60);
  EXPECT_EQ(Val(sent.param1), P(a));
  EXPECT_EQ(Val(sent.param2), P(b));
  // The flag travels as the sign of the first length: 3 becomes -3 with flag 1 and stays 3 with
  // flag 0.
  EXPECT_EQ(Val(sent.param3), -3);
  EXPECT_EQ(Val(sent.param4), 3);
  PA_CompareMacStrings(a, 3, b, 3, 0);
  EXPECT_EQ(Val(host.last().sent.param3), 3);
  host.handler = [](int32_t, HostCallBlock&) {};  // no answer: never a match
  // Both arguments are the same string, so the 1 comes from the missing answer and not from a
  // difference in the text.
  EXPECT_EQ(PA_CompareMacStrings(a, 3, a, 3, 0), 1);
}

TEST(Conversion, ConvertStringsCodesTheSetsAndForms) {
  // The operation follows the sets: 0 to 1 gives 2, 1 to 0 gives 3, and other pairs give 4,
  // including the set 2. The forms value is 4 - 2 * source - destination for forms 0 and 1, so
  // source 0 with destination 1 gives 3. A source form of 2 gives -1.
  const struct {
    int32_t sourceForm, sourceSet, destinationForm, destinationSet;
    int64_t operation, forms;
  } cases[] = {
      {0, 0, 0, 1, 2, 4}, {0, 1, 1, 0, 3, 3},  {1, 1, 0, 1, 4, 2},
      {1, 0, 1, 0, 4, 1}, {2, 0, 0, 1, 2, -1}, {0, 2, 0, 1, 4, 4},
  };
  const char source[] = "x";
  char destination[8];
  for (const auto& c : cases) {
    FakeHost host;
    host.handler = [](int32_t, HostCallBlock& b) { b.error = -2; };
    PA_ConvertStrings(source, c.sourceForm, c.sourceSet, destination, c.destinationForm,
                      c.destinationSet);
    const auto& sent = host.last().sent;
    EXPECT_EQ(Val(host.last().selector), -424);
    EXPECT_EQ(Val(sent.param1), c.operation);
    EXPECT_EQ(Val(sent.param2), c.forms);
    EXPECT_EQ(Val(sent.param3), P(source));
    EXPECT_EQ(Val(sent.param4), P(destination));
    EXPECT_EQ(PA_GetLastError(), -2);
  }
}

TEST(Conversion, CharsetToCharsetPassesItsValuesThrough) {
  FakeHost host;
  // The answer is wider than 32 bits; the wrapper returns its low half, 0x11.
  host.handler = [](int32_t, HostCallBlock& b) { b.param3 = 0x700000011; };
  char source[2] = "a", destination[2] = "";
  EXPECT_EQ(PA_ConvertCharsetToCharset(source, 1, 2, destination, 3, 4), 0x11);
  const auto& sent = host.last().sent;
  EXPECT_EQ(Val(host.last().selector), -675);
  EXPECT_EQ(Val(sent.pointer1), static_cast<void*>(source));
  EXPECT_EQ(Val(sent.pointer2), static_cast<void*>(destination));
  // Each parameter gets its own decimal digit, so swapped arguments would change 1234. param3
  // carries 3 on the way in and the result on the way out.
  EXPECT_EQ(
      Val(sent.param1) * 1000 + Val(sent.param2) * 100 + Val(sent.param3) * 10 + Val(sent.param4),
      1234);
}

TEST(PackedRecords, FiltersAndRecordsGoThroughHandlesThatAreFreed) {
  FakeHeap heap;
  // All three answering selectors return this one handle. The filter getters must leave it alive,
  // since the packed record read needs it afterwards.
  HostHandle answered = heap.NewHandle("packed", 6);
  heap.other = [&answered, &heap](int32_t selector, HostCallBlock& b) {
    switch (selector) {
      case -24:
      case -25:
        b.handle = answered;
        b.error = -1;
        break;
      case -26:
        EXPECT_EQ(Val(b.table), 4);
        b.handle = answered;
        b.error = -3;
        break;
      case -27:
        // The new handle must already hold the three bytes of "abc" when the host receives it.
        EXPECT_EQ(heap.SizeOf(static_cast<HostHandle>(b.handle)), 3u);
        b.error = -4;
        break;
      case -424:  // the transfers
        // Operation 4 copies out of a handle: it reports the size in param4 and copies the bytes
        // if param3 holds an address. Otherwise a new handle is made from the address in param3
        // and the length in param4.
        if (b.param1 == 4) {
          const auto h = static_cast<HostHandle>(b.handle);
          b.param4 = static_cast<int64_t>(heap.SizeOf(h));
          if (b.param3 != 0) std::memcpy(reinterpret_cast<void*>(b.param3), *h, heap.SizeOf(h));
        } else {
          b.handle = heap.NewHandle(reinterpret_cast<const void*>(b.param3),
                                    static_cast<size_t>(b.param4));
        }
        break;
    }
  };
  EXPECT_EQ(PA_GetExportFilter(), answered);
  EXPECT_EQ(Val(heap.last().selector), -24);
  EXPECT_EQ(PA_GetLastError(), 0);
  EXPECT_EQ(PA_GetImportFilter(), answered);
  EXPECT_EQ(Val(heap.last().selector), -25);

  char buffer[16] = {};
  EXPECT_EQ(PA_GetPackedRecord(4, buffer, sizeof buffer), 6);
  EXPECT_EQ(std::string(buffer, 6), "packed");
  EXPECT_FALSE(heap.Holds(answered));  // disposed after the copy
  EXPECT_EQ(PA_GetLastError(), -3);    // the -26 call's error, not the dispose's

  PA_SetPackedRecord(4, "abc", 3);
  EXPECT_EQ(PA_GetLastError(), -4);
  // The two are the answered record, freed by the read, and the handle made for "abc".
  ASSERT_EQ(heap.disposedHandles.size(), 2u);  // the record's handle freed after the call

  heap.other = [](int32_t, HostCallBlock&) {};
  EXPECT_EQ(PA_GetPackedRecord(4, buffer, sizeof buffer), 0);  // no handle answered
}

}  // namespace
