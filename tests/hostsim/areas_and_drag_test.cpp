// Plug-in areas driven through the probe module: creation with the properties record, the
// design-time settings cycle, guard bytes, and a whole drag run by the host while the module's
// click is still on the stack.
#include <gtest/gtest.h>

#include <cstring>

#include "AreaModel.h"
#include "Host.h"
#include "ProbePaths.h"
#include "ProbeRoutines.h"

namespace {

// Copies a packed record's field out before gtest binds a reference to it.
template <typename T>
T Val(T value) {
  return value;
}

int64_t HandleValue(const void* handle) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(handle)); }

struct AreaFixture : ::testing::Test {
  hostsim::Host host;
  hostsim::AreaModel& areas = host.AddModel<hostsim::AreaModel>();
  hostsim::Module& probe = host.Load(ProbePath("TKProbe"));
  hostsim::PluginArea& left =
      areas.AddArea(probe, kProbeArea, u"Left", u"oLeft", PA_AreaRect{0, 0, 100, 100});
  hostsim::PluginArea& right =
      areas.AddArea(probe, kProbeArea, u"Right", u"oRight", PA_AreaRect{0, 200, 100, 300});
};

TEST_F(AreaFixture, CreationGetsThePropertiesRecordAndKeepsTheReference) {
  const hostsim::AreaEventOutcome outcome = left.Send(16);
  EXPECT_TRUE(outcome.guardsIntact);
  EXPECT_EQ(Val(outcome.record.reply), 1536);
  EXPECT_EQ(left.reference(), 1);
  ASSERT_NE(left.window(), nullptr);
  EXPECT_EQ(Val(outcome.properties.window), HandleValue(left.window()));
  EXPECT_EQ(Val(outcome.properties.deviceContext), HandleValue(left.deviceContext()));
  right.Send(16);
  EXPECT_EQ(right.reference(), 2);
  EXPECT_EQ(areas.FindByReference(2), &right);
}

TEST_F(AreaFixture, DesignTimeSettingsAreKeptAndHandedBack) {
  left.Send(16);
  ASSERT_TRUE(left.EditAdvancedProperties());
  const std::string kept(left.advancedData().begin(), left.advancedData().end());
  EXPECT_EQ(kept, "probe-settings");
  EXPECT_EQ(host.journal().Unhandled().size(), 0u);
  const hostsim::AreaEventOutcome again = left.Send(16);
  EXPECT_EQ(Val(again.properties.advancedSize), 14);
}

TEST_F(AreaFixture, AWriteOutsideTheEventRecordIsCaught) {
  left.Send(16);
  EXPECT_TRUE(host.Report().Clean());
  const hostsim::AreaEventOutcome outcome = left.Send(kProbeOverrunEvent);
  EXPECT_FALSE(outcome.guardsIntact);
  EXPECT_FALSE(host.Report().Clean());
}

TEST_F(AreaFixture, NestedDragFromOneAreaToTheOther) {
  left.Send(16);
  right.Send(16);
  hostsim::DragPlan plan;
  plan.path = {{50, 50}, {50, 250}, {60, 260}};
  areas.PlanDrag(plan);
  host.journal().Clear();

  hostsim::AreaEventInput click;
  click.vertical = 50;
  click.horizontal = 40;
  left.Send(1, click);

  ASSERT_EQ(areas.drags().size(), 1u);
  const hostsim::DragRun& run = areas.drags()[0];
  EXPECT_EQ(run.source, u"Left");
  EXPECT_EQ(run.target, u"Right");
  EXPECT_TRUE(run.dropped);
  EXPECT_EQ(run.value, 0x5101);

  // Events in order, each sent while the click was still on the stack.
  struct Expected {
    std::u16string area;
    int16_t event;
  } expected[] = {{u"Left", 85},  {u"Left", 80},  {u"Left", 81}, {u"Right", 80},
                  {u"Right", 81}, {u"Right", 81}, {u"Right", 82}};
  ASSERT_EQ(run.events.size(), std::size(expected));
  for (size_t i = 0; i < run.events.size(); ++i) {
    EXPECT_EQ(run.events[i].area, expected[i].area) << i;
    EXPECT_EQ(run.events[i].event, expected[i].event) << i;
    EXPECT_EQ(run.events[i].depth, 2) << i;
  }
  EXPECT_EQ(Val(run.events[1].record.reply), 20299);  // the probe takes drops of its kind
  EXPECT_EQ(Val(run.events[2].record.reply), 1);      // drag over customised

  // The drag record of the drop.
  EXPECT_EQ(Val(run.record.value), 0x5101);
  EXPECT_EQ(Val(run.record.context), run.context);
  EXPECT_EQ(Val(run.record.vertical), 60);
  EXPECT_EQ(Val(run.record.horizontal), 260);
  EXPECT_EQ(Val(run.record.sourceProcess), 1);

  // The pasteboard holds what the source put there when the drag began.
  const std::u16string text = u"area 1";
  const auto found = run.pasteboard.data.find(kProbeDragKind);
  ASSERT_NE(found, run.pasteboard.data.end());
  ASSERT_EQ(found->second.size(), text.size() * 2);
  EXPECT_EQ(std::memcmp(found->second.data(), text.data(), found->second.size()), 0);

  // The journal: the drag call itself at depth 1, the pasteboard calls of the nested events at 2.
  const auto drag = host.journal().WithSelector(-180);
  ASSERT_EQ(drag.size(), 1u);
  EXPECT_EQ(drag[0].depth, 1);
  EXPECT_EQ(drag[0].sent.param(3), 50);
  EXPECT_EQ(drag[0].sent.param(4), 40);
  for (int32_t selector : {-624, -621, -622, -623, -631})
    for (const auto& entry : host.journal().WithSelector(selector))
      EXPECT_EQ(entry.depth, 2) << selector;
  const auto set = host.journal().WithSelector(-624);
  ASSERT_EQ(set.size(), 1u);
  EXPECT_EQ(set[0].answered.error(), 0);

  // What the drop brought, as the module kept it.
  hostsim::RoutineCall dropText(host);
  dropText.ExpectResult(hostsim::ResultType::Text);
  probe.Call(kProbeLastDropText, dropText);
  EXPECT_EQ(dropText.ResultText(), text);
  hostsim::RoutineCall dropValue(host);
  dropValue.ExpectResult(hostsim::ResultType::Long);
  probe.Call(kProbeLastDropValue, dropValue);
  EXPECT_EQ(dropValue.Slot(), 0x5101);

  EXPECT_TRUE(host.Report().Clean()) << host.Report().Text();
}

TEST_F(AreaFixture, ADragOutsideEveryAreaDropsNothing) {
  left.Send(16);
  hostsim::DragPlan plan;
  plan.path = {{50, 150}};
  areas.PlanDrag(plan);
  left.Send(1);
  ASSERT_EQ(areas.drags().size(), 1u);
  EXPECT_FALSE(areas.drags()[0].dropped);
  EXPECT_TRUE(areas.drags()[0].target.empty());
  ASSERT_EQ(areas.drags()[0].events.size(), 1u);  // the source's begin-drag alone
}

}  // namespace
