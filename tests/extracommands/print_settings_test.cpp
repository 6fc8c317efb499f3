// Routines 42 and 43: print settings into a BLOB behind an 8-byte header, and back, in either
// byte order.
#include "HostSelectors.h"
#include "VendrixFixture.h"

namespace {

using hostsim::LegacyRoutineCall;
using Bytes = std::vector<unsigned char>;

class PrintSettingsTest : public VendrixTest {
 protected:
  // Routine 42 on a BLOB; answers the status and the BLOB afterwards.
  std::pair<int32_t, Bytes> ToBlob(const Bytes& blob) {
    LegacyRoutineCall call(host_);
    call.AddHandle(blob);
    call.Run(*module_, 42);
    return {call.ResultLong(), call.HandleBytesAt(1)};
  }
  int32_t FromBlob(const Bytes& blob, int32_t options, bool null = false) {
    LegacyRoutineCall call(host_);
    if (null)
      call.AddNullHandle();
    else
      call.AddHandle(blob);
    call.AddLong(options);
    call.Run(*module_, 43);
    return call.ResultLong();
  }
};

TEST_F(PrintSettingsTest, RoundTripOnTheSameMachine) {
  const auto [status, blob] = ToBlob({9, 9});
  ASSERT_EQ(status, 1);
  Bytes expected{0x4B, 0x54, 0x53, 0x50, 0x00, 0x00, 0x01, 0x00};
  expected.insert(expected.end(), model_.printSettings.begin(), model_.printSettings.end());
  EXPECT_EQ(blob, expected);
  model_.applyAnswer = 0;
  EXPECT_EQ(FromBlob(blob, 77), 0);
  EXPECT_TRUE(model_.RequestsWith(-584).empty());
  const auto applied = model_.RequestsWith(-582);
  ASSERT_EQ(applied.size(), 1u);
  EXPECT_EQ(applied[0].bytes, model_.printSettings);
  EXPECT_EQ(applied[0].param[0], 77);
  EXPECT_EQ(model_.sessionsOpened, model_.sessionsClosed);
}

TEST_F(PrintSettingsTest, BigEndianBlobIsConvertedFirst) {
  Bytes blob{0x50, 0x53, 0x54, 0x4B, 0x00, 0x01, 0x00, 0x00, 0xAA, 0xBB};
  model_.applyAnswer = -5;
  EXPECT_EQ(FromBlob(blob, 3), -5);
  ASSERT_EQ(model_.requests.size(), 2u);
  EXPECT_EQ(model_.requests[0].selector, -584);
  EXPECT_EQ(model_.requests[0].param[0], 256);
  EXPECT_EQ(model_.requests[0].bytes, (Bytes{0xAA, 0xBB}));
  EXPECT_EQ(model_.requests[1].selector, -582);
}

TEST_F(PrintSettingsTest, BadHeadersAreRefused) {
  const Bytes cases[] = {
      {0x4B, 0x54, 0x53, 0x50, 0x00, 0x00, 0x02, 0x00, 1},  // right code, other version
      {'n', 'o', 't', ' ', 'o', 'u', 'r', 's', 1, 2},
      {0x4B, 0x54, 0x53},                                     // shorter than the header
      {},
  };
  for (const Bytes& blob : cases) EXPECT_EQ(FromBlob(blob, 0), -1);
  EXPECT_EQ(FromBlob({}, 0, true), -1);  // no BLOB
  EXPECT_TRUE(model_.requests.empty());  // nothing reached the host's settings
  EXPECT_EQ(model_.sessionsOpened, model_.sessionsClosed);
}

TEST_F(PrintSettingsTest, HeaderAloneHandsOverEmptySettings) {
  EXPECT_EQ(FromBlob({0x4B, 0x54, 0x53, 0x50, 0x00, 0x00, 0x01, 0x00}, 0), 0);
  ASSERT_EQ(model_.RequestsWith(-582).size(), 1u);
  EXPECT_TRUE(model_.RequestsWith(-582)[0].bytes.empty());
}

TEST_F(PrintSettingsTest, FailuresLeaveTheBlobAsItWas) {
  model_.printerAvailable = false;
  EXPECT_EQ(ToBlob({1, 2}), std::make_pair(0, Bytes{1, 2}));
  EXPECT_EQ(FromBlob({0x4B, 0x54, 0x53, 0x50, 0x00, 0x00, 0x01, 0x00}, 0), 0);
  model_.printerAvailable = true;
  model_.settingsAnswer = -9;
  EXPECT_EQ(ToBlob({1, 2}), std::make_pair(-9, Bytes{1, 2}));
  // The settings come but the BLOB cannot be made: a failure, and the BLOB stays.
  model_.settingsAnswer = 1;
  host_.handlers().Override(-424, [](hostsim::CallContext& c) {
    if (c.block.param1 == 5) {
      c.block.error = -108;
      c.block.handle = nullptr;
      return;
    }
    (*c.host.handlers().Model(-424, c.block.param1, hostsim::Interface::Legacy))(c);
  }, hostsim::Interface::Legacy);
  EXPECT_EQ(ToBlob({1, 2}), std::make_pair(-1, Bytes{1, 2}));
  host_.handlers().RemoveOverride(-424, hostsim::Interface::Legacy);
  EXPECT_EQ(model_.sessionsOpened, model_.sessionsClosed);
}

// A host that answers 1 but hands over no handle gave no settings, and settings whose size the
// host cannot tell cannot be copied: the BLOB keeps the settings it held, instead of a header
// with none behind it answered as filled. Empty settings in a handle of their own are stored as
// they are.
TEST_F(PrintSettingsTest, SettingsThatCannotBeMeasuredKeepTheBlob) {
  const Bytes held{0x4B, 0x54, 0x53, 0x50, 0x00, 0x00, 0x01, 0x00, 5, 6, 7};
  const struct {
    const char* what;
    int16_t selector;
    hostsim::Handler answer;
  } cases[] = {
      {"no settings handle", -581,
       [](hostsim::CallContext& c) {
         c.block.error = 1;
         c.block.handle = nullptr;
       }},
      {"the settings' size refused", -434,
       [this](hostsim::CallContext& c) {
         if (c.block.param1 == eHM_GetSize &&
             c.host.handles().Bytes(static_cast<HostHandle>(c.block.handle)) == model_.printSettings) {
           c.block.error = -108;
           return;
         }
         (*c.host.handlers().Model(-434, c.block.param1, hostsim::Interface::Legacy))(c);
       }},
  };
  for (const auto& c : cases) {
    host_.handlers().Override(c.selector, c.answer, hostsim::Interface::Legacy);
    EXPECT_EQ(ToBlob(held), std::make_pair(-1, held)) << c.what;
    host_.handlers().RemoveOverride(c.selector, hostsim::Interface::Legacy);
  }
  model_.printSettings.clear();
  EXPECT_EQ(ToBlob(held), std::make_pair(1, Bytes(held.begin(), held.begin() + 8)));
  EXPECT_EQ(model_.sessionsOpened, model_.sessionsClosed);
}

// A lock the host leaves unanswered gives no settings to copy: routine 42 does not fill the BLOB
// with bytes nobody wrote and answer 1, and routine 43 hands the host no such settings.
TEST_F(PrintSettingsTest, SettingsThatCannotBeCopiedAreNotHandedOn) {
  ASSERT_FALSE(model_.printSettings.empty());
  const Bytes blob{0x4B, 0x54, 0x53, 0x50, 0x00, 0x00, 0x01, 0x00, 7, 8, 9};
  const struct {
    const char* what;
    int routine;
    int lock;  // which lock of the routine goes unanswered
  } cases[] = {
      {"routine 42, the host's settings", 42, 3},
      {"routine 43, the settings' new handle", 43, 2},
  };
  for (const auto& c : cases) {
    LeaveLockUnanswered(c.lock);
    if (c.routine == 42)
      EXPECT_EQ(ToBlob({1, 2}), std::make_pair(-1, Bytes{1, 2})) << c.what;
    else
      EXPECT_EQ(FromBlob(blob, 0), -1) << c.what;
    host_.handlers().RemoveOverride(-434, hostsim::Interface::Legacy);
    EXPECT_TRUE(model_.RequestsWith(-582).empty()) << c.what;
    EXPECT_EQ(model_.sessionsOpened, model_.sessionsClosed) << c.what;
  }
}

// Host code run while routine 42 or 43 waits on a host call may run routine 42 on the same BLOB,
// which stores a new, longer BLOB there and frees the old one: the waiting routine reads no more
// than it measured, and nothing from the freed BLOB.
TEST_F(PrintSettingsTest, ABlobReplacedWhileTheRoutineWaitsIsNotReadPastItsSize) {
  Bytes expected{0x4B, 0x54, 0x53, 0x50, 0x00, 0x00, 0x01, 0x00};
  expected.insert(expected.end(), model_.printSettings.begin(), model_.printSettings.end());
  const struct {
    int32_t routine;
    int16_t selector;  // the call during which routine 42 runs on the BLOB
    int64_t operation;
  } cases[] = {
      {42, -434, eHM_GetSize},  // routine 42 measuring the BLOB's present contents
      {43, -434, eHM_GetSize},  // routine 43 measuring the BLOB
      {43, -556, -1},           // routine 43 opening the printer session
      {43, -434, eHM_New},      // routine 43 making the settings' handle
      {43, -434, eHM_Lock},     // routine 43 locking the BLOB
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.routine << " " << c.selector << " " << c.operation);
    model_.requests.clear();
    LegacyRoutineCall call(host_);
    const int blob = call.AddHandle({0x4B, 0x54, 0x53, 0x50, 0x00, 0x00, 0x01, 0x00, 9, 9});
    call.AddLong(5);
    RunAfterHostCall(c.selector, c.operation, [&] {
      LegacyRoutineCall replace(host_);
      replace.AddRaw(call.parameters()[blob - 1]);
      replace.Run(*module_, 42);
      EXPECT_EQ(replace.ResultLong(), 1);
    });
    call.Run(*module_, c.routine);
    host_.handlers().RemoveOverride(c.selector, hostsim::Interface::Legacy);
    if (c.routine == 42) {
      EXPECT_EQ(call.ResultLong(), 1);
      EXPECT_EQ(call.HandleBytesAt(blob), expected);
    } else {  // the BLOB it was given went: nothing is handed to the host
      EXPECT_EQ(call.ResultLong(), -1);
      EXPECT_TRUE(model_.RequestsWith(-582).empty());
    }
    EXPECT_EQ(model_.sessionsOpened, model_.sessionsClosed);
  }
}

