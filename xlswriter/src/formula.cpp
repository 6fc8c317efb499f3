#include "xlswriter/formula.h"

#include <algorithm>
#include <iterator>

#include "xlswriter/cell.h"

namespace xlswriter {

namespace {

// Built-in functions that take a fixed number of arguments, with that number: every such function
// of the BIFF8 function table, up to the Thai functions (378). They are written as tFunc, which
// only a fixed-argument function may use; every other function is written as tFuncVar with its
// argument count, which only a function with a variable number of arguments may use (a reader
// that finds COUNTIF in a tFuncVar may refuse the formula).
struct FixedFunction { uint16_t number; uint8_t args; };
constexpr FixedFunction kFixedFunctions[] = {
    {2, 1}, {3, 1}, {10, 0}, {15, 1}, {16, 1}, {17, 1}, {18, 1}, {19, 0}, {20, 1}, {21, 1},
    {22, 1}, {23, 1}, {24, 1}, {25, 1}, {26, 1}, {27, 2}, {30, 2}, {31, 3}, {32, 1}, {33, 1},
    {34, 0}, {35, 0}, {38, 1}, {39, 2}, {40, 3}, {41, 3}, {42, 3}, {43, 3}, {44, 3}, {45, 3},
    {47, 3}, {48, 2}, {61, 3}, {63, 0}, {65, 3}, {66, 3}, {67, 1}, {68, 1}, {69, 1}, {71, 1},
    {72, 1}, {73, 1}, {74, 0}, {75, 1}, {76, 1}, {77, 1}, {83, 1}, {86, 1}, {97, 2}, {98, 1},
    {99, 1}, {105, 1}, {111, 1}, {112, 1}, {113, 1}, {114, 1}, {117, 2}, {118, 1}, {119, 4},
    {121, 1}, {126, 1}, {127, 1}, {128, 1}, {129, 1}, {130, 1}, {131, 1}, {140, 1}, {141, 1},
    {142, 3}, {143, 4}, {162, 1}, {163, 1}, {164, 1}, {165, 2}, {184, 1}, {189, 3}, {190, 1},
    {195, 3}, {196, 3}, {198, 1}, {199, 3}, {207, 4}, {210, 3}, {211, 1}, {212, 2}, {213, 2},
    {214, 1}, {215, 1}, {221, 0}, {229, 1}, {230, 1}, {231, 1}, {232, 1}, {233, 1}, {234, 1},
    {235, 3}, {244, 1}, {252, 2}, {261, 1}, {271, 1}, {273, 4}, {274, 2}, {275, 2}, {276, 2},
    {277, 3}, {278, 3}, {279, 1}, {280, 3}, {281, 3}, {282, 3}, {283, 1}, {284, 1}, {285, 2},
    {286, 4}, {287, 3}, {288, 2}, {289, 4}, {290, 3}, {291, 3}, {292, 3}, {293, 4}, {294, 1},
    {295, 3}, {296, 1}, {297, 3}, {298, 1}, {299, 2}, {300, 3}, {301, 3}, {302, 4}, {303, 2},
    {304, 2}, {305, 2}, {306, 2}, {307, 2}, {308, 2}, {309, 3}, {310, 2}, {311, 2}, {312, 2},
    {313, 2}, {314, 2}, {315, 2}, {316, 4}, {325, 2}, {326, 2}, {327, 2}, {328, 2}, {331, 2},
    {332, 2}, {337, 2}, {342, 1}, {343, 1}, {346, 2}, {347, 1}, {350, 4}, {351, 3}, {352, 1},
    {353, 2}, {360, 1}, {368, 1}, {369, 1}, {370, 1}, {371, 1}, {372, 1}, {373, 1}, {374, 1},
    {375, 1}, {376, 1}, {377, 1}, {378, 1},
};

constexpr uint8_t kTokFunc = 0x41;     // tFunc, value class
constexpr uint8_t kTokFuncVar = 0x42;  // tFuncVar, value class
constexpr uint8_t kTokRef = 0x24;
constexpr uint8_t kTokArea = 0x25;
constexpr uint16_t kModeBits = 0xC000;
constexpr size_t kRefTokenBytes = 5;   // token, row, column
constexpr size_t kAreaTokenBytes = 9;  // token, two rows, two columns

// The token of a reference with its operand class: reference 0x24/0x25, value 0x44/0x45,
// array 0x64/0x65. The class numbers 0x20 (value) and 0x40 (array) are added to the
// reference-class token; or-ing 0x20 into 0x24 would leave it a reference.
uint8_t ClassedToken(uint8_t reference_token, uint16_t op_class) {
  switch (op_class & 0x60) {
    case CELLOP_AS_VALUE: return static_cast<uint8_t>(reference_token + 0x20);
    case CELLOP_AS_ARRAY: return static_cast<uint8_t>(reference_token + 0x40);
    default: return reference_token;
  }
}

bool FixedArgs(uint16_t func, uint8_t& args) {
  auto it = std::lower_bound(std::begin(kFixedFunctions), std::end(kFixedFunctions), func,
                             [](const FixedFunction& f, uint16_t n) { return f.number < n; });
  if (it == std::end(kFixedFunctions) || it->number != func) return false;
  args = it->args;
  return true;
}

void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

}  // namespace

// The nodes still to be destroyed form a list linked through the nodes themselves: each node
// taken from it hands its arguments to the list before it is deleted. So the depth of the tree
// costs neither stack nor memory.
void expression_node_t::DestroyAST() {
  expression_node_t* pending = nullptr;
  AddPending(pending, this);
  while (pending != nullptr) {
    expression_node_t* node = pending;
    pending = node->m_next_pending;
    node->ReleaseArgs(pending);
    delete node;
  }
}

void expression_node_t::AddPending(expression_node_t*& pending, expression_node_t* node) {
  node->m_next_pending = pending;
  pending = node;
}

void function_node_t::ReleaseArgs(expression_node_t*& pending) {
  for (expression_node_t* arg : m_args) {
    if (arg) AddPending(pending, arg);
  }
  m_args.clear();
}

size_t function_node_t::TokenSizeOf(uint16_t func, const std::vector<expression_node_t*>& args) {
  size_t size = 0;
  for (const expression_node_t* arg : args) size += arg->TokenSize();
  uint8_t fixed = 0;
  const bool is_fixed = FixedArgs(func, fixed) && fixed == args.size();
  return size + (is_fixed ? 3 : 4);
}

size_t function_node_t::NestingOf(const std::vector<expression_node_t*>& args) {
  size_t deepest = 0;
  for (const expression_node_t* arg : args) deepest = std::max(deepest, arg->Nesting());
  return deepest + 1;
}

void function_node_t::AppendTokens(std::vector<uint8_t>& out) const {
  for (const expression_node_t* arg : m_args) arg->AppendTokens(out);
  uint8_t fixed = 0;
  if (FixedArgs(m_func, fixed) && fixed == m_args.size()) {
    out.push_back(kTokFunc);
  } else {
    out.push_back(kTokFuncVar);
    out.push_back(static_cast<uint8_t>(m_args.size()));
  }
  Put16(out, m_func);
}

cellref_node_t::cellref_node_t(const cell_t& cell, cell_addr_mode_t mode, cell_op_class_t op_class)
    : expression_node_t(kRefTokenBytes, 0),
      m_row(static_cast<uint16_t>(cell.GetRow())),
      m_col(static_cast<uint16_t>(cell.GetCol())),
      m_mode(mode),
      m_class(op_class) {}

void cellref_node_t::AppendTokens(std::vector<uint8_t>& out) const {
  out.push_back(ClassedToken(kTokRef, m_class));
  Put16(out, m_row);
  Put16(out, static_cast<uint16_t>(m_col | (m_mode & kModeBits)));
}

area_node_t::area_node_t(const cell_t& first, const cell_t& last, cell_addr_mode_t mode,
                         cell_op_class_t op_class)
    : expression_node_t(kAreaTokenBytes, 0),
      m_row1(static_cast<uint16_t>(first.GetRow())),
      m_col1(static_cast<uint16_t>(first.GetCol())),
      m_row2(static_cast<uint16_t>(last.GetRow())),
      m_col2(static_cast<uint16_t>(last.GetCol())),
      m_mode(mode),
      m_class(op_class) {}

void area_node_t::AppendTokens(std::vector<uint8_t>& out) const {
  out.push_back(ClassedToken(kTokArea, m_class));
  Put16(out, m_row1);
  Put16(out, m_row2);
  Put16(out, static_cast<uint16_t>(m_col1 | (m_mode & kModeBits)));
  Put16(out, static_cast<uint16_t>(m_col2 | (m_mode & kModeBits)));
}

expression_node_t* expression_node_factory_t::f(expr_function_code_t func) {
  return new function_node_t(func, {});
}

expression_node_t* expression_node_factory_t::f(expr_function_code_t func,
                                                expression_node_t* arg) {
  return new function_node_t(func, {arg});
}

expression_node_t* expression_node_factory_t::f(expr_function_code_t func,
                                                expression_node_t* arg1,
                                                expression_node_t* arg2) {
  return new function_node_t(func, {arg1, arg2});
}

expression_node_t* expression_node_factory_t::cell(const cell_t& cell, cell_addr_mode_t mode,
                                                   cell_op_class_t op_class) {
  return new cellref_node_t(cell, mode, op_class);
}

expression_node_t* expression_node_factory_t::area(const cell_t& first, const cell_t& last,
                                                   cell_addr_mode_t mode,
                                                   cell_op_class_t op_class) {
  return new area_node_t(first, last, mode, op_class);
}

}  // namespace xlswriter
