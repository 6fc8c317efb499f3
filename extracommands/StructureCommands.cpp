// Routines 24, 25 and 44: table information, field information, and table creation from a name
// and three arrays (field names, types and lengths).
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "ExtraCommands.h"
#include "LegacyAPI/LegacyAPI.h"
#include "PathParameters.h"

namespace {

constexpr size_t kMaxNameLength = 31;
constexpr size_t kMaxExtraLength = 81;
constexpr uint16_t kFieldAttributes = 0x0C00;
constexpr uint8_t kTextArray = 18, kStringArray = 21, kIntegerArray = 15, kLongintArray = 16;

enum CreateStatus : int32_t {
  kEmptyName = -1,
  kNameTaken = -2,
  kWrongKind = -3,
  kCountMismatch = -4,
  kBadDefinition = -5,
  kAddFailed = -6,
  kCreationRefused = -7,
  kLookupFailed = -8,
};

void Cut(char* text, size_t max) {
  if (std::strlen(text) > max) text[max] = 0;
}

// The tables routine 44 is making, innermost first. Host code run during any of its host calls
// may run routine 44 again: a table of the name being made is not there yet, so the name check
// passes, and the host would end up with two tables of that name, both answered with the number
// of whichever the lookup finds first.
struct Creation {
  const char* name;
  const Creation* outer;
};
const Creation* gCreations = nullptr;

class CreationInProgress {
 public:
  explicit CreationInProgress(const char* name) : creation_{name, gCreations} {
    gCreations = &creation_;
  }
  ~CreationInProgress() { gCreations = creation_.outer; }
  CreationInProgress(const CreationInProgress&) = delete;
  CreationInProgress& operator=(const CreationInProgress&) = delete;

  static bool Making(const char* name) {
    for (const Creation* c = gCreations; c != nullptr; c = c->outer)
      if (std::strcmp(c->name, name) == 0) return true;
    return false;
  }

