// Tabrel: the spreadsheet plug-in. The entry point answers API version 1632 on initialisation
// and hands every selector to PluginMain, which runs the command inside a guard that drops every
// exception: nothing thrown by a handler or the workbook writer reaches the host.
#include "DispatchCommand.h"
#include "ModuleTables.h"
#include "TKPluginAPI.h"

namespace {

void PluginMain(int32_t selector, PluginBlock* block) {
  try {
    tabrel::DispatchCommand(selector, block->result, block->parameters);
  } catch (...) {
    // Dropped: the routine ends where it stopped and the result slot keeps what it held.
  }
}

}  // namespace

TK_DEFINE_ENTRY_POINT(tkpa::AnswerPolicy::Always1632, PluginMain)
