// Compiles the code-line table into a flow graph: each line gets a true and a false successor,
// and every For loop is rewritten into an assignment, a While and an increment. The host runs
// one statement or condition at a time; the executor follows these successors between them.
//
// How it works: a structure's compiler scans its body line by line up to its closing line. A
// plain body line gets next/next at once; a body line that opens a structure is compiled first,
// as a whole, and the scan goes on after its closing line. The structures still open are kept
// on an explicit stack of frames (one per open structure, innermost last), not on the call
// stack: a method text nested a million deep compiles within any thread's stack. Each frame
// records where its scan stands; when the innermost frame reaches its closing line (or the end
// of the table), it sets the successors that need that line, is popped, and its parent goes on
// with the line after it. Every successor is set in the same order as a compiler that recursed
// would set it, so overlapping settings end the same way.
//
// A structure whose closing line is missing runs to the end of the table; successors set on the
// missing line are dropped by the table's setters, and a For without its End for gets no
// increment (its body runs once).
#include <memory>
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

// The fields of a For line, held while its loop body compiles.
struct ForFields {
  PA_Unistring list{}, variable{}, start{}, end{}, step{};
  ForFields() = default;
  ForFields(const ForFields&) = delete;
  ForFields& operator=(const ForFields&) = delete;
  ~ForFields() {
    for (PA_Unistring* field : {&list, &variable, &start, &end, &step})
      DisposeUnistringIfAny(field);
  }
};

// Position of the ";" that ends the first argument of a For's list: one outside quoted texts and
// outside parentheses, so that an argument that is a call of several arguments keeps them; -1
// when there is none.
TQLong ArgumentEnd(PA_Unistring* list) {
  TQQuoteScan scan(list);
  TQLong depth = 0;
  for (TQLong p = 0; p < UnistringLength(list); ++p) {
    if (!scan.Outside(p)) continue;
    if (UnistringUnitIs(list, p, u'(')) {
      ++depth;
    } else if (UnistringUnitIs(list, p, u')')) {
      if (depth > 0) --depth;
    } else if (depth == 0 && UnistringUnitIs(list, p, u';')) {
      return p;
    }
  }
  return -1;
}

// Cuts the first argument of the list into field and leaves the rest in list; without another
// argument, field gets the whole list and the list becomes empty (as GetNextField does).
void CutArgument(PA_Unistring* list, PA_Unistring* field) {
  const TQLong end = ArgumentEnd(list);
  if (end < 0) {
    SetUnistringUnits(field, list->text, UnistringLength(list));
    DisposeUnistringIfAny(list);
    return;
  }
  SetUnistringUnits(field, list->text, end);
  SetUnistringText(list, list->text + end + 1);
}

// Whether the step counts down: its first unit other than a blank is a minus.
bool CountsDown(PA_Unistring* step) {
  TQLong p = 0;
  while (UnistringUnitIs(step, p, u' ')) ++p;
  return UnistringUnitIs(step, p, u'-');
}

// A For line opens two frames: kForIncrement, which writes the loop's increment once the
// While that the For line became (the frame above it) has closed, and that While.
enum class Kind { kIf, kCase, kRepeat, kWhile, kFor, kForIncrement };

// One open structure. The scan stands at line `cursor` of the body; while a nested structure
// compiles, cursor is that structure's first line.
struct Frame {
  Frame(Kind kind, TQLong start, TQLong cursor) : kind(kind), start(start), cursor(cursor) {}
  Kind kind;
  TQLong start;               // the structure's first line (a)
  TQLong cursor;              // c (If, Case), b (Repeat, While)
  TQLong elseLine = 0;        // e (If, Case)
  TQLong pending = 0;         // p (Case): the line whose false successor is the next branch
  size_t branchEndsFrom = 0;  // Case: where its waiting lines start in the shared list
  std::unique_ptr<ForFields> forFields;  // the For loop whose increment waits for its End for
};

class Compiler {
 public:
  explicit Compiler(TQMethodArray table) : table_(table), count_(METH_GetSizeOfArray(table)) {}

  // Compiles line index as ParseCommand does: a structure by its type, any other line alone.
  TQLong Command(TQLong index) {
    Kind kind;
    if (!OpensStructure(TypeOf(table_, index), &kind)) return Plain(index);
    return kind == Kind::kFor ? For(index) : Structure(kind, index);
  }

