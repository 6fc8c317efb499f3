// Parameters read and written in place, and results in the 8-byte slot.
#include <gtest/gtest.h>

#include <cstring>

#include "FakeHost.h"

namespace {

// One routine call's parameters, as a host lays them out.
struct Call {
  int16_t shortValue = -5;
  // Too wide for 16 bits and negative, so a getter of the wrong width shows up: cut to 16 bits,
  // -70000 would read as -4464.
  int32_t longValue = -70000;
  double real = 2.5;
  PA_Unistring text{3, nullptr, 11, 12};
  HostPicture picture = nullptr;
  HostHandle blob = nullptr;
  PA_VarDate date{14, 12, 2026};
  int32_t time = 3600;
  PA_VarBlock variable{};
  // Wrappers count parameters from 1, so entry 0 is parameter 1 and &variable is parameter 9. The
  // entries point into this same object; a copied Call would still refer to the members of the
  // original.
  void* params[9] = {&shortValue, &longValue, &real, &text, &picture, &blob, &date, &time, &variable};
  // A nonzero fill makes a partial write visible: a result that stores fewer than 8 bytes leaves
  // some 0x55 bytes behind, and comparing the whole slot then fails.
  int64_t slot = 0x5555555555555555;
  PluginBlock block{params, &slot, nullptr};
};

TEST(Parameters, GettersReadEachTypeInPlace) {
  Call c;
  EXPECT_EQ(Val(PA_GetShortParameter(&c.block, 1)), -5);
  EXPECT_EQ(Val(PA_GetLongParameter(&c.block, 2)), -70000);
  EXPECT_EQ(Val(PA_GetDoubleParameter(&c.block, 3)), 2.5);
  // The string getter hands out the address of the host's own record, params[3], not a copy of it.
  EXPECT_EQ(Val(PA_GetStringParameter(&c.block, 4)), &c.text);
  EXPECT_EQ(Val(PA_GetTimeParameter(&c.block, 8)), 3600);
  int16_t d = 0, m = 0, y = 0;
  PA_GetDateParameter(&c.block, 7, &d, &m, &y);
  EXPECT_EQ(d, 14);
  EXPECT_EQ(m, 12);
  EXPECT_EQ(y, 2026);
  PA_GetDateParameter(&c.block, 7, nullptr, nullptr, nullptr);  // writes nothing, no failure
  c.variable.kind = eVK_Longint;
  c.variable.value.longint = 42;
  PA_VarBlock copy = PA_GetVariableParameter(&c.block, 9);
  // Compares the whole block, not just the longint that was set, with the one the getter returned
  // by value.
  EXPECT_EQ(Val(std::memcmp(&copy, &c.variable, sizeof copy)), 0);
}

TEST(Parameters, SettersWriteOnlyTheTypesWidth) {
  Call c;
  unsigned char around[16];
  std::memset(around, 0xEE, sizeof around);
  // Parameter 1 now lies inside the 0xEE buffer. A 2-byte short covers bytes 4 and 5, so bytes 3
  // and 6 must keep the fill; a 4-byte long covers 4 to 7, so byte 8 must keep it.
  c.params[0] = around + 4;
  PA_SetShortParameter(&c.block, 1, -2);
  EXPECT_EQ(around[3], 0xEE);
  EXPECT_EQ(around[6], 0xEE);
  EXPECT_EQ(Val(PA_GetShortParameter(&c.block, 1)), -2);
  PA_SetLongParameter(&c.block, 1, 0x01020304);
  EXPECT_EQ(around[8], 0xEE);
  EXPECT_EQ(Val(PA_GetLongParameter(&c.block, 1)), 0x01020304);
  PA_SetDoubleParameter(&c.block, 3, -1.25);
  EXPECT_EQ(Val(c.real), -1.25);
  PA_SetTimeParameter(&c.block, 8, 86399);
  EXPECT_EQ(Val(c.time), 86399);
  char* data = nullptr;
  // The handle itself, the address of a data pointer, is stored in the parameter; the null data
  // pointer behind it does not matter.
  PA_SetBlobHandleParameter(&c.block, 6, &data);
  EXPECT_EQ(Val(c.blob), &data);
  EXPECT_EQ(Val(PA_GetBlobHandleParameter(&c.block, 6)), &data);
  PA_SetDateParameter(&c.block, 7, 1, 2, 1999);
  EXPECT_EQ(Val(c.date.day), 1);
  EXPECT_EQ(Val(c.date.month), 2);
  EXPECT_EQ(Val(c.date.year), 1999);
}

TEST(Results, IntegerResultsAreSignExtendedIntoTheWholeSlot) {
  const struct {
    const char* function;
    int32_t value;
    // The full 64 bits expected. A 4-byte store of -1 on a little-endian machine would leave
    // 0x55555555FFFFFFFF here instead of -1.
    int64_t slot;
  } cases[] = {
      {"short", -1, -1},
      {"short", -32768, -32768},
      {"short", 32767, 32767},
      {"long", -1, -1},
      {"long", INT32_MIN, INT32_MIN},
      {"long", 0x7FFFFFFF, 0x7FFFFFFF},
      {"time", -2, -2},
      {"time", 86400, 86400},
  };
  for (const auto& c : cases) {
    // Built anew for each case so that the slot starts with its fill pattern again.
    Call call;
    const std::string f = c.function;
    if (f == "short") PA_ReturnShort(&call.block, static_cast<int16_t>(c.value));
    if (f == "long") PA_ReturnLong(&call.block, c.value);
    if (f == "time") PA_ReturnTime(&call.block, c.value);
    EXPECT_EQ(Val(call.slot), c.slot) << f << " " << c.value;
  }
}

TEST(Results, RealAndDateGoWhereTheSlotPoints) {
  Call c;
  double real = 0;
  // For real and date results the slot is an input: it must already hold the address of storage
  // for the value, and the wrapper writes there instead of over the slot.
  c.slot = static_cast<int64_t>(reinterpret_cast<intptr_t>(&real));
  PA_ReturnDouble(&c.block, 6.75);
  EXPECT_EQ(real, 6.75);
  PA_VarDate date{};
  c.slot = static_cast<int64_t>(reinterpret_cast<intptr_t>(&date));
  PA_ReturnDate(&c.block, 3, 4, 2020);
  EXPECT_EQ(Val(date.day), 3);
  EXPECT_EQ(Val(date.month), 4);
  EXPECT_EQ(Val(date.year), 2020);
}

TEST(Results, ReferencesFillTheSlot) {
  Call c;
  // Only the address is used, so the variable needs no value.
  int marker;
  PA_ReturnPicture(&c.block, &marker);
  EXPECT_EQ(Val(c.slot), reinterpret_cast<intptr_t>(&marker));
  char* data = nullptr;
  PA_ReturnBlobHandle(&c.block, &data);
  EXPECT_EQ(Val(c.slot), reinterpret_cast<intptr_t>(&data));
}

TEST(Results, StringResultReplacesTheHostRecordsText) {
  FakeHost host;
  // Static because the handler captures nothing and could not use an ordinary local array.
  static char16_t answer[] = u"new";
  host.handler = [](int32_t, HostCallBlock& b) {
    b.unistring.text = answer;
    b.unistring.length = 3;
  };
  Call c;
  PA_Unistring target{5, nullptr, 21, 22};
  c.slot = static_cast<int64_t>(reinterpret_cast<intptr_t>(&target));
  PA_ReturnString(&c.block, u"new");
  ASSERT_EQ(Val(host.calls.size()), 1u);
  EXPECT_EQ(Val(host.last().selector), -613);
  // The target's old record goes out with the request: length 5 and reserved1 21 are its values
  // before the call. The handler sets the length to 3, so sent is the block as it was before the
  // handler ran.
  EXPECT_EQ(Val(host.last().sent.unistring.length), 5);
  EXPECT_EQ(Val(host.last().sent.unistring.reserved1), 21);
  // The host's answer is copied back into the record the slot points to, so the text is the host's
  // pointer and not the literal passed in.
  EXPECT_EQ(Val(target.text), answer);
  EXPECT_EQ(Val(target.length), 3);
}

TEST(Parameters, PictureSetterDisposesTheOldPictureOnly) {
  FakeHost host;
  Call c;
  int first, second;
  // The parameter is still null, so there is no old picture to dispose and the host is not called.
  PA_SetPictureParameter(&c.block, 5, &first);
  EXPECT_TRUE(host.calls.empty());
  EXPECT_EQ(Val(c.picture), &first);
  PA_SetPictureParameter(&c.block, 5, &second);
  ASSERT_EQ(Val(host.calls.size()), 1u);
  EXPECT_EQ(Val(host.last().selector), -620);
  // The call names the picture being replaced, not the new one, and the parameter then holds the
  // second.
  EXPECT_EQ(Val(host.last().sent.picture), &first);
  EXPECT_EQ(Val(PA_GetPictureParameter(&c.block, 5)), &second);
}

TEST(Parameters, PictureSetterKeepsThePictureTheSlotAlreadyHolds) {
  // A routine that reads its picture parameter and decides to leave it as it is stores the same
  // picture back: disposing it first would leave the host a freed picture in the slot.
  FakeHost host;
  Call c;
  int held;
  // With a picture already in place, only the comparison of old and new can hold back the -620
  // call.
  c.picture = &held;
  PA_SetPictureParameter(&c.block, 5, PA_GetPictureParameter(&c.block, 5));
  EXPECT_TRUE(host.calls.empty());
  EXPECT_EQ(Val(c.picture), &held);
}

TEST(Parameters, BlobsCrossAsHandleTransfers) {
  FakeHost host;
  static char stored[6] = "hello";
  static char* storedData = stored;
  // Plays the host for both directions. With param1 5 it answers with a handle; with param1 4 it
  // reports the size in param4 and copies the bytes only when param3 holds a destination address.
  host.handler = [](int32_t selector, HostCallBlock& b) {
    ASSERT_EQ(selector, -424);
    if (b.param1 == 5) b.handle = &storedData;
    if (b.param1 == 4) {
      b.param4 = 5;
      if (b.param3 != 0) std::memcpy(reinterpret_cast<void*>(b.param3), stored, 5);
    }
  };
  Call c;
  PA_SetBlobParameter(&c.block, 6, "xy", 2);
  EXPECT_EQ(Val(c.blob), &storedData);
  EXPECT_EQ(Val(host.last().sent.param4), 2);
  // Zeroed because the handler copies 5 bytes without a terminator, and EXPECT_STREQ needs one.
  char out[16] = {};
  EXPECT_EQ(Val(PA_GetBlobParameter(&c.block, 6, out, sizeof out)), 5);
  EXPECT_STREQ(out, "hello");
  // A null buffer turns the call into a size query: nothing is copied and 5 still comes back.
  EXPECT_EQ(Val(PA_GetBlobParameter(&c.block, 6, nullptr, 0)), 5);
  c.slot = 0;
  PA_ReturnBlob(&c.block, "z", 1);
  EXPECT_EQ(Val(c.slot), reinterpret_cast<intptr_t>(&storedData));
  // A null handle counts as an empty blob: the getter answers 0 without asking the host. The call
  // list is cleared first so that the check sees this call alone.
  c.blob = nullptr;
  host.calls.clear();
  EXPECT_EQ(Val(PA_GetBlobParameter(&c.block, 6, out, sizeof out)), 0);
  EXPECT_TRUE(host.calls.empty());
}

TEST(Parameters, VariableSetterCopiesTheKindsLayoutOnly) {
  const struct {
    uint8_t kind;
    // Bytes copied after the 2-byte header. For eVK_Text, 20 means bytes 2 to 21 come from the new
    // value and the rest stay as they were; a kind with 0 gets its header only.
    size_t valueBytes;
  } cases[] = {{eVK_Real, 8},     {eVK_TableFieldReference, 4}, {eVK_Date, 6},
               {eVK_Boolean, 1},  {eVK_Longint, 4},             {eVK_Picture, 8},
               {eVK_Time, 4},     {eVK_ArrayText, 14},          {eVK_ArrayLongint, 14},
               {eVK_Pointer, 8},  {eVK_Blob, 12},               {eVK_Text, 20},
               {eVK_Undefined, 0}, {eVK_OlderText2, 0},         {eVK_Integer, 0}};
  for (const auto& c : cases) {
    FakeHost host;
    Call call;
    // Old and new blocks get different fills, 0xCC and 0x11, so each byte tells which of the two
    // it came from.
    std::memset(&call.variable, 0xCC, sizeof call.variable);
    PA_VarBlock value;
    std::memset(&value, 0x11, sizeof value);
    value.kind = c.kind;
    value.reference = 0;
    PA_SetVariableParameter(&call.block, 9, value, 0);
    EXPECT_TRUE(host.calls.empty());
    const auto* bytes = reinterpret_cast<const unsigned char*>(&call.variable);
    EXPECT_EQ(bytes[0], c.kind);
    EXPECT_EQ(bytes[1], 0);
    for (size_t i = 2; i < sizeof(PA_VarBlock); ++i)
      ASSERT_EQ(bytes[i], i < 2 + c.valueBytes ? 0x11 : 0xCC) << "kind " << int(c.kind) << " byte " << i;
  }
}

TEST(Parameters, VariableSetterWithClearReleasesTheOldValueFirst) {
  FakeHost host;
  Call c;
  PA_VarBlock value{};
  value.kind = eVK_Longint;
  // The last argument, 1, asks for the old value to be released. The host gets the address of the
  // parameter's own block, so that block has to be cleared before the new value is stored in it.
  PA_SetVariableParameter(&c.block, 9, value, 1);
  ASSERT_EQ(Val(host.calls.size()), 1u);
  EXPECT_EQ(Val(host.last().selector), -410);
  EXPECT_EQ(Val(host.last().sent.pointer1), &c.variable);
}

TEST(Parameters, VariableSetterWithClearKeepsAValueTheNewRecordStillHolds) {
  // A routine reads its variable parameter, changes it in place (an array resized in its own
  // handle, a text replaced in its own record) and writes it back with clear: releasing the old
  // value first would free what the new record still points to.
  char16_t text[] = u"kept";
  char* elements = nullptr;
  int picture;
  PA_VarBlock text33{}, array16{}, blob30{}, picture10{};
  text33.kind = eVK_Text;
  text33.value.text = PA_Unistring{4, text, 0, 0};
  array16.kind = eVK_ArrayLongint;
  array16.value.array = PA_VarArray{3, &elements, 1};
  blob30.kind = eVK_Blob;
  blob30.value.blob = PA_VarBlob{0, &elements};
  picture10.kind = eVK_Picture;
  picture10.value.picture = &picture;
  // One value for each of four kinds that hold a pointer or handle; the loop writes each back over
  // itself.
  for (const PA_VarBlock& held : {text33, array16, blob30, picture10}) {
    FakeHost host;
    Call c;
    c.variable = held;
    PA_VarBlock changed = PA_GetVariableParameter(&c.block, 9);
    // The count goes from 3 to 7 while the handle stays the same, so ownership must be judged by
    // the handle and not by comparing whole records. The text case does the same with its length,
    // 4 to 2.
    if (changed.kind == eVK_ArrayLongint) changed.value.array.count = 7;
    if (changed.kind == eVK_Text) changed.value.text.length = 2;
    PA_SetVariableParameter(&c.block, 9, changed, 1);
    EXPECT_TRUE(host.calls.empty()) << "kind " << int(held.kind);
    EXPECT_EQ(Val(std::memcmp(&c.variable, &changed, sizeof changed)), 0)
        << "kind " << int(held.kind);
  }
  // A value of its own still releases the old one.
  FakeHost host;
  Call c;
  c.variable = text33;
  char16_t other[] = u"new";
  // Same kind as the stored value but another text pointer, so the old text is no longer
  // referenced and has to be released.
  PA_VarBlock replaced = text33;
  replaced.value.text = PA_Unistring{3, other, 0, 0};
  PA_SetVariableParameter(&c.block, 9, replaced, 1);
  ASSERT_EQ(Val(host.calls.size()), 1u);
  EXPECT_EQ(Val(host.last().selector), -410);
}

TEST(Parameters, PointerParameterFollowsTheCompiledFlag) {
  FakeHost host;
  bool compiled = false;
  host.handler = [&](int32_t selector, HostCallBlock& b) {
    ASSERT_EQ(selector, -56);
    ASSERT_EQ(Val(b.param3), FourCharCode("FAST"));
    // Compiled mode is reported in bit 23 of param1. The flag is captured by reference, so
    // changing it below changes the next answer.
    b.param1 = compiled ? (int64_t(1) << 23) : 0;
  };
  Call c;
  PA_PointerBlock target{};
  // A pointer value is a handle: &holder leads to holder, which leads to target, so the getter has
  // to follow two steps.
  PA_PointerBlock* holder = &target;
  // When not compiled, the parameter's storage is itself the pointer block, so its address is
  // returned without looking at the kind.
  EXPECT_EQ(Val(PA_GetPointerParameter(&c.block, 9)), reinterpret_cast<PA_PointerBlock*>(&c.variable));
  compiled = true;
  c.variable.kind = eVK_Pointer;
  c.variable.value.pointer = &holder;
  EXPECT_EQ(Val(PA_GetPointerParameter(&c.block, 9)), &target);
  c.variable.value.pointer = nullptr;
  EXPECT_EQ(Val(PA_GetPointerParameter(&c.block, 9)), nullptr);
  // In compiled mode the kind is checked before the handle is followed: a longint gives null even
  // though the handle stored in it is good.
  c.variable.kind = eVK_Longint;
  c.variable.value.pointer = &holder;
  EXPECT_EQ(Val(PA_GetPointerParameter(&c.block, 9)), nullptr);
}

TEST(Parameters, MissingParameterArrayReadsZero) {
  // Neither a parameter array nor a result slot: numeric getters fall back to 0, the string getter
  // to null, and the variable getter, which returns by value, to an undefined block.
  PluginBlock empty{nullptr, nullptr, nullptr};
  EXPECT_EQ(PA_GetLongParameter(&empty, 1), 0);
  EXPECT_EQ(PA_GetStringParameter(&empty, 1), nullptr);
  PA_ReturnLong(&empty, 5);  // no slot: nothing written, no crash
  EXPECT_EQ(Val(PA_GetVariableParameter(&empty, 2).kind), eVK_Undefined);
}

}  // namespace
