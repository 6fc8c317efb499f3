// Formula expression trees, written as BIFF8 token streams when the workbook is saved.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "xlswriter/options.h"

namespace xlswriter {

class cell_t;

class expression_node_t {
 public:
  virtual ~expression_node_t() = default;
  expression_node_t(const expression_node_t&) = delete;
  expression_node_t& operator=(const expression_node_t&) = delete;

  // Destroys the argument nodes, then this node. Neither recursive nor allocating: a tree of any
  // depth is freed on any stack, and a destructor that frees one never fails.
  void DestroyAST();
  // Bytes of the token stream this node and its arguments write. Kept from the moment the node is
  // made, so that it is known without walking the tree (which may be deeper than a stack allows).
  size_t TokenSize() const { return m_token_size; }
  // Levels of function calls from this node down to its deepest leaf: 0 for a reference, 1 for a
  // function without arguments or with references only. Kept from the moment the node is made.
  size_t Nesting() const { return m_nesting; }
  virtual void AppendTokens(std::vector<uint8_t>& out) const = 0;

 protected:
  expression_node_t(size_t token_size, size_t nesting)
      : m_token_size(token_size), m_nesting(nesting) {}
  // Puts node at the head of DestroyAST's list of nodes still to be destroyed.
  static void AddPending(expression_node_t*& pending, expression_node_t* node);

 private:
  // Hands the argument nodes over to DestroyAST's list (the node then holds none).
  virtual void ReleaseArgs(expression_node_t*& pending) { (void)pending; }

  size_t m_token_size;
  size_t m_nesting;
  expression_node_t* m_next_pending = nullptr;  // DestroyAST's list runs through the nodes
};

// A built-in function with its arguments (the node owns them).
class function_node_t final : public expression_node_t {
 public:
  function_node_t(uint16_t func, std::vector<expression_node_t*> args)
      : expression_node_t(TokenSizeOf(func, args), NestingOf(args)),
        m_func(func),
        m_args(std::move(args)) {}
  // Bytes of the token stream of a function node with these arguments, before it is made: a
  // caller can refuse a node whose formula could never be written (kMaxFormulaTokenBytes).
  static size_t TokenSizeOf(uint16_t func, const std::vector<expression_node_t*>& args);
  // Levels of function calls of a function node with these arguments, before it is made: a
  // caller can refuse a node that nests deeper than readers calculate (kMaxFunctionNesting).
  static size_t NestingOf(const std::vector<expression_node_t*>& args);
  void AppendTokens(std::vector<uint8_t>& out) const override;

 private:
  void ReleaseArgs(expression_node_t*& pending) override;

  uint16_t m_func;
  std::vector<expression_node_t*> m_args;
};

// A reference to the row and column of a cell. A cell never moves, so its position is taken
// when the node is made; the node stays sound when the cell is later replaced or destroyed.
class cellref_node_t final : public expression_node_t {
 public:
  cellref_node_t(const cell_t& cell, cell_addr_mode_t mode, cell_op_class_t op_class);
  void AppendTokens(std::vector<uint8_t>& out) const override;

 private:
  uint16_t m_row;
  uint16_t m_col;
  uint16_t m_mode;
  uint16_t m_class;
};

// A rectangle from the first cell's row and column to the last cell's.
class area_node_t final : public expression_node_t {
 public:
  area_node_t(const cell_t& first, const cell_t& last, cell_addr_mode_t mode,
              cell_op_class_t op_class);
  void AppendTokens(std::vector<uint8_t>& out) const override;

 private:
  uint16_t m_row1, m_col1, m_row2, m_col2;
  uint16_t m_mode;
  uint16_t m_class;
};

// Makes nodes; keeps no list of them. A node belongs to nobody until given to a parent.
class expression_node_factory_t {
 public:
  expression_node_t* f(expr_function_code_t func);
  expression_node_t* f(expr_function_code_t func, expression_node_t* arg);
  expression_node_t* f(expr_function_code_t func, expression_node_t* arg1,
                       expression_node_t* arg2);
  expression_node_t* cell(const cell_t& cell, cell_addr_mode_t mode, cell_op_class_t op_class);
  expression_node_t* area(const cell_t& first, const cell_t& last, cell_addr_mode_t mode,
                          cell_op_class_t op_class);
};

// The longest token stream a BIFF8 formula may hold.
constexpr size_t kMaxFormulaTokenBytes = 1800;
// The most levels of function calls one inside another that the spreadsheet applications
// calculate: the format's own application documents 64; LibreOffice shows an error in place of
// the value from about 99 levels on.
constexpr size_t kMaxFunctionNesting = 64;

}  // namespace xlswriter
