// What each handle, string and picture wrapper puts in the block and where it reads the answer.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "FakeHost.h"

namespace {

// Seven characters and a terminating zero, so the tests can use 7 as the length of this data.
char gBytes[8] = "1234567";
char* gData = gBytes;
// A handle is the address of a pointer to the data, so one more variable is needed between the
// bytes and the handle. Tests whose host never follows it use kHandle only as a value to recognise
// in the block.
HostHandle kHandle = &gData;
// Only the addresses of these two matter: they stand for an original picture and its duplicate.
int gPictureA, gPictureB;

int64_t P(const void* p) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(p)); }

TEST(Handles, EachSubOperationSendsItsFieldsAndReadsItsAnswer) {
  FakeHost host;
  // Operations without a case here (2, 3, 6 and 8) leave the block as it was sent. That is why
  // PA_UnlockHandle answers 0 below: its error field was never set.
  host.handler = [](int32_t, HostCallBlock& b) {
    switch (b.param1) {
      case 1: b.handle = kHandle; break;
      // The low 32 bits of 0x100000007 are 7, which is the size the checks below expect.
      case 4: b.param2 = 0x100000007; break;  // cut to int32
      case 5: b.param3 = P(gBytes); break;
      case 7: b.param2 = 0x1FF; break;        // low byte
    }
  };
  EXPECT_EQ(PA_NewHandle(12), kHandle);
  EXPECT_EQ(Val(host.last().sent.param1), 1);
  EXPECT_EQ(Val(host.last().sent.param2), 12);
  PA_DisposeHandle(kHandle);
  EXPECT_EQ(Val(host.last().sent.param1), 2);
  EXPECT_EQ(Val(host.last().sent.handle), kHandle);
  // No handle holds -3 bytes: the size asked after the resize (7) says it was not set.
  EXPECT_FALSE(PA_SetHandleSize(kHandle, -3));
  // PA_SetHandleSize makes two calls, the resize (3) and then the size request (4), so the resize
  // is the last but one.
  EXPECT_EQ(Val(host.calls.end()[-2].sent.param1), 3);
  EXPECT_EQ(Val(host.calls.end()[-2].sent.param2), -3);  // widened with its sign
  EXPECT_EQ(Val(host.last().sent.param1), 4);
  EXPECT_EQ(PA_GetHandleSize(kHandle), 7);
  // The size comes back in the same field, so sending 0 there keeps an unanswered request from
  // returning a leftover value.
  EXPECT_EQ(Val(host.last().sent.param2), 0);
  EXPECT_EQ(PA_LockHandle(kHandle), gBytes);
  EXPECT_EQ(PA_UnlockHandle(kHandle), 0);
  EXPECT_EQ(Val(host.last().sent.param1), 6);
  EXPECT_EQ(PA_GetHandleState(kHandle), 0xFF);
  PA_SetHandleState(kHandle, 0x80);
  EXPECT_EQ(Val(host.last().sent.param1), 8);
  EXPECT_EQ(Val(host.last().sent.param2), 0x80);
  // The whole family shares one selector; param1 alone tells the host which operation is meant.
  for (const auto& call : host.calls) EXPECT_EQ(Val(call.selector), -434);
}

TEST(Handles, ResizeAndUnlockReportTheHostsError) {
  FakeHost host;
  // The error is set on each call whatever the operation, so both wrappers meet it on their first
  // request.
  host.handler = [](int32_t, HostCallBlock& b) { b.error = -108; };
  EXPECT_FALSE(PA_SetHandleSize(kHandle, 100));
  EXPECT_EQ(PA_UnlockHandle(kHandle), -108);
  EXPECT_EQ(PA_GetLastError(), -108);
}

// A host handle of `size` bytes for the transfer calls, answering like the host: with a null
// buffer only the count, otherwise the whole size copied; lock and unlock (-434, 5 and 6) hand
// out the data and count the locks still held.
struct TransferHost : FakeHost {
  std::vector<char> bytes;
  int locks = 0;
  explicit TransferHost(size_t size) : bytes(size) {
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 26);
    // The handler works on this object through the captured pointer, so it must not outlive the
    // object, and a copy of the handler still serves the same bytes and lock count.
    handler = [this](int32_t selector, HostCallBlock& b) {
      if (selector == -434) {
        ASSERT_TRUE(b.param1 == 5 || b.param1 == 6);
        locks += b.param1 == 5 ? 1 : -1;
        if (b.param1 == 5) b.param3 = P(bytes.data());
        return;
      }
      ASSERT_EQ(selector, -424);
      ASSERT_EQ(Val(b.param1), 4);
      // The count is set with or without a buffer, because a caller may ask for the size first and
      // decide from it whether to request the copy.
      b.param4 = static_cast<int64_t>(bytes.size());
      // The copy ignores the room the caller has. A wrapper that passed a 16-byte buffer for a
      // 17-byte handle would have its guard bytes overwritten.
      if (b.param3 != 0) std::memcpy(reinterpret_cast<void*>(b.param3), bytes.data(), bytes.size());
    };
  }
};

