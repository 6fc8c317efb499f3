/*
 * Each function sends one host call that carries a name, a table number and an option byte, all
 * through NamedCall; no answer is read back from the block.
 */
#include "PA_Sets.h"

#include "HostCall.h"

using namespace tkpa;

namespace {

// The block lives only for this call, and PutText places the name in its own text1.
void NamedCall(int32_t selector, int16_t table, const char16_t* name, uint8_t option1 = 0) {
  HostCallBlock block;
  ClearBlock(block);
  block.table = table;
  block.option1 = option1;
  PutText(block.text1, name);
  CallHost(selector, block, ErrorRule::HostError);
}

// The set calls that name no table send table 1.
constexpr int16_t kSetTableWithoutTable = 1;

}  // namespace

// Copy and cut share a selector; option1 tells them apart, 1 to copy and 0 to cut.
void PA_CopyNamedSelection(int16_t table, const char16_t* name) {
  NamedCall(eHS_CopyOrCutNamedSelection, table, name, 1);
}
void PA_CutNamedSelection(int16_t table, const char16_t* name) {
  NamedCall(eHS_CopyOrCutNamedSelection, table, name, 0);
}
// The named selection calls without a table send 0, unlike PA_UseSet and PA_DeleteSet, which send
// 1.
void PA_UseNamedSelection(const char16_t* name) { NamedCall(eHS_UseNamedSelection, 0, name); }
void PA_ClearNamedSelection(const char16_t* name) { NamedCall(eHS_ClearNamedSelection, 0, name); }
void PA_CreateSet(int16_t table, const char16_t* name) { NamedCall(eHS_CreateSet, table, name); }
void PA_UseSet(const char16_t* name) { NamedCall(eHS_UseSet, kSetTableWithoutTable, name); }
void PA_AddToSet(int16_t table, const char16_t* name) { NamedCall(eHS_AddToSet, table, name); }
void PA_CreateEmptySet(int16_t table, const char16_t* name) {
  NamedCall(eHS_CreateEmptySet, table, name);
}
void PA_DeleteSet(const char16_t* name) { NamedCall(eHS_DeleteSet, kSetTableWithoutTable, name); }
