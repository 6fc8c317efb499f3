// Arrays inside variables: element access in place for every kind, invalid access, resizing in
// both directions with the disposals of cut elements, and the setters' ownership rules.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "FakeHeap.h"
#include "HostCall.h"

namespace {

// An array record of the kind with `count` elements (n+1 in the handle), its storage filled
// with `fill` so that untouched bytes show.
PA_VarBlock MakeArray(FakeHeap& heap, uint8_t kind, int32_t count, uint8_t fill = 0) {
  const int64_t bytes = ArrayStorageBytes(kind, count);
  std::vector<uint8_t> storage(static_cast<size_t>(bytes), fill);
  PA_VarBlock record{};
  record.kind = kind;
  PA_VarArray header{count, heap.NewHandle(storage.data(), storage.size()), 1};
  record.value.array = header;
  return record;
}

TEST(ArrayHeader, KindsCountAndCurrentElement) {
  for (int kind = 0; kind < 40; ++kind) {
    PA_VarBlock record{};
    record.kind = static_cast<uint8_t>(kind);
    record.value.array.count = 7;
    record.value.array.current = 3;
    const bool array = (kind >= 13 && kind <= 17) || kind == 19 || kind == 20 || kind == 22 ||
                       kind == 31 || kind == 32 || kind == 34;
    EXPECT_EQ(PA_IsArrayVariable(&record), array) << kind;
    EXPECT_EQ(PA_GetArrayNbElements(record), array ? 7 : -1);
    EXPECT_EQ(PA_GetArrayCurrent(record), array ? 3 : -1);
    PA_SetArrayCurrent(&record, 5);
    EXPECT_EQ(Val(record.value.array.current), array ? 5 : 3);
  }
  EXPECT_FALSE(PA_IsArrayVariable(nullptr));
}

TEST(ArrayElements, ScalarKindsRoundTripAndRefuseInvalidAccess) {
  FakeHeap heap;
  PA_VarBlock integers = MakeArray(heap, 15, 3), longints = MakeArray(heap, 16, 3),
              times = MakeArray(heap, 32, 3), reals = MakeArray(heap, 14, 3),
              dates = MakeArray(heap, 17, 3), booleans = MakeArray(heap, 22, 9),
              pointers = MakeArray(heap, 20, 3);
  const int32_t lastIndex[] = {0, 3};
  for (int32_t i : lastIndex) {
    PA_SetIntegerInArray(&integers, i, static_cast<int16_t>(-7 - i));
    EXPECT_EQ(PA_GetIntegerInArray(integers, i), -7 - i);
    PA_SetLongintInArray(&longints, i, 70000 + i);
    EXPECT_EQ(PA_GetLongintInArray(longints, i), 70000 + i);
    PA_SetTimeInArray(&times, i, 3600 + i);
    EXPECT_EQ(PA_GetTimeInArray(times, i), 3600 + i);
    EXPECT_EQ(PA_GetLongintInArray(times, i), 3600 + i);  // longint access reads time arrays
    PA_SetRealInArray(&reals, i, 0.5 + i);
    EXPECT_EQ(PA_GetRealInArray(reals, i), 0.5 + i);
    PA_SetDateInArray(&dates, i, 14, 12, static_cast<int16_t>(2026 + i));
    int16_t d = 0, m = 0, y = 0;
    PA_GetDateInArray(dates, i, &d, &m, &y);
    EXPECT_EQ(d, 14);
    EXPECT_EQ(m, 12);
    EXPECT_EQ(y, 2026 + i);
    PA_PointerBlock pointer{};
    pointer.pointerKind = 1;
    pointer.target.variable.word38 = 99 + i;
    PA_SetPointerInArray(&pointers, i, pointer);
    EXPECT_EQ(Val(PA_GetPointerInArray(pointers, i).target.variable.word38), 99 + i);
  }
  // The element layout: element i at i x size in the handle.
  EXPECT_EQ(tkpa::LoadAt<int32_t>(*longints.value.array.elements + 12), 70003);
  EXPECT_EQ(tkpa::LoadAt<int16_t>(*dates.value.array.elements + 18 + 4), 2029);
  EXPECT_EQ(tkpa::LoadAt<int32_t>(*pointers.value.array.elements + 3 * 42 + 38), 102);

  // Booleans are bits, least significant first.
  PA_SetBooleanInArray(&booleans, 0, 1);
  PA_SetBooleanInArray(&booleans, 9, 7);
  PA_SetBooleanInArray(&booleans, 3, 1);
  PA_SetBooleanInArray(&booleans, 3, 0);
  EXPECT_EQ(Val(static_cast<uint8_t>((*booleans.value.array.elements)[0])), 0x01);
  EXPECT_EQ(Val(static_cast<uint8_t>((*booleans.value.array.elements)[1])), 0x02);
  EXPECT_EQ(PA_GetBooleanInArray(booleans, 9), 1);
  EXPECT_EQ(PA_GetBooleanInArray(booleans, 3), 0);

  // Outside 0..n, with another kind, or with no handle: the default, and nothing written.
  PA_VarBlock noHandle = longints;
  noHandle.value.array.elements = nullptr;
  const int32_t invalid[] = {-1, 4, INT_MAX};
  for (int32_t i : invalid) {
    PA_SetLongintInArray(&longints, i, 5);
    EXPECT_EQ(PA_GetLongintInArray(longints, i), 0);
    EXPECT_EQ(PA_GetIntegerInArray(integers, i), 0);
    EXPECT_EQ(PA_GetRealInArray(reals, i), 0.0);
    int16_t d = 9, m = 9, y = 9;
    PA_GetDateInArray(dates, i, &d, &m, &y);
    EXPECT_EQ(d + m + y, 0);  // the default is written
  }
  PA_SetBooleanInArray(&booleans, 10, 1);
  PA_SetBooleanInArray(&booleans, -1, 1);
  EXPECT_EQ(PA_GetBooleanInArray(booleans, 10), 0);
  EXPECT_EQ(PA_GetBooleanInArray(booleans, -1), 0);
  EXPECT_EQ(Val(static_cast<uint8_t>((*booleans.value.array.elements)[1])), 0x02);
  EXPECT_EQ(heap.SizeOf(longints.value.array.elements), 16u);
  EXPECT_EQ(PA_GetLongintInArray(reals, 1), 0);
  EXPECT_EQ(PA_GetTimeInArray(longints, 1), 0);
  EXPECT_EQ(PA_GetLongintInArray(noHandle, 1), 0);
  PA_SetLongintInArray(&noHandle, 1, 3);
  PA_SetRealInArray(&longints, 1, 2.0);
  EXPECT_EQ(PA_GetLongintInArray(longints, 1), 0);
  EXPECT_TRUE(heap.calls.empty());  // element access never calls the host
}

TEST(ArrayElements, OwnedElementsDisposeTheOldValueButNeverTheOneStored) {
  FakeHeap heap;
  PA_VarBlock texts = MakeArray(heap, 34, 2), pictures = MakeArray(heap, 19, 2),
              blobs = MakeArray(heap, 31, 2);
  PA_Unistring first = heap.NewString(u"first"), second = heap.NewString(u"second");
  PA_SetStringInArray(&texts, 1, &first);
  EXPECT_TRUE(heap.disposedStrings.empty());  // element 1 held no text
  PA_SetStringInArray(&texts, 1, &second);
  ASSERT_EQ(heap.disposedStrings.size(), 1u);
  EXPECT_EQ(heap.disposedStrings[0], Val(first.text));
  // Setting an element back to what its getter returned frees nothing.
  PA_Unistring same = PA_GetStringInArray(texts, 1);
  PA_SetStringInArray(&texts, 1, &same);
  EXPECT_EQ(heap.disposedStrings.size(), 1u);
  EXPECT_EQ(std::u16string(PA_GetStringInArray(texts, 1).text), u"second");
  PA_SetStringInArray(&texts, 1, nullptr);
  EXPECT_EQ(Val(PA_GetStringInArray(texts, 1).text), Val(second.text));

  int a, b;
  PA_SetPictureInArray(&pictures, 2, &a);
  PA_SetPictureInArray(&pictures, 2, &a);
  EXPECT_TRUE(heap.disposedPictures.empty());
  PA_SetPictureInArray(&pictures, 2, &b);
  ASSERT_EQ(heap.disposedPictures.size(), 1u);
  EXPECT_EQ(heap.disposedPictures[0], &a);
  PA_SetPictureInArray(&pictures, 2, nullptr);
  EXPECT_EQ(PA_GetPictureInArray(pictures, 2), &b);

  char bytes[3] = {1, 2, 3};
  const HostHandle h1 = heap.NewHandle(bytes, 3), h2 = heap.NewHandle(bytes, 2);
  PA_SetBlobInArray(&blobs, 0, PA_VarBlob{3, h1});
  PA_SetBlobInArray(&blobs, 0, PA_GetBlobInArray(blobs, 0));
  EXPECT_TRUE(heap.disposedHandles.empty());
  PA_SetBlobInArray(&blobs, 0, PA_VarBlob{2, h2});
  ASSERT_EQ(heap.disposedHandles.size(), 1u);
  EXPECT_EQ(heap.disposedHandles[0], h1);
  EXPECT_EQ(Val(PA_GetBlobInArray(blobs, 0).size), 2);
  // The blob element: int32 size at 0, handle at 4.
  EXPECT_EQ(tkpa::LoadAt<HostHandle>(*blobs.value.array.elements + 4), h2);

  // The picture and blob setters lock the element handle around their host calls.
  int locks = 0, unlocks = 0;
  for (const auto& call : heap.calls) {
    if (call.selector == -434 && call.sent.param1 == 5) ++locks;
    if (call.selector == -434 && call.sent.param1 == 6) ++unlocks;
  }
  EXPECT_EQ(locks, 6);
  EXPECT_EQ(locks, unlocks);
}

TEST(ArrayElements, NestedArraysKeepElementZerosKind) {
  FakeHeap heap;
  PA_VarBlock outer = MakeArray(heap, 13, 2);
  PA_VarBlock inner0 = MakeArray(heap, 16, 0), inner1 = MakeArray(heap, 16, 4),
              other = MakeArray(heap, 14, 1);
  std::memcpy(*outer.value.array.elements, &inner0, 16);
  PA_SetArrayInArray(&outer, 1, other);  // a real array into a longint array of arrays
  EXPECT_EQ(Val(PA_GetArrayInArray(outer, 1).kind), 0);
  PA_SetArrayInArray(&outer, 1, inner1);
  EXPECT_EQ(PA_GetArrayNbElements(PA_GetArrayInArray(outer, 1)), 4);
  const size_t clearedBefore = heap.clearedRecords.size();
  PA_SetArrayInArray(&outer, 1, inner1);  // the same array again: nothing released
  EXPECT_EQ(heap.clearedRecords.size(), clearedBefore);
  EXPECT_EQ(Val(PA_GetArrayInArray(outer, 3).kind), 5);
}

// New elements of an array of arrays are empty arrays of element 0's kind. An element 0 that
// holds no array (all zero, or a text) gives nothing to copy: a text record does not fit in the
// 16 bytes of an element, so making one would cut its string record and lose the string.
TEST(ArrayResize, NestedArraysGrowOnlyWithArraysOfElementZerosKind) {
  const struct {
    const char* name;
    uint8_t elementZeroKind;
  } cases[] = {
      {"zero element 0", 0}, {"text element 0", eVK_Text}, {"picture element 0", eVK_Picture}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHeap heap;
    PA_VarBlock outer = MakeArray(heap, 13, 1);
    (*outer.value.array.elements)[0] = static_cast<char>(c.elementZeroKind);
    PA_ResizeArray(&outer, 3);
    EXPECT_EQ(PA_GetArrayNbElements(outer), 3);
    EXPECT_EQ(heap.createdPictures, 0);
    for (const auto& call : heap.calls) EXPECT_NE(Val(call.selector), -612);
    for (int64_t i = ArrayStorageBytes(13, 1); i < ArrayStorageBytes(13, 3); ++i)
      EXPECT_EQ((*outer.value.array.elements)[i], 0) << "byte " << i;
  }
}

// What each kind's resize must release, checked on the records the heap saw.
TEST(ArrayResize, EveryKindGrowsWithEmptyElementsAndShrinksReleasingTheCutOnes) {
  const uint8_t kinds[] = {13, 14, 15, 16, 17, 19, 20, 22, 31, 32, 34};
  for (uint8_t kind : kinds) {
    SCOPED_TRACE(static_cast<int>(kind));
    FakeHeap heap;
    PA_VarBlock array = MakeArray(heap, kind, 2);
    if (kind == 13) {
      PA_VarBlock inner = MakeArray(heap, 16, 0);
      std::memcpy(*array.value.array.elements, &inner, 16);
    }
    const HostHandle handle = array.value.array.elements;
    PA_ResizeArray(&array, 5);
    EXPECT_EQ(PA_GetArrayNbElements(array), 5);
    ASSERT_EQ(heap.SizeOf(handle), static_cast<size_t>(ArrayStorageBytes(kind, 5)));
    if (kind == 13) {
      for (int32_t i = 3; i <= 5; ++i) EXPECT_EQ(Val(PA_GetArrayInArray(array, i).kind), 16);
    } else {
      for (int64_t i = ArrayStorageBytes(kind, 2); i < ArrayStorageBytes(kind, 5); ++i)
        EXPECT_EQ((*handle)[i], 0) << "byte " << i;
    }

    // Give elements 1 to 5 owned values, then cut 3 to 5.
    std::vector<void*> owned;
    for (int32_t i = 1; i <= 5; ++i) {
      if (kind == 34) {
        PA_Unistring s = heap.NewString(u"x");
        owned.push_back(s.text);
        PA_SetStringInArray(&array, i, &s);
      } else if (kind == 19) {
        static int pictures[6];
        owned.push_back(&pictures[i]);
        PA_SetPictureInArray(&array, i, &pictures[i]);
      } else if (kind == 31) {
        const HostHandle blob = heap.NewHandle("ab", 2);
        owned.push_back(blob);
        PA_SetBlobInArray(&array, i, PA_VarBlob{2, blob});
      }
    }
    PA_ResizeArray(&array, 2);
    EXPECT_EQ(PA_GetArrayNbElements(array), 2);
    EXPECT_EQ(heap.SizeOf(handle), static_cast<size_t>(ArrayStorageBytes(kind, 2)));
    const std::vector<void*> cut(owned.begin() + (owned.empty() ? 0 : 2), owned.end());
    switch (kind) {
      case 34:
        EXPECT_EQ(std::vector<void*>(heap.disposedStrings.begin(), heap.disposedStrings.end()),
                  cut);
        break;
      case 19:
        EXPECT_EQ(std::vector<void*>(heap.disposedPictures.begin(), heap.disposedPictures.end()),
                  cut);
        break;
      case 31:
        EXPECT_EQ(std::vector<void*>(heap.disposedHandles.begin(), heap.disposedHandles.end()),
                  cut);
        break;
      case 13:
        ASSERT_EQ(heap.clearedRecords.size(), 3u);
        for (const auto& record : heap.clearedRecords) EXPECT_EQ(Val(record.kind), 16);
        break;
      default:
        EXPECT_TRUE(heap.disposedStrings.empty() && heap.disposedPictures.empty() &&
                    heap.disposedHandles.empty() && heap.clearedRecords.empty());
    }
    // Release what the test's array still owns.
    if (kind == 31) {
      for (int32_t i = 1; i <= 2; ++i) PA_DisposeHandle(PA_GetBlobInArray(array, i).handle);
    }
  }
}

TEST(ArrayResize, BooleanStorageIsBitsRoundedUpAndNewBitsAreFalse) {
  FakeHeap heap;
  PA_VarBlock booleans = MakeArray(heap, 22, 6, 0xFF);  // 7 elements, 1 byte, all bits set
  const HostHandle handle = booleans.value.array.elements;
  PA_ResizeArray(&booleans, 7);
  EXPECT_EQ(heap.SizeOf(handle), 1u);
  EXPECT_EQ(PA_GetBooleanInArray(booleans, 6), 1);  // kept
  EXPECT_EQ(PA_GetBooleanInArray(booleans, 7), 0);  // new
  PA_ResizeArray(&booleans, 8);
  EXPECT_EQ(heap.SizeOf(handle), 2u);
  EXPECT_EQ(Val(static_cast<uint8_t>((*handle)[1])), 0);
  EXPECT_EQ(PA_GetBooleanInArray(booleans, 8), 0);
}

// A header whose count claims more elements than its handle holds: a shrink releases only the
// elements the storage holds, and a growth clears every element past them.
TEST(ArrayResize, TheHandleSizeBoundsAHeaderThatClaimsMoreElements) {
  FakeHeap heap;
  PA_VarBlock texts = MakeArray(heap, 34, 3);
  std::vector<void*> stored;
  for (int32_t i = 1; i <= 3; ++i) {
    PA_Unistring s = heap.NewString(u"t");
    stored.push_back(s.text);
    PA_SetStringInArray(&texts, i, &s);
  }
  texts.value.array.count = 40;
  PA_ResizeArray(&texts, 1);
  EXPECT_EQ(std::vector<void*>(heap.disposedStrings.begin(), heap.disposedStrings.end()),
            std::vector<void*>(stored.begin() + 1, stored.end()));
  EXPECT_EQ(PA_GetArrayNbElements(texts), 1);
  EXPECT_EQ(heap.SizeOf(texts.value.array.elements), static_cast<size_t>(ArrayStorageBytes(34, 1)));

  PA_VarBlock longints = MakeArray(heap, 16, 2, 0x11);
  longints.value.array.count = 9;
  PA_ResizeArray(&longints, 12);
  EXPECT_EQ(PA_GetArrayNbElements(longints), 12);
  EXPECT_EQ(PA_GetLongintInArray(longints, 2), 0x11111111);
  for (int32_t i = 3; i <= 12; ++i) EXPECT_EQ(PA_GetLongintInArray(longints, i), 0) << i;

  // Storage without even element 0 is no array: nothing is resized, and that is an error.
  PA_VarBlock empty = MakeArray(heap, 16, 0);
  PA_SetHandleSize(empty.value.array.elements, 0);
  empty.value.array.count = 3;
  PA_ResizeArray(&empty, 1);
  EXPECT_EQ(PA_GetArrayNbElements(empty), 3);
  EXPECT_EQ(PA_GetLastError(), -108);
  EXPECT_EQ(heap.SizeOf(empty.value.array.elements), 0u);
}

TEST(ArrayResize, RefusalsAndNoOps) {
  FakeHeap heap;
  PA_VarBlock longints = MakeArray(heap, 16, 10);
  const auto noCall = [&](PA_VarBlock* record, int32_t count) {
    heap.calls.clear();
    PA_ResizeArray(record, count);
    EXPECT_TRUE(heap.calls.empty()) << count;
  };
  noCall(&longints, 10);
  noCall(&longints, -1);
  noCall(nullptr, 3);
  PA_VarBlock noHandle = longints;
  noHandle.value.array.elements = nullptr;
  noCall(&noHandle, 3);
  PA_VarBlock notArray{};
  PA_SetLongintVariable(&notArray, 4);
  noCall(&notArray, 3);
  EXPECT_EQ(PA_GetArrayNbElements(longints), 10);

  // Storage that an int32 size cannot hold is refused like a failed resize.
  PA_VarBlock pointers = MakeArray(heap, 20, 1);
  noCall(&pointers, INT_MAX);
  EXPECT_EQ(PA_GetLastError(), eLE_ArrayTooLarge);
  EXPECT_EQ(PA_GetArrayNbElements(pointers), 1);

  // The host refuses to grow: the count stays. A refused shrink still stores the new count.
  heap.refuseGrowth = true;
  PA_ResizeArray(&longints, 20);
  EXPECT_EQ(PA_GetArrayNbElements(longints), 10);
  EXPECT_EQ(PA_GetLastError(), -108);
  heap.refuseShrink = true;
  PA_ResizeArray(&longints, 4);
  EXPECT_EQ(PA_GetArrayNbElements(longints), 4);
  EXPECT_EQ(heap.SizeOf(longints.value.array.elements), 44u);
}

}  // namespace
