// The host's answers to the older interface (16-bit selectors, the 426-byte block held in the
// tail of a current block): handle memory and transfers, 8-bit string and text conversions
// between the host's Mac character set and ANSI, the environment (compiled code, folders, tips,
// resource file, printer session and print settings), the structure (tables, fields, table
// creation), field values of the current record, variables of the older kinds and host pointers,
// methods, the area requests, and the requests that only the host interprets, which it records.
//
// Every answer comes from plain state that tests set and read. Variables are kept as older
// records whose handles the host owns (LegacyVarRecords.h); what a module gets is a copy it owns.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "HandlerRegistry.h"
#include "Model.h"
#include "PluginRecords.h"

namespace hostsim {

// Byte offsets inside the older block of the fields the current block names otherwise.
constexpr size_t kLegacySecondString = 330;  // 82 bytes: length byte and up to 81 characters
constexpr size_t kLegacyTextLength = 412;    // int16
constexpr size_t kLegacyTextHandle = 414;    // 8 bytes

// The older block inside the current block that a legacy handler sees.
inline unsigned char* LegacyBytes(HostCallBlock& block) {
  return reinterpret_cast<unsigned char*>(&block) + kLegacyBlockOffset;
}

// The value of a field in the current record, read by the field's type: alpha (0) and text (2)
// fields keep Mac text, BLOB (30) and picture (3) fields their bytes (a picture's trailer
// included); real (1), date (4); boolean (6), integer (8), longint (9) and time (11) fields the
// integer.
struct LegacyFieldValue {
  std::string bytes;
  double real = 0;
  int32_t integer = 0;
  int16_t day = 0, month = 0, year = 0;
};

struct LegacyField {
  std::string name;      // Mac character set
  int32_t type = 0;
  int16_t length = 0;
  uint16_t attributes = 0;
  int16_t relatedTable = 0;
  int16_t relatedField = 0;
  std::string listName;  // Mac character set
};

struct LegacyTable {
  std::string name;      // Mac character set
  int16_t info1 = 0;     // the two words of the table-information request
  int16_t info2 = 0;
  std::vector<LegacyField> fields;
  std::string extra1;    // the extra texts of the creation request (Mac)
  std::string extra2;
};

// One request the host records (-351, -606, 713, -582, -584, -180 and the requests that exist
// only in the older interface).
struct LegacyRequest {
  int32_t selector = 0;
  int16_t table = 0;
  int64_t param[4] = {0, 0, 0, 0};
  void* handle = nullptr;
  int32_t longValue = 0;
  std::string text;                  // -606: the text at param1; names sent in the string field
                                     // (-142, -152) or at byte 330 (-246)
  std::vector<unsigned char> bytes;  // -582, -584: the settings handle's bytes; -150 the data;
                                     // -180 the dragged value; -246 the picture's bytes
};

class LegacyInterfaceModel : public Model {
 public:
  void Attach(Host& host) override;
  std::vector<Problem> Problems() const override { return problems_; }

  // Environment.
  bool compiled = false;
  std::map<int32_t, std::string> folders;  // host folders by kind (Mac character set)
  uint8_t tips = 1;
  int16_t resourceFile = 7;                // -1: the database has none

  // Printer session and print settings.
  bool printerAvailable = true;
  int sessionsOpened = 0;
  int sessionsClosed = 0;
  int16_t settingsAnswer = 1;              // error field of -581 (1: settings handed over)
  std::vector<unsigned char> printSettings{0x10, 0x20, 0x30, 0x40, 0x50, 0x61, 0x72};
  int16_t applyAnswer = 0;                 // error field of -582

  // Structure: table i (from 1) is tables[i - 1].
  std::vector<LegacyTable> tables;
  bool refuseCreation = false;             // -167 answers an error
  // Values of the current record's fields by (table, field), read and written by field type.
  std::map<std::pair<int16_t, int16_t>, LegacyFieldValue> fieldValues;

  // Host-interpreted requests.
  int16_t resFileAnswer = 0;               // error field of -351
  int16_t textAnswer = 0;                  // error field of -606
  std::string textReply = "reply";         // zero-terminated at byte 10 when textAnswer is 0
  int16_t pointerAnswer = 0;               // param2 of 713

  // Variables by Mac name (the interprocess ones without their "<>"), as older records whose
  // handles the host owns. SetVariable takes the record's handles over.
  std::map<std::string, PA_VarBlock> variables;
  std::map<std::string, PA_VarBlock> interprocessVariables;
  void SetVariable(const std::string& name, const PA_VarBlock& record, bool interprocess = false);
  const PA_VarBlock* FindVariable(const std::string& name, bool interprocess = false) const;

  // Methods by Mac name (-117).
  std::map<std::string, int32_t> methods;

  // Areas.
  int64_t updateDeviceContext = 0x5DC;     // param1 of -161

  // Answers of the requests that exist only in the older interface.
  std::string text137 = "host text";      // -137, Mac
  std::vector<unsigned char> record137 = std::vector<unsigned char>(36, 0x37);
  std::string preferencesPath = "TK:Preferences";  // -115, Mac
  int32_t word334 = 334;
  void* pointer69 = nullptr;               // -69 keeps the pointer it gets, answers the previous
  std::vector<unsigned char> handle159{1, 5, 9};  // -159 answers a host handle of these bytes
  std::vector<std::string> strings442{"alpha", "beta"};
  std::vector<int16_t> integers442{4, 42};
  std::vector<std::string> strings593{"one", "two", "three"};
  int16_t stringElementSize = 32;          // element size of the string arrays above
  uint8_t byte149 = 149;
  std::string answer151 = "answer";        // -151, Mac: the string and text answers
  std::vector<unsigned char> picture151{'P', 'I', 'C', 1, 0, 0, 0, 2, 0};  // trailer included
  std::vector<std::string> names325{"first", "second"};
  std::vector<std::string> users{"Designer", "Administrator"};
  std::vector<std::string> groups{"Sales"};

  std::vector<LegacyRequest> requests;     // in order
  std::vector<LegacyRequest> RequestsWith(int32_t selector) const;

 private:
  void AttachData(Host& host);      // field values, variables, pointers
  void AttachRequests(Host& host);  // areas, methods, the older interface's own requests
  LegacyRequest& Record(const CallContext& call);
  PA_VarBlock* Variable(const std::string& name, bool interprocess);
  LegacyField* FieldOf(int16_t table, int16_t field);

  Host* host_ = nullptr;
  HostHandle handle159_ = nullptr;
  std::vector<Problem> problems_;
};

}  // namespace hostsim
