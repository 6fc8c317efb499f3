// Routine calls through the simulator: parameters and results cross as the host lays them out,
// and the host's models answer the layer's calls.
#include <gtest/gtest.h>

#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#include "Host.h"
#include "ProbePaths.h"
#include "ProbeRoutines.h"

namespace {

using namespace hostsim;

class RoutineCalls : public ::testing::Test {
 protected:
  Host host;
  Module& probe = host.Load(ProbePath("TKProbe"));
};

TEST_F(RoutineCalls, LongResultIsSignExtendedOverWhateverTheSlotHeld) {
  for (int32_t value : {0, 1, -1, INT32_MIN, INT32_MAX}) {
    RoutineCall call(host);
    call.AddLong(value);
    call.PresetSlot(0x5A5A5A5A5A5A5A5A);
    probe.Call(kProbeEchoLong, call);
    EXPECT_EQ(call.Slot(), static_cast<int64_t>(value));
  }
}

TEST_F(RoutineCalls, TextResultReplacesTheHostsRecord) {
  RoutineCall call(host);
  call.AddText(u"Grüße, 世界");
  call.ExpectResult(ResultType::Text);
  probe.Call(kProbeCopyText, call);
  EXPECT_EQ(call.ResultText(), u"Grüße, 世界");
  ASSERT_EQ(host.journal().size(), 1u);
  EXPECT_EQ(host.journal().last().selector, -613);
  EXPECT_TRUE(host.Report().Clean()) << host.Report().Text();
}

TEST_F(RoutineCalls, BlobsCrossBoundedByTheModulesBuffer) {
  const struct {
    size_t size;
    size_t returned;
  } cases[] = {{0, 0}, {5, 5}, {kProbeBlobBuffer, kProbeBlobBuffer}, {40, kProbeBlobBuffer}};
  for (const auto& c : cases) {
    std::vector<unsigned char> bytes(c.size);
    for (size_t i = 0; i < c.size; ++i) bytes[i] = static_cast<unsigned char>(i * 7);
    RoutineCall call(host);
    call.AddBlob(bytes);
    call.ExpectResult(ResultType::Blob);
    probe.Call(kProbeBlobRoundTrip, call);
    EXPECT_EQ(call.ResultBlobBytes(),
              std::vector<unsigned char>(bytes.begin(), bytes.begin() + c.returned))
        << c.size;
    // The result handle is the host's now: no leak.
    EXPECT_EQ(host.handles().Owner(call.ResultBlob()), kHostOwner);
  }
  EXPECT_TRUE(host.Report().Clean()) << host.Report().Text();
}

TEST_F(RoutineCalls, PictureMadeFromBlobBytesIsHandedToTheHost) {
  const std::vector<unsigned char> gif = {'G', 'I', 'F', '8', '9', 'a', 4, 0, 2, 0, 0};
  RoutineCall call(host);
  call.AddBlob(gif);
  call.ExpectResult(ResultType::Picture);
  probe.Call(kProbePictureFromBlob, call);
  const PictureInfo* picture = host.pictures().Find(call.ResultPicture());
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->format, PictureFormat::GIF);
  EXPECT_EQ(picture->width, 4);
  EXPECT_EQ(picture->owner, kHostOwner);
  // The module locked the blob's handle around its use.
  const auto memory = host.journal().WithSelector(-434);
  ASSERT_EQ(memory.size(), 3u);
  EXPECT_EQ(memory[0].sent.param(1), 4);
  EXPECT_EQ(memory[1].sent.param(1), 5);
  EXPECT_EQ(memory[2].sent.param(1), 6);
  EXPECT_EQ(host.handles().LockCount(call.HandleAt(1)), 0);
  EXPECT_TRUE(host.Report().Clean()) << host.Report().Text();
}

TEST_F(RoutineCalls, TextComparisonThroughTheHost) {
  const struct {
    std::u16string a, b;
    bool equal;
  } cases[] = {{u"abc", u"abc", true}, {u"abc", u"abd", false}, {u"", u"", true},
               {u"ab", u"abc", false}};
  for (const auto& c : cases) {
    RoutineCall call(host);
    call.AddText(c.a);
    call.AddText(c.b);
    probe.Call(kProbeCompareTexts, call);
    EXPECT_EQ(call.Slot() == 0, c.equal) << std::string(c.a.begin(), c.a.end());
  }
}

TEST_F(RoutineCalls, OverrideCanChangeAnAnswerAndStillReachTheModel) {
  int calls = 0;
  host.handlers().Override(-612, [&calls](CallContext& call) {
    ++calls;
    call.block.handle = const_cast<char16_t*>(u"overridden");
    (*call.host.handlers().Model(-612, 0))(call);
  });
  RoutineCall call(host);
  call.AddText(u"original");
  probe.Call(kProbeKeepString, call);
  EXPECT_EQ(calls, 1);
  const PA_Unistring made = host.journal().last().answered.unistring();
  EXPECT_EQ(host.strings().Text(made), u"overridden");
  RoutineCall release(host);
  probe.Call(kProbeReleaseKept, release);
  EXPECT_TRUE(host.Report().Clean()) << host.Report().Text();
}

// Each parameter's storage is exactly its kind's width, so that a module reading 4 bytes of an
// integer or 8 of a longint is caught by the address sanitizer.
TEST_F(RoutineCalls, EachParameterIsExactlyAsWideAsItsKind) {
#if defined(__SANITIZE_ADDRESS__)
  RoutineCall call(host);
  const struct {
    int index;
    size_t width;
  } cases[] = {
      {call.AddShort(1), 2},         {call.AddLong(1), 4},       {call.AddTime(1), 4},
      {call.AddDate(1, 2, 3), 6},    {call.AddReal(1), 8},       {call.AddNullBlob(), 8},
      {call.AddPicture(nullptr), 8}, {call.AddText(u"t"), 20},   {call.AddVariable({}), 260},
  };
  for (const auto& c : cases) {
    const auto* place = static_cast<const char*>(call.ElementAt(c.index));
    EXPECT_EQ(__asan_region_is_poisoned(const_cast<char*>(place), c.width), nullptr) << c.width;
    EXPECT_TRUE(__asan_address_is_poisoned(place + c.width)) << c.width;
  }
#else
  GTEST_SKIP() << "the widths are seen through the address sanitizer (asan preset)";
#endif
}

TEST_F(RoutineCalls, UnknownSelectorsAreListed) {
  host.faults().Clear();
  RoutineCall call(host);
  call.AddText(u"a");
  call.AddText(u"b");
  host.handlers().Override(-611, [](CallContext&) {});
  probe.Call(kProbeCompareTexts, call);
  EXPECT_TRUE(host.journal().Unhandled().empty());  // an override answers (with nothing)
  EXPECT_NE(call.Slot(), 0);                        // and the layer reads "not equal"
}

}  // namespace