TEST(Transfers, ToUserDataNeverWritesPastTheCallersBuffer) {
  // The sizes go around the limit: 16 into 16 fits exactly, 17 into 16 is one byte too many, and
  // an empty handle or a buffer of size 0 must write nothing.
  const struct {
    size_t handleSize;
    int32_t bufferSize;
    int32_t written;
  } cases[] = {{5, 16, 5}, {16, 16, 16}, {17, 16, 16}, {1000, 8, 8}, {0, 8, 0}, {5, 0, 0}};
  for (const auto& c : cases) {
    TransferHost host(c.handleSize);
    // Eight guard bytes follow the room the wrapper is told about, so an overrun lands in memory
    // the test owns and can inspect.
    std::vector<char> buffer(static_cast<size_t>(c.bufferSize) + 8, '#');
    EXPECT_EQ(Val(ToUserData(kHandle, buffer.data(), c.bufferSize)), c.written) << c.handleSize;
    // With nothing written the comparison is skipped, since an empty vector may give a null data
    // pointer.
    if (c.written > 0) {
      EXPECT_EQ(std::memcmp(buffer.data(), host.bytes.data(), static_cast<size_t>(c.written)), 0);
    }
    // The check starts right after the written bytes, not at the end of the buffer: for 5 bytes
    // into 16, positions 5 to 23 must still hold the filler.
    for (size_t i = static_cast<size_t>(c.written); i < buffer.size(); ++i)
      ASSERT_EQ(buffer[i], '#') << "handle " << c.handleSize << " byte " << i;
    // Every call went with the handle, param2 = 0 and param4 preset 0.
    for (const auto& call : host.calls) {
      EXPECT_EQ(Val(call.sent.handle), kHandle);
      EXPECT_EQ(Val(call.sent.param2), 0);
      EXPECT_EQ(Val(call.sent.param4), 0);
    }
  }
}

// A handle larger than the buffer is never copied whole: the host is asked only for its size,
// and the bytes that fit come from the locked handle, which is unlocked again even when the lock
// answered an error together with the data. The error word is left as it was.
TEST(Transfers, ToUserDataCopiesFromTheLockedHandleWhenTheBufferIsSmaller) {
  const struct {
    // The host really holds 16 bytes but claims more. Copying by the claimed size would read far
    // past them; copying the 8 that fit stays inside.
    int64_t claimedSize;
    int16_t lockError;
    int32_t written;
  } cases[] = {{1000, 0, 8}, {0x7FFFFFFF, 0, 8}, {1000, -108, 0}};
  for (const auto& c : cases) {
    TransferHost host(16);
    // The original handler is kept as a copy because host.handler is replaced next; calling
    // host.handler from the replacement would recurse without end.
    const FakeHost::Handler honest = host.handler;
    host.handler = [&](int32_t selector, HostCallBlock& b) {
      honest(selector, b);
      if (selector == -424) b.param4 = c.claimedSize;
      // The honest handler has already put the data address in param3, so the third case gives an
      // error and a usable pointer together. The error must win, and 0 bytes are written.
      if (selector == -434 && b.param1 == 5) b.error = c.lockError;
    };
    sErrorCode = 7;
    std::vector<char> buffer(8, '#');
    EXPECT_EQ(ToUserData(kHandle, buffer.data(), 8), c.written) << c.claimedSize;
    if (c.written > 0) {
      EXPECT_EQ(std::memcmp(buffer.data(), host.bytes.data(), 8), 0);
    }
    // The count returns to 0 only if each lock was followed by its unlock, including the lock that
    // answered -108.
    EXPECT_EQ(host.locks, 0);
    EXPECT_EQ(PA_GetLastError(), 7);
    for (const auto& call : host.calls) {
      if (call.selector == -424) {
        // A null buffer in the transfer means a size request, so this shows that no whole copy was
        // ever asked for.
        EXPECT_EQ(Val(call.sent.param3), 0);
      }
    }
  }
}

