// The calendar area object in-process: its displayed range at creation, its properties, its
// styles, its reaction to calendar messages, its callback method, key events, resizing, and the
// module pointers its deletion clears.
#include <functional>

#include "AreaInProcess.h"
#include "MethodModel.h"
#include "area/dragdrop/VNDragState.h"
#include "area/monthview/UIEvent.h"
#include "area/monthview/VNView.h"
#include "core/RWStyle.h"
#include "core/VNStyleList.h"

namespace {

// The four-character code of a table entry.
int32_t Code(const char* s) {
  // Packs the first character into the highest byte, so "datS" becomes 0x64617453. The cast to
  // unsigned char keeps a byte above 127 from being sign-extended over the bytes already packed.
  // Exactly four characters are read, so s must hold at least four.
  uint32_t code = 0;
  for (int i = 0; i < 4; ++i) code = code << 8 | static_cast<unsigned char>(s[i]);
  return static_cast<int32_t>(code);
}

class AreaObject : public AreaInProcessOnWindow {
 protected:
  // Drawing is what gives a new area its view and clears the view's rebuild mark; tests that use
  // View() call this first.
  void MakeActive(InProcessArea& area) { Draw(area); }
};

// Reads through a copy because the checks hand in a const value. Empty text returns early, without
// using Data().
std::u16string TextOf(const RWValue& value) {
  RWValue copy;
  copy.Assign(value);
  XF::UString text;
  copy.GetUString(text);
  return text.IsEmpty() ? std::u16string() : std::u16string(text.Data());
}

// Day fills the low 5 bits, month the next 4, and the year starts at bit 9: 1 April 2021 is 1 +
// 128 + 1034752 = 1034881. Nothing checks the date against a calendar, so 31 April packs as well
// as a real day.
int32_t PackedDate(int day, int month, int year) { return day + 32 * month + 512 * year; }

TEST_F(AreaObject, ANewAreaShowsTheCurrentMonthUpToItsLastDay) {
  VNArea& area = Create(host1);
  RWValue value;
  ASSERT_TRUE(area.GetProperty(PSCode("datS"), value, 0));
  // The expected month is a literal, so this holds only while the module takes the current date to
  // be in April 2021.
  EXPECT_EQ(value.Long(), PackedDate(1, 4, 2021));
  ASSERT_TRUE(area.GetProperty(PSCode("datE"), value, 0));
  EXPECT_EQ(value.Long(), PackedDate(31, 4, 2021));  // the exclusive end, as routine 27 stores April
  EXPECT_EQ(area.Id(), 1);
  ASSERT_TRUE(area.GetProperty(PSCode("ddpn"), value, 0));
  EXPECT_EQ(value.Long(), 1);
  EXPECT_TRUE(Clean());
}

TEST_F(AreaObject, PropertyTable) {
  VNArea& area = Create(host1);
  // Two codes rather than one, so that reading "ddsE" below also shows the separator between them.
  area.EventSourceCodes().Append(new XF::UString());
  area.EventSourceCodes().At(0)->SetCString("events");
  area.EventSourceCodes().Append(new XF::UString());
  area.EventSourceCodes().At(1)->SetCString("banners");
  // Different coordinates, so that "evtH" (3) and "evtV" (7) cannot be swapped unnoticed.
  gMousePoint = UIPoint{3, 7};

  struct SetCase {
    const char* code;
    std::function<void(RWValue&)> value;
    bool answer;
  };
  // Order matters: "tips" is set twice and the read below must find the second text. An answer of
  // true does not mean the value is kept: "scrl" takes -3 and still reads back 0.
  const SetCase sets[] = {
      {"scrl", [](RWValue& v) { v.SetReal(-3); }, true},
      {"scrt", [](RWValue& v) { v.SetText("soon", false); }, true},
      {"tips", [](RWValue& v) { v.SetText("first tip", false); }, true},
      {"tips", [](RWValue& v) { v.SetText("second tip", false); }, true},
      {"Axml", [](RWValue& v) { v.SetText("<VN/>", false); }, false},
      {"visi", [](RWValue& v) { v.SetText("0", false); }, true},
  };
  for (const SetCase& c : sets) {
    RWValue value;
    c.value(value);
    EXPECT_EQ(area.SetProperty(Code(c.code), value), c.answer) << c.code;
  }

  struct GetCase {
    const char* code;
    int flags;
    std::function<void(const RWValue&)> check;
  };
  // These reads depend on the writes above: "visi" was set as the text "0" and comes back as the
  // number 0. "name" is read with both flags, and flag 1 gives an empty text.
  const GetCase gets[] = {
      {"ddsE", 0, [](const RWValue& v) { EXPECT_EQ(TextOf(v), u"events|banners"); }},
      {"dddE", 0, [](const RWValue& v) { EXPECT_EQ(TextOf(v), u""); }},
      {"scrl", 0, [](const RWValue& v) { EXPECT_EQ(v.Real(), 0); }},
      {"scrt", 0, [](const RWValue& v) { EXPECT_EQ(v.Real(), 0); }},
      {"tips", 0, [](const RWValue& v) { EXPECT_EQ(TextOf(v), u"second tip"); }},
      {"evtH", 0, [](const RWValue& v) { EXPECT_EQ(v.Real(), 3); }},
      {"evtV", 0, [](const RWValue& v) { EXPECT_EQ(v.Real(), 7); }},
      {"name", 0, [](const RWValue& v) { EXPECT_EQ(TextOf(v), u"vCalendar"); }},
      {"name", 1, [](const RWValue& v) { EXPECT_EQ(TextOf(v), u""); }},
      {"isEA", 0, [](const RWValue& v) { EXPECT_EQ(v.Long(), 1); }},
      {"visi", 0, [](const RWValue& v) { EXPECT_EQ(v.Long(), 0); }},
      {"DIEN", 0, [](const RWValue& v) { EXPECT_EQ(v.Long(), 0); }},
      {"baid", 0, [&area](const RWValue& v) { EXPECT_EQ(v.Long(), area.Calendar().GetRef()); }},
      {"kind", 0, [](const RWValue& v) { EXPECT_STREQ(v.Text(), "VN"); }},
  };
  for (const GetCase& c : gets) {
    RWValue value;
    // A refused code ends the test here, so no check runs on a value that was not filled in.
    ASSERT_TRUE(area.GetProperty(Code(c.code), value, c.flags)) << c.code;
    SCOPED_TRACE(c.code);
    c.check(value);
  }
  RWValue none;
  EXPECT_FALSE(area.GetProperty(PSCode("zzzz"), none, 0));
  EXPECT_TRUE(Clean());
}

TEST_F(AreaObject, ARangeChangeMakesTheNextDrawRebuildTheView) {
  VNArea& area = Create(host1);
  MakeActive(host1);
  ASSERT_NE(area.View(), nullptr);
  EXPECT_FALSE(area.View()->NeedsRebuild());
  RWValue value;
  // Setting the start only marks the view and the area; the view's own range is read after the
  // second draw, when the month has become 5.
  value.SetDate(1, 5, 2021);
  EXPECT_TRUE(area.SetProperty(PSCode("datS"), value));
  EXPECT_TRUE(area.View()->NeedsRebuild());
  EXPECT_TRUE(area.IsDirty());
  MakeActive(host1);
  EXPECT_FALSE(area.View()->NeedsRebuild());
  EXPECT_EQ(area.View()->RangeStart().GetMonth(), 5);
  value.SetText("no date", false);
  EXPECT_FALSE(area.SetProperty(PSCode("datE"), value));
}

TEST_F(AreaObject, CalendarMessagesMarkTheArea) {
  VNArea& area = Create(host1);
  MakeActive(host1);
  EXPECT_FALSE(area.IsDirty());
  area.Calendar().SetName("Holidays");  // broadcasts 'edit'
  EXPECT_TRUE(area.IsDirty());
  EXPECT_TRUE(area.View()->NeedsRebuild());
  // Resets the mark left by 'edit', so the next check sees the effect of 'died' alone. The view's
  // rebuild mark is not reset, which is why it is not checked again.
  area.SetDirty(false);
  area.ListenTo(iCal::FourCharCode("died"), nullptr);
  EXPECT_FALSE(area.IsDirty());
}

TEST_F(AreaObject, StylesComeFromTheDefaultsAndAreNeverMissing) {
  VNArea& area = Create(host1);
  // The second argument is the fallback id: 99 is unknown, so 3 is used, and with -1 the first
  // default style is the last resort.
  EXPECT_EQ(area.GetStyle(5, -1)->Id(), 5);
  EXPECT_EQ(area.GetStyle(99, 3)->Id(), 3);
  EXPECT_EQ(area.GetStyle(99, -1)->Id(), gVNDefaultStyles->At(0)->Id());

  // An area whose default list is empty still gets a style.
  InProcessArea second{{0, 0, 50, 50}, window, dc};
  VNArea& bare = Create(second);
  // The old list is disposed of before the global is pointed at an empty one. The area was created
  // beforehand, while the defaults still existed.
  DisposeDefaultStyles();
  gVNDefaultStyles = new VNStyleList();
  RWStyle* style = bare.GetStyle(4, 2);
  ASSERT_NE(style, nullptr);
  // A second call must return the same pointer, so the stand-by style is not made anew per call.
  EXPECT_EQ(bare.GetStyle(4, 2), style);
}

TEST_F(AreaObject, TheCallbackRunsWithTheAreaIdAndACode) {
  std::vector<std::pair<int32_t, int32_t>> calls;
  host.FindModel<hostsim::MethodModel>()->AddMethod(u"mCalendar", 700, [&calls](hostsim::MethodCall& call) {
    // The method receives the area id first and the code second.
    calls.emplace_back(call.LongintAt(0), call.LongintAt(1));
    call.ReturnLongint(0);
  });
  VNArea& area = Create(host1);
  RWValue name;
  name.SetUTF16(u"mCalendar", false);
  EXPECT_TRUE(area.SetProperty(PSCode("apcb"), name));
  RWValue read;
  area.GetProperty(PSCode("apcb"), read, 0);
  EXPECT_EQ(TextOf(read), u"mCalendar");

  // Ids keep rising across shut-downs, so the area's own id is the one to expect.
  const int32_t id = area.Id();
  host1.Send(17);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], std::make_pair(id, int32_t{2}));
  EXPECT_EQ(host1.reference(), 0);
  EXPECT_EQ(VNArea::FindArea(id), nullptr);

  // An empty name removes the callback.
  InProcessArea second{{0, 0, 50, 50}, window, dc};
  VNArea& other = Create(second);
  // The callback is set first, so that the empty name has something to remove. The count stays at
  // 1, the call from the first area's deletion.
  other.SetProperty(PSCode("apcb"), name);
  RWValue empty;
  empty.SetUTF16(u"", false);
  EXPECT_TRUE(other.SetProperty(PSCode("apcb"), empty));
  second.Send(17);
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_TRUE(Clean());
}

