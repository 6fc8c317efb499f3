// iCal::CICalendar: one calendar with its properties, name, description and five component
// databases, registered by reference number. The time-zone calendar is the zone table of the
// whole process.
#pragma once

#include <cstdint>
#include <istream>
#include <map>
#include <ostream>
#include <set>

#include "CBroadcaster.h"
#include "CICalendarComponentBase.h"
#include "CICalendarComponentDB.h"
#include "CICalendarComponentRecord.h"
#include "CICalendarMemory.h"
#include "CICalendarMessages.h"
#include "cdstring.h"

namespace iCal {

class CICalendarVTimezone;

class CICalendar : public CICalendarComponentBase, public CBroadcaster {
 public:
  using ComponentFactory = CICalendarComponent* (*)(int32_t calendarRef, int32_t serial);
  struct FactoryEntry {
    ComponentFactory mFactory;
    int32_t mType;
  };
  using FactoryMap = std::map<cdstring, FactoryEntry, cdstring_less>;

  static int32_t sNextRefNum;
  static std::map<int32_t, CICalendar*> sICalendars;
  static CICalendar sTimezoneCalendar;
  static FactoryMap sComponentFactories;
  static FactoryMap sEmbeddedComponentFactories;

  CICalendar();
  ~CICalendar() override;

  static CICalendar* GetICalendar(int32_t ref);
  // Offset in seconds of the zone tzid at when, from the time-zone calendar, or else from the
  // VTIMEZONE of a calendar that carries one (the lowest calendar number first); 0 when no
  // calendar defines the zone. when is read as CICalendarTimezoneOffset.h says.
  static int32_t GetTimezoneOffset(const cdstring& tzid, const CICalendarDateTime& when);
  // Deletes every calendar but the time-zone calendar, which is emptied; numbering restarts at 2.
  static void DeleteAllCalendars();
  static void InitComponentFactories();

  void Clear();
  void AddDefaultProperties();
  void SetName(const cdstring& name);
  void SetDescription(const cdstring& text);
  void Finalise() override;
  // Gives the event a UID and DTSTAMP, files it and tells the listeners; takes ownership. An
  // event that a calendar holds already is left as it is.
  void AddNewVEvent(CICalendarComponent* event);
  void AddChangeRecord(const CICalendarComponent* component, int32_t action);

  // Reads iCalendar text; true when BEGIN:VCALENDAR was met and VERSION/CALSCALE were accepted.
  bool Parse(std::istream& in);
  void Generate(std::ostream& os, bool includePrivate) override;
  virtual void GenerateOne(std::ostream& os, CICalendarComponent* component);
  void IncludeTimezones();
  CICalendarVTimezone* FindTimezone(const cdstring& tzid) const;
  void GenerateDB(std::ostream& os, const CICalendarComponentDB& db, bool includePrivate);

  int32_t GetRef() const { return mRefNum; }
  bool IsReadOnly() const { return mReadOnly; }
  void SetReadOnly(bool v) { mReadOnly = v; }
  bool IsModified() const { return mModified; }
  void SetModified(bool v) { mModified = v; }
  const cdstring& GetName() const { return mName; }
  const cdstring& GetDescription() const { return mDescription; }
  int32_t GetComponentCounter() const { return mComponentCounter; }
  // Increases the component counter and answers the serial for a new component.
  int32_t NextSerial() { return ++mComponentCounter; }
  // The database of a component type: 1 VTODO, 2 VJOURNAL, 3 VFREEBUSY, 4 VTIMEZONE, else VEVENT.
  CICalendarComponentDB& GetDatabase(int32_t type);
  CICalendarComponentDB& GetVEvents() { return mVEvents; }
  CICalendarComponentDB& GetVToDos() { return mVToDos; }
  CICalendarComponentDB& GetVJournals() { return mVJournals; }
  CICalendarComponentDB& GetVFreeBusy() { return mVFreeBusy; }
  CICalendarComponentDB& GetVTimezones() { return mVTimezones; }
  const std::map<cdstring, CICalendarComponentRecord>& GetChangeRecords() const { return mRecords; }

 private:
  // The second half of IncludeTimezones: copies in the zones of tzids that this calendar lacks.
  void AddTimezones(const std::set<cdstring>& tzids);
  void SetTextProperty(cdstring& field, const char* property, const cdstring& text);
  // Reads again the times of the components that name one of tzids (CICalendarParser.cpp): a
  // parse calls it for the zones it filed after components that may have named them.
  void RetimeComponentsInZones(const std::set<cdstring>& tzids);
  void RemoveAllComponents();

  int32_t mRefNum;
  bool mReadOnly = false;
  bool mModified = false;
  cdstring mName;
  cdstring mDescription;
  CICalendarComponentDB mVEvents;
  CICalendarComponentDB mVToDos;
  CICalendarComponentDB mVJournals;
  CICalendarComponentDB mVFreeBusy;
  CICalendarComponentDB mVTimezones;
  std::map<cdstring, CICalendarComponentRecord> mRecords;
  int32_t mComponentCounter = 0;
  // The pool of what the parser makes for this calendar, made by the first parse.
  CICalendarMemory* mMemory = nullptr;
};

}  // namespace iCal
