// The four error rules, checked for every wrapper of this layer: what stays in sErrorCode when
// the host answers an error, when it answers none, and when no host has initialised the module.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "FakeHost.h"
#include "WireTable.h"

namespace {

// Drives the wrappers through a fake host and checks what remains in the shared global sErrorCode.
// A table ties each wrapper to a selector, one of three rules and a lambda that calls it, and
// CheckRuleTable runs the whole list. Separate tests then cover a null gCallTK, the value at load
// and null arguments. They set sErrorCode by hand, so the value a test leaves behind matters to
// the ones that run after it.
char16_t kText[] = u"abc";
char gBytes[4] = {1, 2, 3, 4};
char* gData = gBytes;
// A handle is a pointer to a data pointer, so dereferencing this one twice reaches the four real
// bytes of gBytes.
HostHandle kSomeHandle = &gData;
// Just the address is used: it gives a picture reference that is not null.
int gPictureMarker;
HostPicture kSomePicture = &gPictureMarker;

std::vector<WrapperCase> Wrappers() {
  return {
      {"PA_NewHandle", -434, Rule::HostError, [] { PA_NewHandle(10); }},
      {"PA_DisposeHandle", -434, Rule::HostError, [] { PA_DisposeHandle(kSomeHandle); }},
      // PA_SetHandleSize asks the size after a resize answered without an error: its rule is
      // checked with that second call in host_memory_faults_test.cpp.
      {"PA_GetHandleSize", -434, Rule::HostError, [] { PA_GetHandleSize(kSomeHandle); }},
      {"PA_LockHandle", -434, Rule::HostError, [] { PA_LockHandle(kSomeHandle); }},
      {"PA_UnlockHandle", -434, Rule::HostError, [] { PA_UnlockHandle(kSomeHandle); }},
      {"PA_GetHandleState", -434, Rule::HostError, [] { PA_GetHandleState(kSomeHandle); }},
      {"PA_SetHandleState", -434, Rule::HostError, [] { PA_SetHandleState(kSomeHandle, 1); }},
      {"ToUserData", -424, Rule::Untouched, [] { ToUserData(kSomeHandle, nullptr, 0); }},
      {"FromUserData", -424, Rule::Untouched, [] { FromUserData(gBytes, 4); }},
      {"PA_CreateUnistring", -612, Rule::Untouched, [] { PA_CreateUnistring(kText); }},
      {"PA_SetUnistring", -613, Rule::Untouched,
       [] {
         PA_Unistring s{};
         PA_SetUnistring(&s, kText);
       }},
      {"PA_DisposeUnistring", -614, Rule::Untouched,
       [] {
         // The length 3 matches the units of kText before its terminator.
         PA_Unistring s{3, kText, 0, 0};
         PA_DisposeUnistring(&s);
       }},
      {"PA_CompareUnichars", -611, Rule::Cleared, [] { PA_CompareUnichars(kText, kText, 0, 0); }},
      {"PA_CreatePicture", -617, Rule::HostError, [] { PA_CreatePicture(gBytes, 4); }},
      {"PA_CreateNativePictureForScreen", -618, Rule::HostError,
       [] { PA_CreateNativePictureForScreen(kSomePicture); }},
      {"PA_CreateNativePictureForPrinting", -619, Rule::HostError,
       [] { PA_CreateNativePictureForPrinting(kSomePicture); }},
      {"PA_DisposePicture", -620, Rule::Cleared, [] { PA_DisposePicture(kSomePicture); }},
      {"PA_GetPictureData", -671, Rule::HostError,
       [] { PA_GetPictureData(kSomePicture, 1, kSomeHandle); }},
      {"PA_DuplicatePicture", -654, Rule::Untouched, [] { PA_DuplicatePicture(kSomePicture, 1); }},
      {"PA_ClearVariable", -410, Rule::Cleared,
       [] {
         PA_VarBlock v{};
         PA_ClearVariable(&v);
       }},
      {"PA_IsCompiled", -56, Rule::Cleared, [] { PA_IsCompiled(1); }},
  };
}

TEST(ErrorRules, EachWrapperKeepsWhatItsRuleSaysAndCallsNothingBeforeInitialisation) {
  CheckRuleTable(Wrappers());
}

TEST(ErrorRules, UninitialisedAnswersReadAsNothing) {
  // A null gCallTK is the uninitialised state, so no FakeHost is created in this test.
  gCallTK = nullptr;
  EXPECT_EQ(PA_NewHandle(8), nullptr);
  EXPECT_FALSE(PA_SetHandleSize(kSomeHandle, 8));
  EXPECT_EQ(PA_UnlockHandle(kSomeHandle), eLE_NotInitialised);
  EXPECT_EQ(Val(PA_CreateUnistring(kText).text), nullptr);
  // Zero would read as "equal", so even identical texts must give something else here.
  EXPECT_NE(PA_CompareUnichars(kText, kText, 0, 0), 0);
  EXPECT_EQ(PA_DuplicatePicture(kSomePicture, 1), nullptr);
  // The global outlives this test, and LastErrorIsZeroAtLoad expects 0 when it runs later in the
  // same process.
  sErrorCode = 0;
}

TEST(ErrorRules, LastErrorIsZeroAtLoad) { EXPECT_EQ(PA_GetLastError(), 0); }

TEST(ErrorRules, NullArgumentsMakeNoHostCall) {
  FakeHost host;
  // The 9 is a marker: a null dispose replaces it with 0, while the two user data calls below must
  // leave it alone.
  sErrorCode = 9;
  PA_DisposeHandle(nullptr);
  EXPECT_EQ(sErrorCode, 0);
  sErrorCode = 9;
  EXPECT_EQ(ToUserData(nullptr, gBytes, 4), 0);
  EXPECT_EQ(FromUserData(nullptr, 4), nullptr);
  EXPECT_EQ(sErrorCode, 9);
  EXPECT_TRUE(host.calls.empty());
}

}  // namespace