TEST(Transfers, ToUserDataWithoutBufferAnswersTheSize) {
  TransferHost host(300);
  EXPECT_EQ(ToUserData(kHandle, nullptr, 0), 300);
  // One call is enough here: a size request needs neither a second transfer nor a lock.
  ASSERT_EQ(Val(host.calls.size()), 1u);
  EXPECT_EQ(Val(host.last().sent.param3), 0);
}

TEST(Transfers, FromUserDataSendsBufferAndCount) {
  FakeHost host;
  host.handler = [](int32_t, HostCallBlock& b) { b.handle = kHandle; };
  EXPECT_EQ(FromUserData(gBytes, 7), kHandle);
  const auto& sent = host.last().sent;
  EXPECT_EQ(Val(host.last().selector), -424);
  EXPECT_EQ(Val(sent.param1), 5);
  EXPECT_EQ(Val(sent.param2), 0);
  EXPECT_EQ(Val(sent.param3), P(gBytes));
  EXPECT_EQ(Val(sent.param4), 7);
  // The handle goes out null and comes back in the same field, so a handle returned to the caller
  // can only be the host's answer.
  EXPECT_EQ(Val(sent.handle), nullptr);
}

TEST(Unistrings, CreateSetAndDisposeUseTheRecordSlot) {
  FakeHost host;
  static char16_t hostText[] = u"host";
  host.handler = [](int32_t selector, HostCallBlock& b) {
    // Create and set are answered with a new record, while dispose (-614) gets no answer. The
    // cleared record seen after a dispose is therefore the wrapper's own work.
    if (selector == -612 || selector == -613) b.unistring = PA_Unistring{4, hostText, 1, 2};
  };
  char16_t mine[] = u"mine";
  PA_Unistring s = PA_CreateUnistring(mine);
  EXPECT_EQ(Val(host.last().selector), -612);
  // The source text travels in the handle field, which leaves the unistring field free for the
  // record in both directions.
  EXPECT_EQ(Val(host.last().sent.handle), mine);
  EXPECT_EQ(Val(s.text), hostText);
  EXPECT_EQ(Val(s.reserved2), 2);

  // Four distinct values make each field traceable. The length 9 does not match the text and is
  // still sent as it stands.
  PA_Unistring record{9, mine, 7, 8};
  PA_SetUnistring(&record, mine);
  EXPECT_EQ(Val(host.last().selector), -613);
  EXPECT_EQ(Val(host.last().sent.unistring.length), 9);
  EXPECT_EQ(Val(host.last().sent.unistring.text), mine);
  EXPECT_EQ(Val(host.last().sent.unistring.reserved1), 7);
  EXPECT_EQ(Val(host.last().sent.handle), mine);
  // The answered record replaces the caller's completely: the text now points to the host's, and
  // the length goes from 9 to 4.
  EXPECT_EQ(Val(record.text), hostText);
  EXPECT_EQ(Val(record.length), 4);

  PA_DisposeUnistring(&record);
  EXPECT_EQ(Val(host.last().selector), -614);
  EXPECT_EQ(Val(host.last().sent.unistring.text), hostText);
  PA_Unistring zero{};
  // Comparing the raw bytes also covers both reserved fields, which must be cleared along with the
  // text and length.
  EXPECT_EQ(std::memcmp(&record, &zero, sizeof record), 0);
  PA_DisposeUnistring(&record);  // the second dispose hands the host an empty record
  EXPECT_EQ(Val(host.last().sent.unistring.text), nullptr);
  EXPECT_EQ(Val(host.last().sent.unistring.length), 0);
}

TEST(Unistrings, DisposeClearsTheRecordEvenWithoutAnAnswer) {
  FakeHost host;
  host.handler = [](int32_t, HostCallBlock& b) { b.error = 5; };
  char16_t text[] = u"x";
  PA_Unistring record{1, text, 3, 4};
  PA_DisposeUnistring(&record);
  EXPECT_EQ(Val(record.text), nullptr);
  EXPECT_EQ(Val(record.reserved1), 0);
}

