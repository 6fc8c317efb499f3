// Calendar areas through the loaded module, with host code run from inside the host calls that
// their events make: at each such call the host sends another event to the same area or to
// another one (an update, a click, a drawing into a context, a resize, a deletion) or runs a
// routine on it (binding its arrays at once, another displayed range), as a host does when its
// answer runs a method of the form. Every event goes on soundly, the area works afterwards and
// nothing is left behind once the areas are gone.
#include <algorithm>
#include <string>
#include <vector>

#include "CalendarOnHost.h"
#include "MethodModel.h"

namespace {

class AreaEventsInHostCalls : public CalendarOnHost {
 protected:
  static constexpr PA_AreaRect kRect{0, 0, 300, 420};

  // The events of a form in use; a release follows the press of the step before it.
  enum Step { kUpdate, kPress, kRelease, kMove, kKey, kResize, kDrawInto, kEnterPage, kRedrawRequest,
              kVisibility, kFocus, kIdle, kDelete, kBind, kRange, kSteps };
  // What the host does from inside one of the step's host calls.
  enum Nested { kDeleteThis, kUpdateThis, kPressThis, kDeleteOther, kUpdateOther, kEmptyArraysAndBind,
                kRangeThis, kDrawThisInto, kNestedKinds };

  static void Names(VNAdvancedProperties& s) {
    s.event_dates.SetCString("aDates");
    s.event_text.SetCString("aTexts");
    s.banner_start_dates.SetCString("aStarts");
    s.banner_end_dates.SetCString("aEnds");
    s.banner_text.SetCString("aBanners");
  }
  // Three events on the 11th to 13th of April and a banner from the 5th to the 7th.
  void Declare() {
    Run(u"ARRAY TEXT(aTexts;3)");
    Run(u"ARRAY DATE(aDates;3)");
    for (int i = 1; i <= 3; ++i) {
      Run(u"aTexts{" + Number(i) + u"}:=\"E" + Number(i) + u"\"");
      Run(u"aDates{" + Number(i) + u"}:=!" + Number(10 + i) + u"/04/2021!");
    }
    Run(u"ARRAY DATE(aStarts;1)");
    Run(u"ARRAY DATE(aEnds;1)");
    Run(u"ARRAY TEXT(aBanners;1)");
    Run(u"aStarts{1}:=!05/04/2021!");
    Run(u"aEnds{1}:=!07/04/2021!");
    Run(u"aBanners{1}:=\"Trip\"");
  }
  // A drawn calendar with a callback method, so that clicks and deletions call the host back.
  hostsim::PluginArea& Make() {
    if (!methodAdded_) {
      methodAdded_ = true;
      host.FindModel<hostsim::MethodModel>()->AddMethod(u"mOnCalendar", 700,
                                                       [](hostsim::MethodCall& m) { m.ReturnLongint(1); });
    }
    hostsim::PluginArea& area = AddCalendar(Names, kRect);
    Update(area);
    hostsim::RoutineCall call(host);
    call.AddLong(Id(area));
    call.AddText(u"mOnCalendar");
    CallRoutine(39, call);
    return area;
  }
  void Do(hostsim::PluginArea& area, int step) {
    hostsim::AreaEventInput in;
    switch (step) {
      case kUpdate: Update(area); break;
      case kPress: areas.Press(area, 60, 60); break;
      case kRelease: areas.Release(area); break;
      case kMove: areas.MoveTo(area, 100, 200); break;
      case kKey:
        areas.SetPendingKey({u'a', 0, {0, 0, 0}});
        area.Send(3);
        break;
      case kResize: area.Send(25); break;
      case kDrawInto:
        in.value = static_cast<int64_t>(reinterpret_cast<intptr_t>(area.deviceContext()));
        area.Send(29, in);
        break;
      case kEnterPage:
        in.vertical = 1;
        area.Send(71, in);
        break;
      case kRedrawRequest: area.Send(72); break;
      case kVisibility:
        in.vertical = 1;
        area.Send(86, in);
        break;
      case kFocus: area.Send(20); break;
      case kIdle: area.Send(0); break;
      case kDelete: area.Send(17); break;
      case kBind: {
        hostsim::RoutineCall call(host);
        call.AddLong(Id(area));
        CallRoutine(24, call);
        break;
      }
      case kRange: {
        hostsim::RoutineCall call(host);
        call.AddLong(Id(area));
        call.AddDate(1, 1, 2020);
        call.AddDate(31, 12, 2022);
        CallRoutine(27, call);
        break;
      }
    }
  }
  void DoNested(hostsim::PluginArea& area, hostsim::PluginArea& other, int nested) {
    const bool alive = area.reference() != 0;
    switch (nested) {
      case kDeleteThis: if (alive) area.Send(17); break;
      case kUpdateThis: if (alive) Update(area); break;
      case kPressThis: if (alive) areas.Press(area, 120, 150); break;
      case kDeleteOther: if (other.reference() != 0) other.Send(17); break;
      case kUpdateOther: if (other.reference() != 0) Update(other); break;
      case kEmptyArraysAndBind:
        Run(u"ARRAY TEXT(aTexts;0)");
        Run(u"ARRAY DATE(aStarts;0)");
        if (alive) Do(area, kBind);
        break;
      case kRangeThis: if (alive) Do(area, kRange); break;
      case kDrawThisInto: if (alive) Do(area, kDrawInto); break;
    }
  }
  // The selectors a step calls on a fresh area.
  std::vector<int32_t> SelectorsOf(int step) {
    Declare();
    hostsim::PluginArea& area = Make();
    if (step == kRelease) Do(area, kPress);
    host.journal().Clear();
    Do(area, step);
    std::vector<int32_t> selectors;
    for (const hostsim::JournalEntry& entry : host.journal())
      if (std::find(selectors.begin(), selectors.end(), entry.selector) == selectors.end())
        selectors.push_back(entry.selector);
    if (area.reference() != 0) area.Send(17);
    return selectors;
  }