  // Compiles line index as a structure of the given kind, with everything nested in it.
  TQLong Structure(Kind kind, TQLong index) {
    const size_t outer = frames_.size();
    Open(kind, index);
    return Drain(outer);
  }

  TQLong For(TQLong index) {
    const size_t outer = frames_.size();
    OpenFor(index);
    return Drain(outer);
  }

 private:
  // Closing and Else lines met outside their structure are ordinary lines too.
  TQLong Plain(TQLong index) {
    SetNext(table_, index, index + 1, index + 1);
    return index + 1;
  }

  // The kind of structure a line of this type opens; false for any other line.
  static bool OpensStructure(TQLong type, Kind* kind) {
    switch (type) {
      case eTQ_CaseOf: *kind = Kind::kCase; return true;
      case eTQ_If: *kind = Kind::kIf; return true;
      case eTQ_Repeat: *kind = Kind::kRepeat; return true;
      case eTQ_While: *kind = Kind::kWhile; return true;
      case eTQ_For: *kind = Kind::kFor; return true;
      default: return false;
    }
  }

  static TQLong ClosingType(Kind kind) {
    switch (kind) {
      case Kind::kIf: return eTQ_EndIf;
      case Kind::kCase: return eTQ_EndCase;
      case Kind::kRepeat: return eTQ_Until;
      default: return eTQ_EndLoop;
    }
  }

  void Open(Kind kind, TQLong a) {
    Frame frame{kind, a, a + 1};
    frame.pending = a;
    frame.branchEndsFrom = branchEnds_.size();
    frames_.push_back(std::move(frame));
  }

  // The For line becomes a While between an assignment and (at its End for) an increment.
  void OpenFor(TQLong a) {
    auto fields = std::make_unique<ForFields>();
    // The argument list without its enclosing parentheses (only that pair: an end value that is
    // a call keeps its own).
    fields->list = CopyUnistring(METH_GetLineCode(table_, a));
    PA_Unistring* list = &fields->list;
    if (UnistringBeginsWith(list, u"(")) SubstringUnistring(list, 1, UnistringLength(list) - 1);
    if (UnistringEndsWith(list, u")")) SubstringUnistring(list, 0, UnistringLength(list) - 1);
    CutArgument(list, &fields->variable);
    CutArgument(list, &fields->start);
    CutArgument(list, &fields->end);
    CutArgument(list, &fields->step);
    if (UnistringLength(&fields->step) == 0) SetUnistringUnits(&fields->step, u"1", 1);
    const char* comparison = CountsDown(&fields->step) ? ">=" : "<=";

    (Code() << &fields->variable << ":=" << &fields->start).StoreIn(table_, a - 1, eTQ_Statement);
    SetNext(table_, a - 1, a, a);
    (Code() << "(" << &fields->variable << comparison << &fields->end << ")")
        .StoreIn(table_, a, eTQ_While);
    SetNext(table_, a, a + 1, a + 1);
    SetNext(table_, a + 1, a + 2, a + 2);

    Frame increment{Kind::kForIncrement, a, a};
    increment.forFields = std::move(fields);
    frames_.push_back(std::move(increment));
    Open(Kind::kWhile, a);  // line a is now a While and is compiled as one
  }

  // Runs the frames opened above the first `outer` ones until they all closed; answers the line
  // after the last one.
  TQLong Drain(size_t outer) {
    for (;;) {
      const TQLong after = Scan();
      if (after < 0) continue;  // a nested structure was opened
      frames_.pop_back();
      if (frames_.size() == outer) return after;
      BodyLineDone(frames_.back(), after);
    }
  }

  // Scans the innermost frame's body; answers the line after its closing line once it closed,
  // or -1 when it opened a nested structure first.
  TQLong Scan() {
    Frame& frame = frames_.back();
    if (frame.kind == Kind::kForIncrement) return CloseForIncrement(frame);
    const TQLong closing = ClosingType(frame.kind);
    while (frame.cursor < count_ && TypeOf(table_, frame.cursor) != closing) {
      const TQLong line = frame.cursor;
      Kind kind;
      if (OpensStructure(TypeOf(table_, line), &kind)) {
        // Opening moves the frames: frame is not used after this.
        if (kind == Kind::kFor) {
          OpenFor(line);
        } else {
          Open(kind, line);
        }
        return -1;
      }
      BodyLineDone(frame, Plain(line));
    }
    return Close(frame);
  }

