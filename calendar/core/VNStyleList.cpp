// VNStyleList and the module-wide default style list.
#include "core/VNStyleList.h"

#include <tinyxml.h>

#include <climits>
#include <string>

#include "core/XMLDocument.h"

// Looks styles up by id, hands out new ids, and keeps one list of default styles for the whole
// module. The first GetDefaultStyle call parses the XML texts into that list, and later calls
// search it. DisposeDefaultStyles deletes the list, so a style pointer obtained earlier must not
// be used after it.
VNStyleList* gVNDefaultStyles = nullptr;

const char* const kDefaultStyleXML[11] = {
    "<Style name='Default' id='0' font='Segoe UI' size='9'/>",
    "<Style name='Day Background' id='1' font='Segoe UI' size='9' bold='1' backColor='0xFFDFFFFF'/>",
    "<Style name='Day Selected Background' id='2' font='Segoe UI' size='9' bold='1' "
    "backColor='transparent'/>",
    "<Style name='Day Unused Background' id='3' font='Segoe UI' size='9' backColor='0xFFA0FFFF'/>",
    "<Style name='Day Today Background' id='4' font='Segoe UI' size='9' bold='1' "
    "backColor='0xFFDFE4FF'/>",
    "<Style name='Day Number' id='5' font='Segoe UI' size='9' bold='1' backColor='0x00000000'/>",
    "<Style name='Header' id='6' font='Segoe UI' size='9' bold='1' halign='2' "
    "backColor='transparent'/>",
    "<Style name='Event Text' id='7' font='Segoe UI' size='9'/>",
    "<Style name='Banner' id='8' font='Segoe UI' size='9' halign='2' backColor='white'/>",
    "<Style name='Special' id='9' font='Segoe UI' size='9' bold='1' backColor='transparent'/>",
    // Shares id 9 with "Special": FindStyle(9) answers "Special", so this one is reachable
    // only through the list itself.
    "<Style name='Day Today Selected Background' id='9' font='Segoe UI' size='9' bold='1' "
    "backColor='0xFFC0CAFF'/>",
};

RWStyle* VNStyleList::FindStyle(int32_t id) {
  // The first match in list order wins, and null entries are skipped.
  for (RWStyle* style : *this) {
    if (style != nullptr && style->Id() == id) return style;
  }
  return nullptr;
}

int32_t VNStyleList::NewStyleId() {
  if (IsEmpty()) return 1;
  // The last entry decides, not the highest id: ids 0, 7, 3 give 4.
  RWStyle* last = At(Count() - 1);
  if (last == nullptr) return 1;
  if (last->Id() < INT32_MAX) return last->Id() + 1;
  // A list loaded with the highest id last has no id after it: the lowest unused one is given.
  int32_t id = 1;
  while (FindStyle(id) != nullptr) ++id;
  return id;
}

namespace {

VNStyleList* BuildDefaultStyles() {
  auto* list = new VNStyleList;
  for (const char* xml : kDefaultStyleXML) {
    TiXmlDocument doc;
    std::string error;
    ParseXMLText(doc, xml, error);
    // The element belongs to doc, which is destroyed at the end of each pass, so the pointer is
    // good only while the constructor runs.
    list->Append(new RWStyle(list, doc.FirstChildElement()));
  }
  return list;
}

}  // namespace

RWStyle* GetDefaultStyle(int32_t id) {
  if (gVNDefaultStyles == nullptr) gVNDefaultStyles = BuildDefaultStyles();
  if (RWStyle* style = gVNDefaultStyles->FindStyle(id)) return style;
  // An unknown id such as 42 ends up here and gets "Default".
  if (RWStyle* style = gVNDefaultStyles->FindStyle(0)) return style;
  return gVNDefaultStyles->At(0);
}

void DisposeDefaultStyles() {
  delete gVNDefaultStyles;
  // Null makes the next GetDefaultStyle build a new list instead of searching the deleted one.
  gVNDefaultStyles = nullptr;
}