TEST(Unistrings, ComparisonSendsBothTextsAndOptions) {
  FakeHost host;
  host.handler = [](int32_t, HostCallBlock& b) { b.param1 = 0x7700; };  // low byte 0: equal
  char16_t a[] = u"abc", b[] = u"abcd";
  // The lengths are measured from the texts, 3 and 4 units. The two options arrive in reverse
  // order: the third argument, 2, in option2 and the fourth, 1, in option1.
  EXPECT_EQ(PA_CompareUnichars(a, b, 2, 1), 0);
  const auto& sent = host.last().sent;
  EXPECT_EQ(Val(host.last().selector), -611);
  EXPECT_EQ(Val(sent.param1), P(a));
  EXPECT_EQ(Val(sent.param2), P(b));
  EXPECT_EQ(Val(sent.param3), 3);
  EXPECT_EQ(Val(sent.param4), 4);
  EXPECT_EQ(Val(sent.option1), 1);
  EXPECT_EQ(Val(sent.option2), 2);
  // These lengths are shorter than the texts, so the 2 and 1 seen below must come from the records
  // and not from counting units.
  PA_Unistring s1{2, a, 0, 0}, s2{1, b, 0, 0};
  // Only the low byte counts and it is read as signed, so 0xFF becomes -1.
  host.handler = [](int32_t, HostCallBlock& blk) { blk.param1 = 0xFF; };
  EXPECT_EQ(PA_CompareUnistrings(&s1, &s2, 0, 0), -1);
  EXPECT_EQ(Val(host.last().sent.param3), 2);
  EXPECT_EQ(Val(host.last().sent.param4), 1);
  EXPECT_EQ(PA_CompareUniBuffers(a, 3, b, 3, 0, 0), -1);
}

TEST(Unistrings, FailedComparisonAnswersNotEqual) {
  // A text address whose low byte is 0, so that an unanswered block would read as "equal".
  alignas(256) char16_t a[4] = u"abc";
  char16_t b[] = u"abc";
  const struct {
    const char* name;
    FakeHost::Handler handler;
  } cases[] = {
      {"host error", [](int32_t, HostCallBlock& blk) { blk.param1 = 0; blk.error = -1; }},
      {"no answer", [](int32_t, HostCallBlock&) {}},
  };
  for (const auto& c : cases) {
    FakeHost host;
    host.handler = c.handler;
    sErrorCode = 3;
    EXPECT_NE(PA_CompareUnichars(a, b, 0, 0), 0) << c.name;
    // The error word ends at 0 even when the host answered -1, so callers learn of a failed
    // comparison only through the result not being 0.
    EXPECT_EQ(sErrorCode, 0) << c.name;
  }
}

TEST(Pictures, EachCallSendsThePictureSlotAndReadsItsAnswer) {
  FakeHost host;
  static char16_t dataText[] = u"png";
  host.handler = [](int32_t selector, HostCallBlock& b) {
    switch (selector) {
      case -617: b.picture = &gPictureA; break;
      case -618: case -619: b.handle = kHandle; break;
      case -654: b.picture = &gPictureB; break;
      case -671: b.unistring = PA_Unistring{3, dataText, 0, 0}; break;
    }
  };
  EXPECT_EQ(PA_CreatePicture(gBytes, 7), &gPictureA);
  EXPECT_EQ(Val(host.last().sent.pointer1), gBytes);
  EXPECT_EQ(Val(host.last().sent.param1), 7);
  EXPECT_EQ(PA_CreateNativePictureForScreen(&gPictureA), kHandle);
  EXPECT_EQ(Val(host.last().sent.picture), &gPictureA);
  EXPECT_EQ(PA_CreateNativePictureForPrinting(&gPictureA), kHandle);
  EXPECT_EQ(Val(host.last().selector), -619);
  EXPECT_EQ(Val(PA_GetPictureData(&gPictureA, 2, kHandle).text), dataText);
  EXPECT_EQ(Val(host.last().sent.param1), 2);
  EXPECT_EQ(Val(host.last().sent.handle), kHandle);
  EXPECT_EQ(PA_DuplicatePicture(&gPictureA, 1), &gPictureB);
  // The flag is inverted on its way to the host: an argument of 1 is sent as 0, and 0 as 1.
  EXPECT_EQ(Val(host.last().sent.param1), 0);
  EXPECT_EQ(PA_DuplicatePicture(&gPictureA, 0), &gPictureB);
  EXPECT_EQ(Val(host.last().sent.param1), 1);
  PA_DisposePicture(&gPictureB);
  EXPECT_EQ(Val(host.last().selector), -620);
  EXPECT_EQ(Val(host.last().sent.picture), &gPictureB);
}

TEST(Pictures, DuplicateWithoutACopyIsNull) {
  FakeHost host;  // answers nothing: the slot still holds the original
  // Handing back the original as if it were a copy would lead the caller to dispose a picture it
  // still uses.
  EXPECT_EQ(PA_DuplicatePicture(&gPictureA, 1), nullptr);
}

}  // namespace
