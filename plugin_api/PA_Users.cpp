/*
 * Asks the host about users and groups, with one shared helper for calls answering a single number
 * and another for calls filling an array record. Each call starts from a cleared block.
 */
#include "PA_Users.h"

#include "HostCall.h"
#include "PA_Text.h"
#include "PA_Variables.h"

using namespace tkpa;

namespace {

int32_t CountCall(int32_t selector) {
  HostCallBlock block;
  ClearBlock(block);
  CallHost(selector, block, ErrorRule::Cleared);
  return static_cast<int32_t>(block.param1);
}

// The host fills the record whose address travels in the handle field.
PA_VarBlock GetUsersOrGroupArray(int32_t selector, int32_t* first, int32_t* second) {
  PA_VarBlock result = UndefinedVarBlock();
  HostCallBlock block;
  ClearBlock(block);
  block.param1 = 0;
  block.param2 = 0;
  block.handle = &result;
  CallHost(selector, block, ErrorRule::HostError);
  // Written even after a failed call, so the caller's numbers are overwritten either way.
  if (first != nullptr) *first = static_cast<int32_t>(block.param1);
  if (second != nullptr) *second = static_cast<int32_t>(block.param2);
  return result;
}

}  // namespace

int32_t PA_GetCurrentUserID() { return CountCall(eHS_CurrentUserID); }

void PA_GetUserName(char16_t* name) {
  HostCallBlock block;
  ClearBlock(block);
  block.text1[0] = 0;
  CallHost(eHS_UserName, block, ErrorRule::Cleared);
  // The size is that of the block's own array: 256 units are 512 bytes, so (512 - 2) / 2 = 255
  // units and the 0 fit.
  if (name != nullptr) PA_CopyUnichars(block.text1, name, static_cast<int32_t>(sizeof block.text1));
}

int32_t PA_CountConnectedUsers() { return CountCall(eHS_CountConnectedUsers); }

PA_VarBlock PA_GetUsersArray(int32_t* first, int32_t* second) {
  return GetUsersOrGroupArray(eHS_GetUsersArray, first, second);
}
PA_VarBlock PA_GetGroupsArray(int32_t* first, int32_t* second) {
  return GetUsersOrGroupArray(eHS_GetGroupsArray, first, second);
}
