// The host's answers to the older interface (16-bit selectors, the 426-byte block held in the
// tail of a current block): handle memory and transfers, 8-bit string and text conversions
// between the host's Mac character set and ANSI, the environment (compiled code, folders, tips,
// resource file, printer session and print settings), the structure (tables, fields, table
// creation) and the three requests that only the host interprets (-351, -606, 713).
//
// Every answer comes from plain state that tests set and read.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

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

// One request the host only records (-351, -606, 713, -582, -584).
struct LegacyRequest {
  int32_t selector = 0;
  int16_t table = 0;
  int64_t param[4] = {0, 0, 0, 0};
  std::string text;                  // -606: the text at param1
  std::vector<unsigned char> bytes;  // -582, -584: the settings handle's bytes
};

class LegacyInterfaceModel : public Model {
 public:
  void Attach(Host& host) override;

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

  // Host-interpreted requests.
  int16_t resFileAnswer = 0;               // error field of -351
  int16_t textAnswer = 0;                  // error field of -606
  std::string textReply = "reply";         // zero-terminated at byte 10 when textAnswer is 0
  int16_t pointerAnswer = 0;               // param2 of 713

  std::vector<LegacyRequest> requests;     // in order
  std::vector<LegacyRequest> RequestsWith(int32_t selector) const;
};

}  // namespace hostsim