 private:
  Creation creation_;
};

int32_t NumberAt(const PA_VarBlock& array, int32_t index) {
  return array.kind == kIntegerArray ? PA_GetIntegerInArray(array, index)
                                     : PA_GetLongintInArray(array, index);
}

// The number of the first table whose name is exactly `name` (byte for byte), 0 when no table
// has it, or -1 when the tables could not be counted or a table's name could not be read: that
// table may be the one so named.
int32_t TableNamed(const char* name) {
  const int32_t tableCount = PA_CountTables();
  if (PA_GetLastError() != 0) return -1;  // no table's name was compared
  if (tableCount <= 0) {
    // A count the host leaves unanswered reads as 0. A database without tables has no table 1:
    // when the host names one, the count was none and no table's name was compared.
    char first[256] = {};
    PA_GetTableName(1, first);
    return PA_GetLastError() != 0 ? 0 : -1;
  }
  for (int32_t t = 1; t <= tableCount && t <= 32767; ++t) {
    char existing[256] = {};
    PA_GetTableName(static_cast<int16_t>(t), existing);
    if (PA_GetLastError() != 0) return -1;
    existing[255] = 0;
    if (std::strcmp(existing, name) == 0) return t;
  }
  return 0;
}

// The new table's number. A "[name]" reference ends at the name's first ']', so a name holding
// one would be looked up as another table (or as a field of one) and a table just made would be
// reported as not found: such a name is found among the tables' names instead.
int32_t NumberOfNewTable(const char* name) {
  if (std::strchr(name, ']') != nullptr) {
    const int32_t table = TableNamed(name);
    return table > 0 ? table : kLookupFailed;
  }
  char tableReference[260];
  std::snprintf(tableReference, sizeof tableReference, "[%s]", name);
  int16_t table = 0, field = 0;
  PA_GetTableAndFieldNumbers(tableReference, &table, &field);
  if (PA_GetLastError() != 0) return kLookupFailed;
  // A lookup the host leaves unanswered reports no error and names no table: 0 is no table's
  // number, and the caller would take it for one.
  return table > 0 ? static_cast<int32_t>(table) : static_cast<int32_t>(kLookupFailed);
}

int32_t CreateTable(PluginBlock* block) {
  char name[256] = {};
  PA_GetStringParameter(block, 1, name);
  name[255] = 0;
  Cut(name, kMaxNameLength);
  // A name holding a 0 byte among the characters kept would reach the host cut at the 0, as
  // another table's name: no table is made.
  if (StringParameterHoldsZero(block, 1, kMaxNameLength)) return kCreationRefused;
  if (name[0] == 0) return kEmptyName;

  // A table of this name that a routine 44 still running is making is taken as there.
  if (CreationInProgress::Making(name)) return kNameTaken;
  const CreationInProgress creation(name);

  // A name that could not be compared with every table's is not known to be free: a second
  // table of that name would be made, and the number looked up for it would be the first's.
  const int32_t named = TableNamed(name);
  if (named > 0) return kNameTaken;
  if (named < 0) return kCreationRefused;

  const PA_VarBlock names = PA_GetVariableParameter(block, 2);
  const PA_VarBlock types = PA_GetVariableParameter(block, 3);
  const PA_VarBlock lengths = PA_GetVariableParameter(block, 4);
  int32_t code = 0;
  if ((names.kind != kTextArray && names.kind != kStringArray) ||
      (types.kind != kIntegerArray && types.kind != kLongintArray) ||
      (lengths.kind != kIntegerArray && lengths.kind != kLongintArray))
    code = kWrongKind;
  // A count mismatch replaces a kind error found just before it.
  if (PA_GetArrayNbElements(names) != PA_GetArrayNbElements(types) ||
      PA_GetArrayNbElements(types) != PA_GetArrayNbElements(lengths))
    code = kCountMismatch;
  if (code != 0) return code;
  // The records are the caller's: elements that a handle does not hold are not read from past
  // its end, and a table is not made without the fields its arrays claim.
  // A negative count is no number of elements: a table without fields would be made of it.
  const int32_t claimed = PA_GetArrayNbElements(names);
  if (claimed < 0 || HeldElementCount(names) < claimed || HeldElementCount(types) < claimed ||
      HeldElementCount(lengths) < claimed)
    return kCountMismatch;

  HostHandle list = PA_NewFieldList();
  const int32_t n = PA_GetArrayNbElements(names);
  for (int32_t i = 1; i <= n && code == 0; ++i) {
    char fieldName[1024] = {};
    int32_t read = 0;
    if (names.kind == kTextArray) {
      read = PA_GetTextInArray(names, i, fieldName, sizeof fieldName);
      // A text whose count or copy the host refused or left unanswered reads as empty: a name the
      // element's record says is longer is not taken as the part read.
      const int32_t held = std::max<int32_t>(PA_GetTextLengthInArray(names, i), 0);
      if (read < std::min<int32_t>(held, static_cast<int32_t>(kMaxNameLength))) code = kAddFailed;
    } else {
      // A name the host refused to convert is not taken as an empty one.
      read = PA_GetStringInArray(names, i, fieldName);
      if (PA_GetLastError() != 0) code = kAddFailed;
    }
    // Nor is a name holding a 0 byte among the characters kept taken as the part before it,
    // another field's name.
    if (std::strlen(fieldName) < std::min<size_t>(static_cast<size_t>(read), kMaxNameLength))
      code = kAddFailed;
    Cut(fieldName, kMaxNameLength);
    if (code != 0) break;
    const int32_t type = NumberAt(types, i);
    const int32_t length = NumberAt(lengths, i);
    if (!IsValidFieldDefinition(type, length)) {
      code = kBadDefinition;
    } else {
      PA_AddFieldToList(list, fieldName, type, static_cast<int16_t>(length), kFieldAttributes);
      if (PA_GetLastError() != 0) code = kAddFailed;
    }
  }
  if (code != 0) {
    PA_DisposeHandle(list);
    return code;
  }

  // Texts the host refused to convert are not sent as empty ones: no table is made without them.
  char extra1[256] = {}, extra2[256] = {};
  PA_GetStringParameter(block, 5, extra1);
  bool extrasRead = PA_GetLastError() == 0;
  PA_GetStringParameter(block, 6, extra2);
  extrasRead = extrasRead && PA_GetLastError() == 0;
  if (!extrasRead) {
    PA_DisposeHandle(list);
    return kCreationRefused;
  }
  extra1[255] = extra2[255] = 0;
  Cut(extra1, kMaxExtraLength);
  Cut(extra2, kMaxExtraLength);
  PA_CreateTable(list, name, extra1, extra2);
  if (PA_GetLastError() != 0) return kCreationRefused;
  return NumberOfNewTable(name);
}

}  // namespace

void XC_GetTableInfo(PluginBlock* block) {
  int16_t first = 0, second = 0;
  const int16_t error = GetTableInfo(PA_GetShortParameter(block, 1), &first, &second);
  PA_SetShortParameter(block, 2, first);
  PA_SetShortParameter(block, 3, second);
  PA_ReturnLong(block, error);
}

void XC_GetFieldInfo(PluginBlock* block) {
  const int16_t table = PA_GetShortParameter(block, 1);
  const int16_t field = PA_GetShortParameter(block, 2);
  int16_t relatedTable = 0, relatedField = 0;
  int32_t attributes = 0;
  char listName[256] = {};
  PA_GetFieldRelation(table, field, &relatedTable, &relatedField);
  const int16_t relationError = PA_GetLastError();
  PA_GetFieldProperties(table, field, nullptr, nullptr, nullptr, &attributes);
  const int16_t propertiesError = PA_GetLastError();
  PA_GetFieldList(table, field, listName);
  int16_t error = PA_GetLastError();
  // The list-name request's error decides; when the host answered it, a request before it that
  // the host refused is still answered: its outs hold nothing the host said, and 0 would present
  // them as the field's relation or attributes.
  if (error == 0) error = relationError != 0 ? relationError : propertiesError;
  PA_SetShortParameter(block, 3, relatedTable);
  PA_SetShortParameter(block, 4, relatedField);
  PA_SetLongParameter(block, 5, attributes);
  PA_SetStringParameter(block, 6, listName);
  // A name the host would not write into the parameter leaves the caller's old one there.
  if (error == 0) error = PA_GetLastError();
  PA_ReturnLong(block, error);
}

void XC_CreateTable(PluginBlock* block) { PA_ReturnLong(block, CreateTable(block)); }
