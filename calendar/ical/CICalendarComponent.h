// iCal::CICalendarComponent: the common interface of every calendar component (event, to-do,
// journal, free/busy, time zone and observances, alarm): calendar number, UID, SEQUENCE,
// embedded components, the private values of a synchronising client and change bookkeeping.
#pragma once

#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "CICalendarComponentBase.h"
#include "CICalendarMemory.h"
#include "cdstring.h"

namespace iCal {

class CICalendarComponentRecur;

class CICalendarComponent : public CICalendarComponentBase {
 public:
  enum EComponentType : int32_t {
    eVEVENT = 0,
    eVTODO = 1,
    eVJOURNAL = 2,
    eVFREEBUSY = 3,
    eVTIMEZONE = 4,
    eVALARM = 5,
    eSTANDARD = 6,
    eDAYLIGHT = 7,
  };
  using ComponentList = std::vector<CICalendarComponent*>;

  static const char* const kPrivateRURL;  // X-KALVERTO-PRIVATE-RURL
  static const char* const kPrivateETAG;  // X-KALVERTO-PRIVATE-ETAG

  CICalendarComponent(int32_t calendarRef, int32_t serial);
  CICalendarComponent(const CICalendarComponent& other);
  CICalendarComponent& operator=(const CICalendarComponent&) = delete;
  ~CICalendarComponent() override;

  // Components the parser makes come from its calendar's pool (CICalendarMemory.h).
  static void* operator new(size_t bytes) { return CICalendarMemory::Allocate(bytes); }
  static void operator delete(void* block) noexcept { CICalendarMemory::Free(block); }

  // Loads UID, SEQUENCE and the private values (taken out of the properties).
  void Finalise() override;
  // Begin line, properties, private values when asked, embedded components, end line.
  void Generate(std::ostream& os, bool includePrivate) override;
  // The text that Generate writes, appended to out: a calendar writes all its components
  // through one buffer this way.
  void AppendText(std::string& out, bool includePrivate);
  // What AppendText reads lies in several places linked by pointers. A writer of many components
  // fetches it ahead in kPrefetchSteps steps, each reading only what the step before fetched
  // (step 0 the component itself), while it writes the components before; changes nothing.
  static constexpr int kPrefetchSteps = 8;
  void PrefetchText(int step) const;

  virtual CICalendarComponent* Clone() const = 0;
  virtual int32_t GetType() const = 0;
  virtual const cdstring& GetBeginDelimiter() const = 0;
  virtual const cdstring& GetEndDelimiter() const = 0;
  virtual const cdstring& GetTypeName() const = 0;
  // Takes ownership of child when its kind is accepted; false (caller keeps it) otherwise.
  virtual bool AddComponent(CICalendarComponent* child);
  virtual const cdstring& GetMapKey() const { return mUID; }
  virtual cdstring GetMasterKey() const { return mUID; }
  // An empty text generates a new 49-character UID.
  virtual void SetUID(const cdstring& uid);
  virtual void InitDTSTAMP();
  virtual void UpdateLastModified();
  virtual void Added();
  virtual void Removed();
  virtual void Duplicated();
  virtual void Changed();
  virtual bool IsMaster() const { return true; }
  // TZIDs of this component's zoned DATE-TIME values (embedded components not visited).
  virtual void GetTimezones(std::set<cdstring>& tzids) const;
  // This component as a recurring one (an event, to-do or journal entry), or null: what a
  // dynamic_cast answers, without its search through the class tree.
  virtual CICalendarComponentRecur* AsRecurring() { return nullptr; }
  const CICalendarComponentRecur* AsRecurring() const { return const_cast<CICalendarComponent*>(this)->AsRecurring(); }

  // Slot 6 through the virtual table; on success every property of name is removed.
  bool LoadPrivateValue(const char* name, cdstring& out);
  void SetSequence(int32_t n);

  int32_t GetCalendar() const { return mCalendarRef; }
  const cdstring& GetUID() const { return mUID; }
  int32_t GetSequence() const { return mSequence; }
  int32_t GetOriginalSequence() const { return mOriginalSequence; }
  CICalendarComponent* GetOwner() const { return mOwner; }
  // Null while there is no embedded component.
  const ComponentList* GetComponents() const { return mEmbedded; }
  const cdstring& GetRURL() const { return mRURL; }
  const cdstring& GetETag() const { return mETag; }
  void SetRURL(const cdstring& v) { mRURL = v; }
  void SetETag(const cdstring& v) { mETag = v; }
  bool IsChanged() const { return mChanged; }
  int32_t GetSerial() const { return mSerial; }

 protected:
  // Appends child to the embedded list (created when missing) and makes this its owner.
  void Embed(CICalendarComponent* child);
  // Replaces every property of name by one date-time property holding the current UTC time.
  void StampNow(const char* name);
  // DTSTART into start; DTEND into end (hasEnd set), or else DTSTART plus DURATION, or else
  // the start itself; then an end not after the start is moved past it
  // (CICalendarComponentRecur::KeepEndAfterStart), except the end of an event with a date-time
  // start and neither DTEND nor DURATION: a point in time ends at its start. hasEnd is left
  // alone without a DTEND.
  void LoadStartAndEnd(CICalendarDateTime& start, bool& hasStart, CICalendarDateTime& end, bool& hasEnd,
                       bool& endFromDuration) const;

  int32_t mCalendarRef;
  cdstring mUID;
  int32_t mSequence = 0;
  int32_t mOriginalSequence = 0;
  CICalendarComponent* mOwner = nullptr;
  ComponentList* mEmbedded = nullptr;
  cdstring mRURL;
  cdstring mETag;
  bool mChanged = false;
  int32_t mSerial;
};

}  // namespace iCal
