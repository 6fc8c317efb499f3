// Picture values reach the host through the calendar plug-in's copy of the API layer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "FakeHost.h"
#include "core/RWNativePicture.h"
#include "core/RWValue.h"

namespace {

// Makes a recognisable handle from a number. No picture stands behind it, so it is good only for
// comparing.
HostPicture Picture(uintptr_t n) { return reinterpret_cast<HostPicture>(n); }

TEST(RWValueHostPictures, PictureFileDataGoesToCreatePicture) {
  // Declared before the value, so it is destroyed after it and is still there for calls the value
  // makes on its way out.
  FakeHost host;
  host.handler = [](int32_t selector, HostCallBlock& block) {
    if (selector == -617) block.picture = Picture(0x5000);
  };
  RWValue v;
  void* data = std::malloc(4);
  std::memcpy(data, "\x89PNG", 4);
  // The last argument hands the malloc block over to the value, which is why the test does not
  // free it.
  v.SetPictureData(16, data, 4, true);
  EXPECT_EQ(v.NewHostPicture(), Picture(0x5000));
  ASSERT_EQ(host.calls.size(), 1u);
  EXPECT_EQ(host.last().selector, -617);
}

// The value keeps 0x7000 and gives out the duplicate 0x7001, so the caller's picture does not
// depend on the value's. Clearing disposes the held one, not the duplicate.
TEST(RWValueHostPictures, HostPicturesAreDuplicatedAndDisposed) {
  FakeHost host;
  host.handler = [](int32_t selector, HostCallBlock& block) {
    if (selector == -654) block.picture = Picture(0x7001);
  };
  RWValue v;
  v.SetHostPicture(Picture(0x7000), true);
  EXPECT_EQ(v.NewHostPicture(), Picture(0x7001));
  EXPECT_EQ(host.last().selector, -654);
  EXPECT_EQ(Val(host.last().sent.picture), Picture(0x7000));
  v.Clear();
  EXPECT_EQ(host.last().selector, -620);
  EXPECT_EQ(Val(host.last().sent.picture), Picture(0x7000));

  // The count must stay the same to the end: neither a borrowed picture nor empty picture data
  // leads to a host call.
  const size_t calls = host.calls.size();
  v.SetHostPicture(Picture(0x7000), false);  // borrowed: clearing disposes nothing
  v.Clear();
  RWValue empty;
  empty.SetPictureData(kRWPictureData, nullptr, 0, false);
  EXPECT_EQ(empty.NewHostPicture(), nullptr);
  EXPECT_EQ(host.calls.size(), calls);
}

TEST(RWValueHostPictures, NativePictureOwnsTheHostsHandle) {
  FakeHost host;
  static char bytes[] = "\x89PNG";
  // The handle is the address of this pointer, so both are static and stay valid for the whole
  // test.
  static char* data = bytes;
  host.handler = [](int32_t selector, HostCallBlock& block) {
    if (selector == -618) block.handle = &data;
  };
  RWValue v;
  v.SetHostPicture(Picture(0x7000), true);
  v.MakeNativePicture();
  ASSERT_EQ(v.Kind(), kRWNativePicture);
  EXPECT_TRUE(v.IsOwned());
  // The pointer is taken as the base class first and then cast down, because a cast straight from
  // void* would not adjust the address if the base lay elsewhere in the object.
  auto* native = static_cast<RWNativePicture*>(static_cast<RWValueObject*>(v.Pointer()));
  EXPECT_EQ(native->Native(), &data);
  ASSERT_GE(host.calls.size(), 2u);
  // The native picture is requested before the host picture is disposed; in the other order there
  // would be nothing left to convert.
  EXPECT_EQ(host.calls[0].selector, -618);
  EXPECT_EQ(host.calls[1].selector, -620);  // the owned host picture is disposed
  v.Clear();
  EXPECT_EQ(host.last().selector, -434);  // the native handle goes back to the host
  EXPECT_EQ(Val(host.last().sent.handle), &data);
}

// With no handler the host returns no handle. The kind changes all the same, so code that sees
// kRWNativePicture must still check the pointer for null.
TEST(RWValueHostPictures, NoNativePictureWhenTheHostMakesNone) {
  FakeHost host;
  RWValue v;
  v.SetHostPicture(Picture(0x7000), false);
  v.MakeNativePicture();
  EXPECT_EQ(v.Kind(), kRWNativePicture);
  EXPECT_EQ(v.Pointer(), nullptr);
}

}  // namespace
