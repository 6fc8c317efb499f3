#include "RecordsModel.h"

#include <cstring>

#include "Host.h"
#include "HostErrors.h"
#include "HostSelectors.h"

namespace hostsim {

namespace {

constexpr size_t kCriterionBytes = 50;

std::vector<int32_t> AnsweredSelectors() {
  return {
      // Records and selections.
      eHS_CreateRecord, eHS_SaveRecord, eHS_NextRecord, eHS_PreviousRecord,
      eHS_GotoSelectedRecord, eHS_RecordsInSelection, eHS_DeleteSelection, eHS_FirstRecord,
      eHS_BeforeSelection, eHS_EndSelection, eHS_Locked, eHS_ReadOnlyState, eHS_LoadRecord,
      eHS_RelateOne, eHS_RelateMany, eHS_SelectedRecordNumber, eHS_RecordNumber, eHS_GotoRecord,
      eHS_VirtualStructureDefined, eHS_GetTrueTableNumber, eHS_GetTrueFieldNumber,
      eHS_GetVirtualTableNumber, eHS_GetVirtualFieldNumber, eHS_RelateOneSelection,
      eHS_RelateManySelection, eHS_CreateElementsFromXML,
      // Tables and fields.
      eHS_CountTables, eHS_CountFields, eHS_TableInfo, eHS_FieldInfo, eHS_GetFieldValue,
      eHS_SetFieldValue, eHS_FieldPopup, eHS_TableAndFieldPopup, eHS_TableAndFieldNumbers,
      eHS_FieldRelation, eHS_PointerValueProperties,
      // Named selections and sets (sort and query have their own handler).
      eHS_CreateSet, eHS_UseSet, eHS_AddToSet, eHS_CreateEmptySet, eHS_DeleteSet,
      eHS_CopyOrCutNamedSelection, eHS_UseNamedSelection, eHS_ClearNamedSelection,
      // Processes, server, printing, users.
      eHS_KillProcess, eHS_FreezeProcess, eHS_UnfreezeProcess, eHS_PutProcessToSleep,
      eHS_WindowProcess, eHS_CurrentProcessNumber, eHS_SetWindowProcess, eHS_Yield,
      eHS_ProcessInfo, eHS_CountProcesses, eHS_BringProcessToFront,
      eHS_ReceiveDocumentFromServer, eHS_SendDocumentToServer, eHS_ReceiveDataFromServer,
      eHS_SendDataToServer, eHS_LockDatabase, eHS_UnlockDatabase, eHS_GetUsersArray,
      eHS_YieldAbsolute, eHS_DocumentExistsOnServer, eHS_PrintRecords,
      eHS_UpdateProcessVariable, eHS_GetGroupsArray, eHS_NewProcess, eHS_PostEvent,
      eHS_WaitNextEvent, eHS_CurrentUserID, eHS_UserName, eHS_IsProcessDying,
      eHS_CountConnectedUsers, eHS_OpenPrinterSession, eHS_ClosePrinterSession,
      eHS_TryToOpenPrinterSession, eHS_RunInMainProcess,
  };
}

}  // namespace

RecordsModel::RecordsModel() : ScriptedAnswers(AnsweredSelectors()) {}

void RecordsModel::Attach(Host& host) {
  ScriptedAnswers::Attach(host);
  for (int32_t selector : {int32_t(eHS_OrderBy), int32_t(eHS_Query)})
    host.handlers().Register(selector, [this](CallContext& call) {
      Capture(call);
      Respond(call);
    });
}

// The criteria are read only where the module's memory holds them: a block with criteria must
// sit in a live handle large enough for all of them.
void RecordsModel::Capture(CallContext& call) {
  const HostCallBlock& b = call.block;
  CriteriaCall captured;
  captured.selector = call.selector;
  captured.table = b.table;
  captured.field = b.field;
  const int16_t count = b.criteriaCount;
  const HostHandle holder = call.host.handles().Holding(&b, sizeof b);
  captured.inHandle = holder != nullptr && static_cast<const void*>(*holder) == &b;
  if (count < 0 || (count > 0 && call.host.handles().Holding(
                                     &b, sizeof b + kCriterionBytes * static_cast<size_t>(count)) ==
                                     nullptr)) {
    problems_.push_back({call.module.id(), "selector " + std::to_string(call.selector) + ": " +
                                               std::to_string(count) +
                                               " criteria announced beyond the block's memory"});
    call.block.error = kHostBadReference;
    criteriaCalls_.push_back(std::move(captured));
    return;
  }
  const auto* next = reinterpret_cast<const uint8_t*>(&b) + sizeof b;
  for (int16_t i = 0; i < count; ++i) {
    std::array<uint8_t, kCriterionBytes> entry;
    std::memcpy(entry.data(), next + kCriterionBytes * static_cast<size_t>(i), kCriterionBytes);
    captured.criteria.push_back(entry);
  }
  criteriaCalls_.push_back(std::move(captured));
}

}  // namespace hostsim