TEST_F(AreaObject, KeyEventsWithoutAKeyOnlyCount) {
  VNArea& area = Create(host1);
  MakeActive(host1);
  const struct {
    char16_t key;  // 0: the host reports no key
    const char16_t* text;
    int32_t pending;
  } steps[] = {{u'a', u"a", 0}, {0, u"a", 1}, {0, u"a", 2}, {u'b', u"ab", 0}, {u'c', u"c", 0}};
  for (const auto& step : steps) {
    if (step.key != 0) areas.SetPendingKey({static_cast<int16_t>(step.key), 0x41, {0, 0, 0}});
    // The -7 is put into the record beforehand, so finding it afterwards means the event was not
    // answered.
    const PA_AreaEventBlock record = host1.Send(3, -7);
    EXPECT_EQ(Val(record.value), step.key != 0 ? 112 : -7);
    EXPECT_EQ(std::u16string(area.KeyText().Data()), step.text);
    EXPECT_EQ(area.PendingKeys(), step.pending);
  }
}

TEST_F(AreaObject, AResizeLaysTheViewOutAgain) {
  VNArea& area = Create(host1);
  MakeActive(host1);
  EXPECT_EQ(Val(host1.Send(25, -7).value), 112);
  // The order is top, left, bottom, right, so the area becomes 120 high and 240 wide. Event 25
  // answers 112 for an unchanged rectangle and leaves the value alone when it has changed.
  host1.SetRect({0, 0, 120, 240});
  EXPECT_EQ(Val(host1.Send(25, -7).value), -7);
  EXPECT_EQ(area.AreaRect().right, 240);
  EXPECT_EQ(area.View()->ViewRect().bottom, 120);
}

