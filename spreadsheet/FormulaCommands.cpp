// Formula nodes: function calls with no, one or two arguments, and references to a cell or a
// rectangle of cells, made by the workbook's node factory. A node given to a parent (a function
// node here, a formula cell in routine 22) belongs to it from then on, so a node can have one
// parent only: its ids are retired, held and naming nothing, so that an id used again after the
// hand-over is refused instead of naming a node made later. A function node whose formula would
// be too long to write, or would nest function calls deeper than readers calculate, is not made.
#include <vector>

#include "Handlers.h"
#include "Lookup.h"

namespace tabrel {

namespace xl = xlswriter;

namespace {

// A function token holds the function number in 15 bits; the 16th marks a macro command, so
// 32772 would be written as a call of SUM (4) with the command mark. Others cannot be written.
bool ReadFunction(const CommandArgs& args, xl::expr_function_code_t* function) {
  const int32_t number = args.Long(2);
  if (number < 0 || number > 0x7FFF) return false;
  *function = static_cast<xl::expr_function_code_t>(number);
  return true;
}

// Only the row- and column-relative bits of the address mode, and the low byte of the class.
xl::cell_addr_mode_t ReadMode(const CommandArgs& args, int index) {
  return static_cast<xl::cell_addr_mode_t>(static_cast<uint32_t>(args.Long(index)) & 0xC000u);
}
xl::cell_op_class_t ReadClass(const CommandArgs& args, int index) {
  return static_cast<xl::cell_op_class_t>(static_cast<uint32_t>(args.Long(index)) & 0xFFu);
}

// Whether a formula holding the function node with these arguments could ever be written and
// read: a formula cell takes at most kMaxFormulaTokenBytes of tokens, and readers calculate at
// most kMaxFunctionNesting levels of function calls (a deeper formula shows an error in place of
// its value). Refusing the node here bounds the depth of every tree a host method can build (a
// loop nesting a node a million times would otherwise make a tree deeper than any stack).
bool Writable(xl::expr_function_code_t function, const std::vector<xl::expression_node_t*>& args) {
  return xl::function_node_t::TokenSizeOf(function, args) <= xl::kMaxFormulaTokenBytes &&
         xl::function_node_t::NestingOf(args) <= xl::kMaxFunctionNesting;
}

// A new node belongs to nobody but its id: the room for the id is made before the node (see
// MakeRoom), so that registering it cannot fail once it and its arguments' hand-over are done.
void Register(const CommandArgs& args, xl::expression_node_t* node, const xl::workbook* book) {
  args.AnswerLong(static_cast<int32_t>(gFormulaNodeTable.Add(node, book)));
}

// Room for the id of the node about to be made; a node that could not be registered would be
// lost, and with it the argument nodes it took.
void MakeRoom() { gFormulaNodeTable.Reserve(); }

}  // namespace

void NewFunctionNode0(const CommandArgs& args) {
  xl::workbook* book = gWorkbookTable.Find(args.Id(1));
  xl::expr_function_code_t function;
  if (book == nullptr || !ReadFunction(args, &function)) return args.AnswerLong(0);
  MakeRoom();
  Register(args, book->GetFormulaFactory().f(function), book);
}

void NewFunctionNode1(const CommandArgs& args) {
  xl::workbook* book = gWorkbookTable.Find(args.Id(1));
  xl::expr_function_code_t function;
  xl::expression_node_t* arg = FindIn(gFormulaNodeTable, args.Id(3), book);
  if (book == nullptr || arg == nullptr || !ReadFunction(args, &function) ||
      !Writable(function, {arg}))
    return args.AnswerLong(0);
  MakeRoom();
  xl::expression_node_t* node = book->GetFormulaFactory().f(function, arg);
  if (node != nullptr) gFormulaNodeTable.RetireObject(arg);
  Register(args, node, book);
}

void NewFunctionNode2(const CommandArgs& args) {
  xl::workbook* book = gWorkbookTable.Find(args.Id(1));
  xl::expr_function_code_t function;
  xl::expression_node_t* first = FindIn(gFormulaNodeTable, args.Id(3), book);
  xl::expression_node_t* second = FindIn(gFormulaNodeTable, args.Id(4), book);
  // The same node twice would have two parents.
  if (book == nullptr || first == nullptr || second == nullptr || first == second ||
      !ReadFunction(args, &function) || !Writable(function, {first, second}))
    return args.AnswerLong(0);
  MakeRoom();
  xl::expression_node_t* node = book->GetFormulaFactory().f(function, first, second);
  if (node != nullptr) {
    gFormulaNodeTable.RetireObject(first);
    gFormulaNodeTable.RetireObject(second);
  }
  Register(args, node, book);
}

void NewCellRefNode(const CommandArgs& args) {
  xl::workbook* book = gWorkbookTable.Find(args.Id(1));
  const xl::cell_t* cell = FindIn(gCellTable, args.Id(2), book);
  if (book == nullptr || cell == nullptr) return args.AnswerLong(0);
  MakeRoom();
  Register(args, book->GetFormulaFactory().cell(*cell, ReadMode(args, 3), ReadClass(args, 4)), book);
}

void NewAreaNode(const CommandArgs& args) {
  xl::workbook* book = gWorkbookTable.Find(args.Id(1));
  const xl::cell_t* first = FindIn(gCellTable, args.Id(2), book);
  const xl::cell_t* last = FindIn(gCellTable, args.Id(3), book);
  if (book == nullptr || first == nullptr || last == nullptr) return args.AnswerLong(0);
  MakeRoom();
  Register(args, book->GetFormulaFactory().area(*first, *last, ReadMode(args, 4), ReadClass(args, 5)), book);
}

}  // namespace tabrel