  // The body line at the frame's cursor is compiled and the next body line is `after`.
  void BodyLineDone(Frame& frame, TQLong after) {
    const TQLong c = frame.cursor;
    const bool single = after == c + 1;
    const TQLong type = TypeOf(table_, c);
    if (frame.kind == Kind::kForIncrement) {
      frame.cursor = after;  // the line after the loop's End for
      return;
    }
    // The first Else ends the true part; a second one stays a line of the Else part.
    if (frame.kind == Kind::kIf && single && type == eTQ_Else && frame.elseLine == 0)
      frame.elseLine = c;
    if (frame.kind == Kind::kCase && single && (type == eTQ_Else || type == eTQ_CaseBranch)) {
      TQLong target = c;
      if (type == eTQ_Else) {
        frame.elseLine = c;
        target = c + 1;
      }
      branchEnds_.push_back(c - 1);  // the empty line before each branch and the Else
      SetNext(table_, frame.pending, frame.pending + 1, target);
      frame.pending = c;
    }
    frame.cursor = after;
  }

  // The frame's scan stands on its closing line (or at the end of the table).
  TQLong Close(Frame& frame) {
    const TQLong a = frame.start;
    const TQLong c = frame.cursor;
    const TQLong after = c + 1;
    switch (frame.kind) {
      case Kind::kIf:
        // The true part jumps over the Else.
        if (frame.elseLine > 0) SetNext(table_, frame.elseLine - 1, after, after);
        SetNext(table_, a, a + 1, frame.elseLine > 0 ? frame.elseLine + 1 : after);
        SetNext(table_, c, after, after);
        break;
      case Kind::kCase:
        for (size_t i = frame.branchEndsFrom; i < branchEnds_.size(); ++i) {
          const TQLong line = branchEnds_[i];
          if (TypeOf(table_, line - 1) != eTQ_CaseOf) SetNext(table_, line, after, after);
        }
        branchEnds_.resize(frame.branchEndsFrom);
        if (frame.elseLine > 0) SetNext(table_, frame.elseLine, c, c);
        // When the Else is last, it leads into its body.
        SetNext(table_, frame.pending, frame.pending + 1, after);
        SetNext(table_, c, after, after);
        break;
      case Kind::kRepeat:
        SetNext(table_, a, a + 1, a + 1);
        SetNext(table_, c, c + 1, a);
        break;
      default:  // a While
        SetNext(table_, a, a + 1, c + 1);
        SetNext(table_, c, a, a);
        break;
    }
    return after;
  }

  // The While of a For closed; the empty line before its End for becomes the increment. A loop
  // without its End for gets none: the line before the end of the table is a line of the method
  // (or the End for of a loop inside), which the increment would replace.
  TQLong CloseForIncrement(Frame& frame) {
    const TQLong a = frame.start;
    const TQLong after = frame.cursor;
    ForFields& fields = *frame.forFields;
    if (a < after - 2 && after - 1 < count_) {
      (Code() << &fields.variable << ":=" << &fields.variable << "+(" << &fields.step << ")")
          .StoreIn(table_, after - 2, eTQ_Statement);
      SetNext(table_, after - 2, after - 1, after - 1);
    }
    return after;
  }

  TQMethodArray table_;
  TQLong count_;
  std::vector<Frame> frames_;
  std::vector<TQLong> branchEnds_;  // waiting lines of every open Case, innermost last
};

}  // namespace

void ParseCodeLines(TQMethodArray table) {
  if (table == nullptr) return;
  Compiler compiler(table);
  for (TQLong i = 0; i < METH_GetSizeOfArray(table);) i = compiler.Command(i);
}

TQLong ParseCommand(TQMethodArray table, TQLong index) {
  if (table == nullptr) return index;
  return Compiler(table).Command(index);
}

TQLong Parse_If(TQMethodArray table, TQLong a) {
  return table != nullptr ? Compiler(table).Structure(Kind::kIf, a) : a + 1;
}

TQLong Parse_Case(TQMethodArray table, TQLong a) {
  return table != nullptr ? Compiler(table).Structure(Kind::kCase, a) : a + 1;
}

TQLong Parse_Repeat(TQMethodArray table, TQLong a) {
  return table != nullptr ? Compiler(table).Structure(Kind::kRepeat, a) : a + 1;
}

TQLong Parse_While(TQMethodArray table, TQLong a) {
  return table != nullptr ? Compiler(table).Structure(Kind::kWhile, a) : a + 1;
}

TQLong Parse_For(TQMethodArray table, TQLong a) {
  return table != nullptr ? Compiler(table).For(a) : a + 1;
}
