// The calendar plug-in's copy of the layer against the simulator: the lozenge prefix names the
// same interprocess variables as "<>".
#include "LayerOnHost.h"

namespace {

using CalendarOnHost = LayerOnHost;

TEST_F(CalendarOnHost, LozengeAndAngleBracketsNameTheSameInterprocessVariable) {
  PA_VarBlock value{};
  PA_SetLongintVariable(&value, 7);
  PA_SetVariable(u"\u25CAvShared", value, 0);
  EXPECT_EQ(PA_GetLongintVariable(PA_GetVariable(u"<>vShared")), 7);
  EXPECT_EQ(Val(PA_GetVariable(u"vShared").kind), 5);  // not a process variable
  PA_SetLongintVariable(&value, 8);
  PA_SetVariable(u"<>vShared", value, 0);
  EXPECT_EQ(PA_GetLongintVariable(PA_GetVariable(u"\u25CAvShared")), 8);
  EXPECT_EQ(host.journal().Count(-126), 2u);
  EXPECT_TRUE(Clean());
}

}  // namespace
