#include "TQLocalVars.h"

#include <cstring>
#include <string>

#include "TQTableStore.h"
#include "Utilities.h"

namespace {

LocalVarBlock* Entry(TQLocalVarArray table, TQLong index) {
  return reinterpret_cast<LocalVarBlock*>(TQTableEntry(table, index, sizeof(LocalVarBlock)));
}

// Replaces a text field by a new host text made from text (which may be the field's own); a
// null text leaves the field empty, with no host text.
void SetText(PA_Unistring* field, const char16_t* text) {
  PA_Unistring made{};
  if (text != nullptr) made = NewUnistring(text);
  DisposeUnistringIfAny(field);
  *field = made;
}

}  // namespace

TQLocalVarArray VAR_CreateLocalArray() { return TQTableCreate(); }

void VAR_ReleaseLocalArray(TQLocalVarArray* table) {
  if (table == nullptr || *table == nullptr) return;
  for (TQLong i = 0; i < VAR_GetSizeOfArray(*table); ++i) {
    LocalVarBlock* entry = Entry(*table, i);
    if (entry == nullptr) continue;
    DisposeUnistringIfAny(&entry->name);
    DisposeUnistringIfAny(&entry->localVarToUse);
    entry->nameLength = 0;
  }
  TQTableRelease(*table);
}

HostHandle VAR_GetLinesArray(TQLocalVarArray table) {
  TQTableHeader* header = TQTableHeaderOf(table);
  return header != nullptr ? header->entries : nullptr;
}
void VAR_SetLinesArray(TQLocalVarArray table, HostHandle entries) {
  TQTableSetEntries(table, entries, sizeof(LocalVarBlock));
}
TQLong VAR_GetSizeOfArray(TQLocalVarArray table) {
  TQTableHeader* header = TQTableHeaderOf(table);
  return header != nullptr ? header->count : 0;
}
void VAR_SetSizeOfArray(TQLocalVarArray table, TQLong count) {
  // Entries dropped by a lower count lose their texts now: nothing else would dispose of them
  // (release and growth see only the entries below count), and raising the count again reads
  // them as cleared.
  for (TQLong i = count < 0 ? 0 : count; i < VAR_GetSizeOfArray(table); ++i) {
    LocalVarBlock* entry = Entry(table, i);
    DisposeUnistringIfAny(&entry->name);
    DisposeUnistringIfAny(&entry->localVarToUse);
    VAR_InitNewLine(table, i);
  }
  TQTableSetCount(table, count);
}

PA_Unistring* VAR_GetLocalVarName(TQLocalVarArray table, TQLong index) {
  LocalVarBlock* entry = Entry(table, index);
  return entry != nullptr ? &entry->name : nullptr;
}
void VAR_SetLocalVarName(TQLocalVarArray table, TQLong index, const char16_t* name) {
  LocalVarBlock* entry = Entry(table, index);
  if (entry == nullptr) return;
  SetText(&entry->name, name);
  // The length of the name held: 0 when the host refused the text.
  entry->nameLength = UnistringLength(&entry->name);
}
PA_Unistring* VAR_GetLocalVarToUse(TQLocalVarArray table, TQLong index) {
  LocalVarBlock* entry = Entry(table, index);
  return entry != nullptr ? &entry->localVarToUse : nullptr;
}
void VAR_SetLocalVarToUse(TQLocalVarArray table, TQLong index, const char16_t* replacement) {
  LocalVarBlock* entry = Entry(table, index);
  if (entry != nullptr) SetText(&entry->localVarToUse, replacement);
}
TQLong VAR_GetLocalVarNameLength(TQLocalVarArray table, TQLong index) {
  LocalVarBlock* entry = Entry(table, index);
  return entry != nullptr ? entry->nameLength : 0;
}
void VAR_InitNewLine(TQLocalVarArray table, TQLong index) {
  LocalVarBlock* entry = Entry(table, index);
  if (entry != nullptr) std::memset(entry, 0, sizeof *entry);
}

TQLong VAR_AppendToLocalVarArray(TQLocalVarArray* table, PA_Unistring* name) {
  if (table == nullptr) return 0;
  // A copy of the name in module memory: the record may point into the table itself.
  const std::u16string newName(name != nullptr && name->text != nullptr ? name->text : u"",
                               name != nullptr && name->text != nullptr && name->length > 0
                                   ? static_cast<size_t>(name->length)
                                   : 0);
  const TQLong last = TQTableGrow(*table, sizeof(LocalVarBlock));
  if (last < 0) return -1;
  const auto newLength = static_cast<TQLong>(newName.size());
  TQLong i = last;
  while (i > 0 && VAR_GetLocalVarNameLength(*table, i - 1) < newLength) --i;
  // The entries with shorter names move up by one, texts and all: copying each one's texts into
  // the next entry made a declaration of a few thousand locals take seconds.
  if (i < last) {
    LocalVarBlock* from = Entry(*table, i);
    std::memmove(from + 1, from, static_cast<size_t>(last - i) * sizeof(LocalVarBlock));
  }
  VAR_InitNewLine(*table, i);  // its texts now belong to the entry above it
  // The entry's replacement starts empty.
  VAR_SetLocalVarName(*table, i, newName.c_str());
  return i;
}
