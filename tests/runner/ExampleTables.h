// The runner's first worked example, For with If and Else, and the table the compiler makes of it.
// The compiler tests check the compiler against it; the simulator's language tests walk the same
// table as the runner walks it, so both sides agree on one table.
#pragma once

#include <string>
#include <vector>

namespace runnerexamples {

struct TableLine {
  int type;
  const char16_t* code;
  int onTrue;
  int onFalse;
};

inline const std::vector<std::u16string> kForWithIfElseMethod = {
    u"C_LONGINT($i;$n)", u"For($i;1;3)", u"If($i=2)", u"$n:=$n+10", u"Else", u"$n:=$n+1", u"End if",
    u"End for"};

inline const std::vector<TableLine> kForWithIfElseTable = {
    {0, u"sxl_TQ_LongLocals{1}:=1", 1, 1},
    {3, u"(sxl_TQ_LongLocals{1}<=3)", 2, 11},
    {12, u"", 3, 3},
    {1, u"(sxl_TQ_LongLocals{1}=2)", 4, 7},
    {0, u"sxl_TQ_LongLocals{2}:=sxl_TQ_LongLocals{2}+10", 5, 5},
    {12, u"", 9, 9},
    {9, u"", 7, 7},
    {0, u"sxl_TQ_LongLocals{2}:=sxl_TQ_LongLocals{2}+1", 8, 8},
    {2, u"", 9, 9},
    {0, u"sxl_TQ_LongLocals{1}:=sxl_TQ_LongLocals{1}+(1)", 10, 10},
    {4, u"", 1, 1},
};

}  // namespace runnerexamples
