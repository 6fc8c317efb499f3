// PSObject: the base of every object the host's language can address. Properties are read and
// written by four-character code with RWValue values, described by the subclass's static
// PSPropertyInfo table, and the object's whole state is saved to and loaded from XML driven by
// the same table. The base answers ' oid', 'kind' and ' xml'.
#pragma once

#include <cstdint>

#include "core/PSPropertyInfo.h"
#include "core/RWArray.h"
#include "core/RWValue.h"
#include "core/SharedFunctions.h"

class TiXmlElement;
class TiXmlNode;

enum PSObjectKind : int32_t {
  kPSKindArea = 0,      // "VN"
  kPSKindStyle = 1,     // "Style"
  kPSKindUser = 2,      // "User"
  kPSKindDay = 3,       // "Day"
  kPSKindCalendar = 4,  // "Calendar"
  kPSKindEvent = 5,     // "Event"
  kPSKindToDo = 6,      // "ToDo": the event display objects of the month view
  kPSKindCount = 13,    // the kind-name list ends here
  kPSKindDatePopup = 14,
  kPSKindTimePopup = 15,
  kPSKindColorPopup = 16,
  kPSKindPicturePopup = 17
};

// The 13 kind names, null-terminated (the enumeration names of every table's 'kind' entry).
extern const char* const kPSKindNames[];
// The five picture placement words, null-terminated.
extern const char* const kPSPicturePlacements[];
// The kind name of a kind, or null for kinds beyond the list (the popups).
const char* PSKindName(int32_t kind);

// Flags of GetProperty: report only what the object itself sets (XML saving asks this way).
constexpr int kPSGetForSaving = 1;

class PSObject : public RWValueObject {
 public:
  explicit PSObject(int32_t kind) : mKind(kind) {}
  ~PSObject() override = default;

  virtual const PSPropertyInfo* GetPropertyTable() const = 0;
  virtual bool GetProperty(int32_t code, RWValue& out, int flags);
  virtual bool SetProperty(int32_t code, const RWValue& value);
  virtual bool GetChildObjects(int32_t code, RWArray<PSObject>*& out, int flags);
  virtual RWArray<PSObject>* CopyChildObjects(int32_t code, int flags);
  virtual TiXmlElement* SaveXML(TiXmlNode* parent, const PSPropertyInfo* table, int flags);
  virtual void LoadXML(const TiXmlElement* element, const PSPropertyInfo* table);
  virtual void LoadChildElement(const PSPropertyInfo* descriptor, const TiXmlElement* element);
  virtual bool SaveChildElement(const PSPropertyInfo* descriptor, TiXmlElement* element);

  // Converts attribute text by the descriptor's type and sets the property.
  void SetPropertyFromText(const PSPropertyInfo* descriptor, const char* text);

  int32_t Kind() const { return mKind; }

 protected:
  int32_t mKind;
};

// The text of an element's children (text nodes, "Data" elements recursively, "NL" and "BR" as
// carriage returns) as a malloc'd UTF-16 text, or null when empty.
char16_t* GetXMLElementText(const TiXmlElement* element);
// Adds a text node holding the 8-bit text as the element's last child (nothing for null or "").
void AppendXMLText(TiXmlElement* element, const char* text);