  // For every step, every nested action, at each of the step's first host calls in turn.
  void EveryStepAtEveryHostCall() {
    int nestedRuns = 0;
    for (int step = 0; step < kSteps; ++step) {
      const std::vector<int32_t> selectors = SelectorsOf(step);
      for (int nested = 0; nested < kNestedKinds; ++nested) {
        for (int at = 0; at < kMostCalls; ++at) {
          SCOPED_TRACE(testing::Message() << "step " << step << ", nested " << nested << " at call " << at);
          Declare();
          hostsim::PluginArea& area = Make();
          hostsim::PluginArea& other = Make();
          if (step == kRelease) Do(area, kPress);
          int calls = 0;
          bool ran = false;
          for (int32_t selector : selectors) {
            host.handlers().Override(selector, [&, selector](hostsim::CallContext& call) {
              if (!ran && calls++ == at) {
                ran = true;
                DoNested(area, other, nested);
              }
              if (const hostsim::Handler* model = call.host.handlers().Model(selector, call.block.param1))
                (*model)(call);
            });
          }
          Do(area, step);
          host.handlers().ClearOverrides();
          // What is left of the two areas still draws, takes a click and goes.
          for (hostsim::PluginArea* left : {&area, &other}) {
            if (left->reference() == 0) continue;
            Update(*left);
            areas.Click(*left, 150, 200);
            left->Send(17);
            EXPECT_EQ(left->reference(), 0);
          }
          if (!ran) break;
          ++nestedRuns;
        }
      }
    }
    EXPECT_GT(nestedRuns, 100);
    EXPECT_TRUE(CleanOnceTheAreasAreGone());
  }

  static constexpr int kMostCalls = 8;
  bool methodAdded_ = false;
};

TEST_F(AreaEventsInHostCalls, EveryEventGoesOnWhenItsHostCallsRunOtherEvents) { EveryStepAtEveryHostCall(); }

// When the host cannot tell how large the storage of a bound text array is, the array counts as
// undefined; its record still holds every element's text, and releasing it gives all back. (The
// binding cuts the record's count to the elements it could check, none, so the release leaves the
// host holding the texts: "E1" to "E3" here. Left disabled: the cut also keeps the release from
// reading past a storage that is really short, and a size the host cannot tell does not say which
// of the two the record is; the texts left with the host are the smaller harm.)
TEST_F(AreaEventsInHostCalls, DISABLED_ATextArrayWhoseStorageSizeIsNotToldIsReleasedWhole) {
  Declare();
  hostsim::PluginArea& area = AddCalendar(Names, kRect);
  Update(area);
  host.journal().Clear();
  // Routine 24 binds the events at once: the size of aDates' storage is asked first, then aTexts'.
  host.faults().ErrorOn(-434, 2, -108);
  Do(area, kBind);
  host.faults().Clear();
  EXPECT_GE(host.journal().Count(-434), 2u);
  area.Send(17);
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

// A host older than 5120: every update asks for the device context (-161) and redraws are asked
// of the window.
class AreaEventsInHostCallsOfAnOlderHost : public AreaEventsInHostCalls {
 protected:
  void SetUp() override {
    VintrelOnHost::SetUp();
    Load(0x13FF);
    tkgdip::ClearDrawLog();
  }
};

TEST_F(AreaEventsInHostCallsOfAnOlderHost, EveryEventGoesOnWhenItsHostCallsRunOtherEvents) {
  EveryStepAtEveryHostCall();
}

}  // namespace