// Routine 42 copies the BLOB it was given into a new handle of the BLOB's size: a handle the host
// makes shorter than asked is not written past, and the BLOB keeps its bytes. A longer one is
// room enough.
TEST_F(PrintSettingsTest, ANewHandleOfAnotherSizeThanAskedIsWrittenOnlyWithinIt) {
  Bytes stored{0x4B, 0x54, 0x53, 0x50, 0x00, 0x00, 0x01, 0x00};
  stored.insert(stored.end(), model_.printSettings.begin(), model_.printSettings.end());
  const Bytes given{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  const struct {
    int32_t delta;  // bytes more than asked for the routine's first new handle
    int32_t status;
    Bytes blob;
  } cases[] = {{-12, -1, given}, {-1, -1, given}, {8, 1, stored}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.delta);
    auto made = std::make_shared<int>(0);
    host_.handlers().Override(-434, [made, c](hostsim::CallContext& call) {
      if (call.block.param1 == eHM_New && ++*made == 1) call.block.param2 += c.delta;
      (*call.host.handlers().Model(-434, call.block.param1, hostsim::Interface::Legacy))(call);
    }, hostsim::Interface::Legacy);
    EXPECT_EQ(ToBlob(given), std::make_pair(c.status, c.blob));
    host_.handlers().RemoveOverride(-434, hostsim::Interface::Legacy);
    EXPECT_EQ(model_.sessionsOpened, model_.sessionsClosed);
  }
}

}  // namespace
