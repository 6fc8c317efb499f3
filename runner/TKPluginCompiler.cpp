// Compiles the code-line table into a flow graph: each line gets a true and a false successor,
// and every For loop is rewritten into an assignment, a While and an increment. The host runs
// one statement or condition at a time; the executor follows these successors between them.
//
// Inside a structure the body is walked with ParseCommand, so nested structures are compiled
// where they stand and skipped whole. A structure whose closing line is missing runs to the end
// of the table; successors set on the missing line are dropped by the table's setters.
#include <vector>

#include "TKPlugin.h"
#include "Utilities.h"

namespace {

void SetNext(TQMethodArray table, TQLong line, TQLong onTrue, TQLong onFalse) {
  METH_SetTrueLine(table, line, onTrue);
  METH_SetFalseLine(table, line, onFalse);
}

TQLong TypeOf(TQMethodArray table, TQLong line) { return METH_GetLineType(table, line); }

// A line's new code, built in a text handle.
class Code {
 public:
  Code() : handle_(CharsToUnicharHandle("")) {}
  Code(const Code&) = delete;
  Code& operator=(const Code&) = delete;
  ~Code() { FreeUnicharHandle(&handle_); }
  Code& operator<<(PA_Unistring* text) {
    AppendUnistringToUnicharHandle(&handle_, text);
    return *this;
  }
  Code& operator<<(const char* text) {
    AppendCharsToUnicharHandle(&handle_, text);
    return *this;
  }
  // Makes it the line's code (the old code is disposed of) with the given type.
  void StoreIn(TQMethodArray table, TQLong line, TQLong type) {
    METH_SetLineType(table, line, type);
    METH_SetLineCode(table, line, handle_ != nullptr ? UnicharHandleText(handle_) : u"");
  }

 private:
  HostHandle handle_;
};

}  // namespace

void ParseCodeLines(TQMethodArray table) {
  if (table == nullptr) return;
  for (TQLong i = 0; i < METH_GetSizeOfArray(table);) i = ParseCommand(table, i);
}

TQLong ParseCommand(TQMethodArray table, TQLong index) {
  if (table == nullptr) return index;
  switch (TypeOf(table, index)) {
    case eTQ_CaseOf: return Parse_Case(table, index);
    case eTQ_If: return Parse_If(table, index);
    case eTQ_Repeat: return Parse_Repeat(table, index);
    case eTQ_While: return Parse_While(table, index);
    case eTQ_For: return Parse_For(table, index);
    default:  // closing and Else lines met outside their structure are ordinary lines
      SetNext(table, index, index + 1, index + 1);
      return index + 1;
  }
}

TQLong Parse_If(TQMethodArray table, TQLong a) {
  if (table == nullptr) return a + 1;
  const TQLong count = METH_GetSizeOfArray(table);
  TQLong c = a + 1;
  TQLong elseLine = 0;
  while (c < count && TypeOf(table, c) != eTQ_EndIf) {
    const TQLong d = ParseCommand(table, c);
    if (d == c + 1 && TypeOf(table, c) == eTQ_Else) elseLine = c;
    c = d;
  }
  const TQLong after = c + 1;
  if (elseLine > 0) SetNext(table, elseLine - 1, after, after);  // the true part jumps over Else
  SetNext(table, a, a + 1, elseLine > 0 ? elseLine + 1 : after);
  SetNext(table, c, after, after);
  return after;
}

TQLong Parse_Case(TQMethodArray table, TQLong a) {
  if (table == nullptr) return a + 1;
  const TQLong count = METH_GetSizeOfArray(table);
  TQLong pending = a;  // the line whose false successor is the next branch
  TQLong elseLine = 0;
  std::vector<TQLong> branchEnds;  // the empty lines before each branch and the Else
  TQLong c = a + 1;
  while (c < count && TypeOf(table, c) != eTQ_EndCase) {
    const TQLong d = ParseCommand(table, c);
    const bool single = d == c + 1;
    const TQLong type = TypeOf(table, c);
    if (single && (type == eTQ_Else || type == eTQ_CaseBranch)) {
      TQLong target = c;
      if (type == eTQ_Else) {
        elseLine = c;
        target = c + 1;
      }
      branchEnds.push_back(c - 1);
      SetNext(table, pending, pending + 1, target);
      pending = c;
    }
    c = d;
  }
  const TQLong after = c + 1;
  for (TQLong line : branchEnds)
    if (TypeOf(table, line - 1) != eTQ_CaseOf) SetNext(table, line, after, after);
  if (elseLine > 0) SetNext(table, elseLine, c, c);
  SetNext(table, pending, pending + 1, after);  // when the Else is last, it leads into its body
  SetNext(table, c, after, after);
  return after;
}

TQLong Parse_Repeat(TQMethodArray table, TQLong a) {
  if (table == nullptr) return a + 1;
  const TQLong count = METH_GetSizeOfArray(table);
  TQLong b = a + 1;
  while (b < count && TypeOf(table, b) != eTQ_Until) b = ParseCommand(table, b);
  SetNext(table, a, a + 1, a + 1);
  SetNext(table, b, b + 1, a);
  return b + 1;
}

TQLong Parse_While(TQMethodArray table, TQLong a) {
  if (table == nullptr) return a + 1;
  const TQLong count = METH_GetSizeOfArray(table);
  TQLong b = a + 1;
  while (b < count && TypeOf(table, b) != eTQ_EndLoop) b = ParseCommand(table, b);
  SetNext(table, a, a + 1, b + 1);
  SetNext(table, b, a, a);
  return b + 1;
}

TQLong Parse_For(TQMethodArray table, TQLong a) {
  if (table == nullptr) return a + 1;
  // The argument list without its enclosing parentheses (only that pair: an end value that is a
  // call keeps its own).
  PA_Unistring list = CopyUnistring(METH_GetLineCode(table, a));
  if (UnistringBeginsWith(&list, u"("))
    SubstringUnistring(&list, 1, UnistringLength(&list) - 1);
  if (UnistringEndsWith(&list, u")")) SubstringUnistring(&list, 0, UnistringLength(&list) - 1);
  PA_Unistring variable{}, start{}, end{}, step{};
  GetNextField(&list, &variable, u';');
  GetNextField(&list, &start, u';');
  GetNextField(&list, &end, u';');
  GetNextField(&list, &step, u';');
  if (UnistringLength(&step) == 0) SetUnistringUnits(&step, u"1", 1);
  const char* comparison = UnistringBeginsWith(&step, u"-") ? ">=" : "<=";

  (Code() << &variable << ":=" << &start).StoreIn(table, a - 1, eTQ_Statement);
  SetNext(table, a - 1, a, a);
  (Code() << "(" << &variable << comparison << &end << ")").StoreIn(table, a, eTQ_While);
  SetNext(table, a, a + 1, a + 1);
  SetNext(table, a + 1, a + 2, a + 2);
  const TQLong after = ParseCommand(table, a);  // line a is now a While
  if (a < after - 2) {
    (Code() << &variable << ":=" << &variable << "+(" << &step << ")")
        .StoreIn(table, after - 2, eTQ_Statement);
    SetNext(table, after - 2, after - 1, after - 1);
  }
  for (PA_Unistring* field : {&list, &variable, &start, &end, &step}) DisposeUnistringIfAny(field);
  return after;
}