TEST_F(AreaObject, DeletionClearsTheModulePointersToTheArea) {
  VNArea& area = Create(host1);
  InProcessArea second{{0, 0, 50, 50}, window, dc};
  VNArea& other = Create(second);
  // Each row pairs a way to aim one module global with a test that it is null. The drag codes
  // point to the area's own code list, not to the area, so they need clearing too.
  const struct {
    const char* name;
    std::function<void(VNArea&)> point;
    std::function<bool()> cleared;
  } pointers[] = {
      {"mouse-down target", [](VNArea& a) { gMouseDownTarget = &a; }, [] { return gMouseDownTarget == nullptr; }},
      {"drag source", [](VNArea& a) { gDragSourceArea = &a; }, [] { return gDragSourceArea == nullptr; }},
      {"drag codes", [](VNArea& a) { gDragSourceCodes = &a.EventSourceCodes(); },
       [] { return gDragSourceCodes == nullptr; }},
      {"drop target", [](VNArea& a) { gDropTargetArea = &a; }, [] { return gDropTargetArea == nullptr; }},
  };
  for (const auto& p : pointers) p.point(other);
  // The last assignment wins, so the globals refer to the first area when it is deleted.
  for (const auto& p : pointers) p.point(area);
  host1.Send(17);
  for (const auto& p : pointers) EXPECT_TRUE(p.cleared()) << p.name;
  for (const auto& p : pointers) p.point(other);
  for (const auto& p : pointers) EXPECT_FALSE(p.cleared()) << p.name;  // another area's are kept
  // These globals outlive the test, so they are reset before its areas go out of scope.
  gMouseDownTarget = nullptr;
  gDragSourceArea = nullptr;
  gDragSourceCodes = nullptr;
  gDropTargetArea = nullptr;
}

}  // namespace
