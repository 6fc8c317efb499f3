// The bridge between host variable records (PA_VarBlock) and RWValue. PRTKData is one host value
// seen through an RWValue; PRTKPAVar wraps one variable record, a scalar or an array, and moves
// single values or array elements between the record and the value, converting between the
// host's kinds and the value kinds.
//
// Ownership: a PRTKPAVar built from a record shares the record's host data with whoever holds the
// record, and releases nothing at destruction unless it owns the record (SetOwned). Writing a
// new text or picture into a scalar record makes the object the owner of that new data (the
// replaced data is released only when the object owned it), so nothing leaks and nothing still
// held elsewhere is freed.
//
// Host failures: a text or picture the host does not make or copy changes nothing that was
// there (a write keeps the record's or element's old value; a read gives an empty value or an
// undefined record, never an empty text or no picture as if read) and leaves an error in
// sErrorCode (the host's, or -108 when the call left the error word alone).
//
// Shared elements may move: a routine the host runs during a host call may resize the array
// through another copy of the record. Element writes address the element again after their host
// calls; the element count stays the one read at construction, so a holder that shrinks the array
// while a wrapper shares it must not let the wrapper read it again.
#pragma once

#include <cstdint>

#include "PluginRecords.h"
#include "core/RWValue.h"

// Copies the value part (from offset 2) that the layout of kind kindIndex + 1 names; the kind
// and reference bytes are the caller's to copy. Kinds outside 1 to 34 copy nothing.
void CopyVarBlockValue(const PA_VarBlock& source, PA_VarBlock& destination, int32_t kindIndex);

class PRTKData {
 public:
  PRTKData() = default;
  PRTKData(const PRTKData&) = delete;
  PRTKData& operator=(const PRTKData&) = delete;
  virtual ~PRTKData() { mValue.Clear(); }

  virtual void Refresh(int32_t index) = 0;
  virtual void GetValue(int32_t index) = 0;
  virtual void GetElement(int32_t index, PA_VarBlock* out) = 0;
  virtual void SetValue(int32_t index) = 0;

  // The value becomes an owned host picture holding a duplicate of picture (null stays null).
  void SetPictureCopy(HostPicture picture);

  RWValue& Value() { return mValue; }

 protected:
  RWValue mValue;
};

class PRTKPAVar : public PRTKData {
 public:
  explicit PRTKPAVar(const PA_VarBlock& record);
  ~PRTKPAVar() override;

  // Index -1 or -2: caches the element count of an array record (0 for a scalar).
  void Refresh(int32_t index) override;
  // The scalar value, or element index of an array (-1: the current element number).
  void GetValue(int32_t index) override;
  // A new scalar host record with the value or element; what it holds belongs to the caller.
  void GetElement(int32_t index, PA_VarBlock* out) override;
  // Writes the value, which must already hold the value kind of the record's kind.
  void SetValue(int32_t index) override;
  // Moves element from to position to, shifting the elements between by one place.
  virtual void MoveElement(int32_t from, int32_t to);

  int32_t Count() const { return mCount; }
  const PA_VarBlock& Record() const { return mRecord; }
  bool IsOwned() const { return mOwned; }
  void SetOwned(bool owned) { mOwned = owned; }

 private:
  // The element's bytes when the record is an array of raw kind arrayKind with elements and
  // 0 <= index <= n; null otherwise.
  uint8_t* Element(uint8_t arrayKind, int32_t index) const;
  // The value's UTF-16 text; null for another value kind (never a payload read as a pointer).
  const char16_t* ValueText() const;
  void SetScalarText();
  void SetScalarPicture();
  // Out becomes a record holding a host copy of the picture or text; false, with an undefined
  // record and the error word set, when the host made no copy.
  bool SetPictureElement(PA_VarBlock* out, HostPicture picture);
  bool SetTextElement(PA_VarBlock* out, const char16_t* text, int32_t n);

  int32_t mCount = 0;
  PA_VarBlock mRecord;
  bool mOwned = false;
};
