// Id look-ups that also require the object to belong to a given workbook. The tables let any
// id name any object; using a font, format, cell or node of one workbook with another would
// leave the other workbook pointing into the first once it is deleted, so such an id is
// treated as naming nothing.
#pragma once

#include "ModuleTables.h"

namespace tabrel {

template <typename T>
T* FindIn(const IdTable<T>& table, uint32_t id, const xlswriter::workbook* owner) {
  T* object = table.Find(id);
  return object != nullptr && table.OwnerOf(id) == owner ? object : nullptr;
}

}  // namespace tabrel
