// Resource files and resources: what each wrapper sends (the file reference in the table field,
// kind and ID in param1 and param2) and how it reads the answer.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "FakeHost.h"
#include "HostCall.h"
#include "WireTable.h"

namespace {

// Checks the resource wrappers from both sides of a host call. A table pairs each wrapper with the
// selector and block it has to send, while the other tests install a handler that writes an answer
// into the block and then look at the return value, the caller's buffers and sErrorCode. The host
// keeps the sent blocks in calls, so the number and order of calls can be checked too. The last
// two tests model handles through selector -434 to follow sizing, locking and disposal.
char16_t kPath[] = u"/db/Extras.rsr";
// 14 counts the UTF-16 units of kPath without its terminator. The last two members are not zero,
// so a wrapper that dropped them would differ from what the rows expect.
PA_Unistring gPath{14, kPath, 5, 6};
const int32_t kKind = FourCharCode("PICT");
HostHandle const kHandle = reinterpret_cast<HostHandle>(0x7000);

// Fills the three fields that address a resource in file 3. With the negative default ID the rows
// also cover sign extension: -9 has to arrive in the 64-bit param2 as -9, not as 4294967287. Rows
// for calls without an ID pass 0.
void Resource(HostCallBlock& b, int64_t kind = kKind, int64_t id = -9) {
  b.table = 3;
  b.param1 = kind;
  b.param2 = id;
}

TEST(ResourcesWire, EachCallSendsItsFields) {
  // Each row holds a label, the selector, the rule for sErrorCode, the call and a function that
  // builds the expected block. HostError rows pass the host's error on; Cleared rows end with 0
  // even when the host reports one.
  CheckWireTable({
      {"PA_OpenResFile", -342, Rule::HostError, [] { PA_OpenResFile(&gPath); },
       [](HostCallBlock& b) {
         // The caller has only a path, so the table field carries -1 in place of a file reference.
         // Opening also sends a fixed value in param1, which the create row does not expect.
         b.unistring = gPath, b.table = -1, b.param1 = 0x5052657A;
       }},
      {"PA_CreateResFile", -346, Rule::HostError, [] { PA_CreateResFile(&gPath); },
       [](HostCallBlock& b) { b.unistring = gPath, b.table = -1; }},
      {"PA_CloseResFile", -343, Rule::HostError, [] { PA_CloseResFile(3); },
       [](HostCallBlock& b) { b.table = 3; }},
      {"PA_GetDatabaseResFile", -347, Rule::Cleared, [] { PA_GetDatabaseResFile(); },
       [](HostCallBlock&) {}},
      {"PA_UpdateResFile", -348, Rule::Cleared, [] { PA_UpdateResFile(3); },
       [](HostCallBlock& b) { b.table = 3; }},
      {"PA_UseResFile", -384, Rule::HostError, [] { PA_UseResFile(-3); },
       [](HostCallBlock& b) { b.table = -3; }},
      {"PA_CreateResourceFromHandle", -310, Rule::HostError,
       [] { PA_CreateResourceFromHandle(3, kKind, -9, u"icon", kHandle); },
       [](HostCallBlock& b) { Resource(b), b.handle = kHandle, SetText(b.text1, u"icon"); }},
      {"PA_CreateResourceFromHandle(-1)", -310, Rule::HostError,
       [] { PA_CreateResourceFromHandle(3, kKind, -1, u"icon", kHandle); },
       [](HostCallBlock& b) {
         // An ID of -1 is not sent as an ID: param2 becomes 0 and option1 becomes 1, whereas -9 in
         // the row above travels unchanged. The new ID is then read from the answer, as the 0x81
         // expected further down shows.
         Resource(b, kKind, 0), b.option1 = 1, b.handle = kHandle, SetText(b.text1, u"icon");
       }},
      {"PA_RemoveResourceByID", -311, Rule::HostError,
       [] { PA_RemoveResourceByID(3, kKind, -9); }, [](HostCallBlock& b) { Resource(b); }},
      {"PA_RemoveResourceByName", -311, Rule::HostError,
       [] { PA_RemoveResourceByName(3, kKind, u"icon"); },
       [](HostCallBlock& b) { Resource(b, kKind, 0), SetText(b.text1, u"icon"); }},
      {"PA_GetResource", -312, Rule::HostError,
       [] { PA_GetResource(3, kKind, -9, nullptr, 0); }, [](HostCallBlock& b) { Resource(b); }},
      {"PA_GetResourceHandle", -312, Rule::HostError,
       [] { PA_GetResourceHandle(3, kKind, -9); }, [](HostCallBlock& b) { Resource(b); }},
      {"PA_LockResource", -312, Rule::HostError, [] { PA_LockResource(3, kKind, -9); },
       [](HostCallBlock& b) { Resource(b), b.option1 = 1; }},
      {"PA_GetIndexedResource", -313, Rule::HostError,
       [] { PA_GetIndexedResource(3, kKind, -9, nullptr, 0); },
       [](HostCallBlock& b) { Resource(b); }},
      {"PA_ReleaseResource", -314, Rule::HostError, [] { PA_ReleaseResource(3, kKind, -9); },
       [](HostCallBlock& b) { Resource(b); }},
      {"PA_CountResources", -317, Rule::HostError, [] { PA_CountResources(3, kKind); },
       [](HostCallBlock& b) { Resource(b, kKind, 0); }},
      {"PA_GetResourceName", -318, Rule::HostError,
       [] {
         char16_t name[256];
         PA_GetResourceName(3, kKind, -9, name);
       },
       [](HostCallBlock& b) { Resource(b); }},
      {"PA_GetResourceSize", -318, Rule::HostError, [] { PA_GetResourceSize(3, kKind, -9); },
       [](HostCallBlock& b) { Resource(b); }},
      {"PA_SetResourceName", -319, Rule::HostError,
       [] { PA_SetResourceName(3, kKind, -9, u"new"); },
       [](HostCallBlock& b) { Resource(b), SetText(b.text1, u"new"); }},
      {"PA_CountResourceKinds", -320, Rule::HostError, [] { PA_CountResourceKinds(3); },
       [](HostCallBlock& b) { b.table = 3; }},
      {"PA_GetIndexedResourceKind", -321, Rule::HostError,
       [] { PA_GetIndexedResourceKind(3, 4); },
       [](HostCallBlock& b) { b.table = 3, b.param3 = 4; }},
      {"PA_GetUniqueResID", -392, Rule::HostError, [] { PA_GetUniqueResID(3, kKind); },
       [](HostCallBlock& b) { Resource(b, kKind, 0); }},
      {"PA_GetResourceTimeStamp", -417, Rule::HostError,
       [] { PA_GetResourceTimeStamp(3, kKind, -9); }, [](HostCallBlock& b) { Resource(b); }},
      {"PA_UnlockResource", -439, Rule::HostError, [] { PA_UnlockResource(3, kKind, -9); },
       [](HostCallBlock& b) { Resource(b); }},
      {"PA_GetResourceIDList", -324, Rule::HostError,
       [] { PA_GetResourceIDList(3, kKind, nullptr, 0); },
       [](HostCallBlock& b) { Resource(b, kKind, 0); }},
      {"PA_GetResourceKindList", -326, Rule::HostError,
       [] { PA_GetResourceKindList(3, nullptr, 0); }, [](HostCallBlock& b) { b.table = 3; }},
      {"PA_ReleaseResourceHandle", -314, Rule::HostError,
       [] { PA_ReleaseResourceHandle(3, kHandle); },
       [](HostCallBlock& b) { b.table = 3, b.handle = kHandle; }},
      {"PA_DetachResource", -315, Rule::HostError, [] { PA_DetachResource(3, kHandle); },
       [](HostCallBlock& b) { b.table = 3, b.handle = kHandle; }},
      {"PA_WriteResourceHandle", -316, Rule::HostError,
       [] { PA_WriteResourceHandle(3, kHandle); },
       [](HostCallBlock& b) { b.table = 3, b.handle = kHandle; }},
      {"PA_LockResourceHandle", -322, Rule::HostError, [] { PA_LockResourceHandle(3, kHandle); },
       [](HostCallBlock& b) { b.table = 3, b.handle = kHandle, b.option1 = 1; }},
      {"PA_UnlockResourceHandle", -322, Rule::HostError,
       [] { PA_UnlockResourceHandle(3, kHandle); },
       [](HostCallBlock& b) { b.table = 3, b.handle = kHandle; }},
  });
}

TEST(ResourcesWire, AnswersComeFromTheirFields) {
  FakeHost host;
  host.handler = [](int32_t selector, HostCallBlock& b) {
    b.table = 12;
    // With the high halves filled, a wrapper that handed back more than the low part would be
    // caught: 0x200000081 has to read as 0x81 and 0x300000007 as 7.
    b.param1 = 0x100000000 | FourCharCode("ICON");
    b.param2 = 0x200000081;
    b.param3 = 0x300000007;
    // An answered option1 of 0 means locked, although PA_LockResource itself sends 1 there. An
    // answered 1, as the second handler below gives, means not locked.
    if (selector == -312) b.handle = kHandle, b.option1 = 0;
  };
  EXPECT_EQ(PA_OpenResFile(&gPath), 12);
  EXPECT_EQ(PA_CreateResFile(&gPath), 12);
  EXPECT_EQ(PA_GetDatabaseResFile(), 12);
  EXPECT_EQ(PA_CreateResourceFromHandle(3, kKind, -1, u"", kHandle), 0x81);
  EXPECT_EQ(PA_GetResourceHandle(3, kKind, 1), kHandle);
  EXPECT_TRUE(PA_LockResource(3, kKind, 1));
  EXPECT_EQ(PA_CountResources(3, kKind), 7);
  EXPECT_EQ(PA_GetResourceSize(3, kKind, 1), 7);
  EXPECT_EQ(PA_CountResourceKinds(3), 7);
  EXPECT_EQ(PA_GetIndexedResourceKind(3, 1), FourCharCode("ICON"));
  EXPECT_EQ(PA_GetUniqueResID(3, kKind), 0x81);
  EXPECT_EQ(PA_GetResourceTimeStamp(3, kKind, 1), 7);
  // Without an answered handle the byte-count and list calls answer 0 and copy nothing.
  host.handler = [](int32_t, HostCallBlock& b) { b.option1 = 1; };
  uint8_t buffer[4] = {0xAB};
  EXPECT_EQ(PA_GetResource(3, kKind, 1, buffer, 4), 0);
  EXPECT_EQ(PA_GetIndexedResource(3, kKind, 1, buffer, 4), 0);
  EXPECT_EQ(buffer[0], 0xAB);
  EXPECT_EQ(PA_GetResourceIDList(3, kKind, nullptr, 0), 0);
  EXPECT_FALSE(PA_LockResource(3, kKind, 1));
  // Twelve calls ran under the first handler and four under the second, which makes 16. A size,
  // lock or dispose request after a missing handle would raise the count.
  EXPECT_EQ(host.calls.size(), 16u);  // one call each: no transfer without a handle
}

TEST(ResourcesWire, ErrorsLeaveTheResourceNameAlone) {
  FakeHost host;
  // The answer carries both a name and an error, so the unchanged buffer shows that the error
  // decides whether the name is copied.
  host.handler = [](int32_t, HostCallBlock& b) {
    SetText(b.text1, u"answered");
    b.error = -192;
  };
  char16_t name[256] = u"kept";
  PA_GetResourceName(3, kKind, 1, name);
  EXPECT_EQ(std::u16string(name), u"kept");
  EXPECT_EQ(sErrorCode, -192);
  // Both calls below follow the Cleared rule: the host's 5 is dropped and the stale 9 is replaced
  // by 0, so sErrorCode cannot tell a caller that they failed.
  host.handler = [](int32_t, HostCallBlock& b) { b.error = 5; };
  sErrorCode = 9;
  PA_GetDatabaseResFile();
  EXPECT_EQ(sErrorCode, 0);
  PA_UpdateResFile(1);
  EXPECT_EQ(sErrorCode, 0);
}

// A list handle of 10 bytes holds two whole values.
TEST(ResourcesWire, ListCountIsTheHandleSizeOverFour) {
  FakeHost host;
  char data[10] = {};
  char* pointer = data;
  host.handler = [&](int32_t selector, HostCallBlock& b) {
    if (selector == -324) b.handle = &pointer;
    // Handle operations share selector -434, with the operation in param1 and the size answered in
    // param2. Here 10 / 4 gives 2 and the two spare bytes are ignored.
    if (selector == -434 && b.param1 == eHM_GetSize) b.param2 = 10;
  };
  EXPECT_EQ(PA_GetResourceIDList(3, kKind, nullptr, 0), 2);
  ASSERT_EQ(host.calls.size(), 3u);  // list, size, dispose
  // The wrapper has to dispose of the answered list handle itself, even when the caller passes no
  // array and wants just the count.
  EXPECT_EQ(Val(host.calls[2].sent.param1), eHM_Dispose);
}

// A lock that answers the data together with an error has locked all the same: the list and
// the resource setter copy nothing and unlock it, and the setter writes nothing back and keeps
// the lock's error.
TEST(ResourcesWire, ALockAnsweringDataWithAnErrorIsUnlocked) {
  int32_t values[2] = {};
  const struct {
    const char* name;
    std::function<void()> call;
    int16_t error;
  } cases[] = {
      // The lists keep the lock's error: their count alone would read as a filled array.
      {"PA_GetResourceIDList", [&] { PA_GetResourceIDList(3, kKind, values, 2); }, -108},
      {"PA_GetResourceKindList", [&] { PA_GetResourceKindList(3, values, 2); }, -108},
      {"PA_SetResource", [] { PA_SetResource(3, kKind, 1, "abcd", 4); }, -108},
  };
  for (const auto& c : cases) {
    FakeHost host;
    char data[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    char* pointer = data;
    int locks = 0;
    host.handler = [&](int32_t selector, HostCallBlock& b) {
      if (selector != -434) {
        b.handle = &pointer;
        return;
      }
      if (b.param1 == eHM_GetSize) b.param2 = 8;
      if (b.param1 == eHM_Lock) {
        // The lock counts although an error goes with it, so a wrapper that returned on the error
        // without unlocking would leave locks at 1.
        ++locks;
        b.param3 = tkpa::PointerParam(data);
        b.error = -108;
      }
      if (b.param1 == eHM_Unlock) --locks;
    };
    c.call();
    EXPECT_EQ(locks, 0) << c.name;
    EXPECT_EQ(sErrorCode, c.error) << c.name;
    EXPECT_EQ(values[0], 0) << c.name;
    EXPECT_EQ(data[0], 1) << c.name;
    // -316 is the selector of PA_WriteResourceHandle, so its absence shows that the setter did not
    // write the resource back after the failed lock.
    for (const auto& call : host.calls) EXPECT_NE(call.selector, -316) << c.name;
  }
}

}  // namespace
