// Components: typed property access, UID/SEQUENCE bookkeeping, kinds, recurring components
// and the component database.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "CICalendar.h"
#include "CICalendarComponentKinds.h"
#include "CICalendarPropertyMap.h"
#include "CICalendarVEvent.h"
#include "CICalendarVTimezone.h"

namespace {

using namespace iCal;

// A component filled from content lines (as the parser does) and finalised.
template <typename T = CICalendarVEvent>
std::unique_ptr<T> Make(std::initializer_list<const char*> lines, int32_t calendar = 0, bool finalise = true) {
  auto c = std::make_unique<T>(calendar, 0);
  for (const char* line : lines) {
    CICalendarProperty p;
    EXPECT_TRUE(p.Parse(line)) << line;
    c->AddProperty(p);
  }
  if (finalise) c->Finalise();
  return c;
}

std::string Props(CICalendarComponentBase& c) {
  std::ostringstream os;
  c.WriteProperties(os);
  return os.str();
}

TEST(TypedAccess, Loaders) {
  auto c = Make({"SUMMARY:first", "SUMMARY:second", "DTSTART;VALUE=DATE:20240105", "SEQUENCE:7",
                 "TZOFFSETTO:+0130", "RRULE:FREQ=DAILY", "RRULE:FREQ=WEEKLY", "EXDATE:20240101T000000,20240102T000000,20240103T000000",
                 "RDATE;VALUE=PERIOD:20240110T100000Z/PT1H", "X-DUMMY;VALUE=BOOLEAN:TRUE"},
                0, false);
  cdstring text;
  EXPECT_TRUE(c->CICalendarComponentBase::LoadValue("SUMMARY", text));
  EXPECT_STREQ(text.c_str(), "first");
  CICalendarDateTime dt;
  EXPECT_TRUE(c->CICalendarComponentBase::LoadValue("DTSTART", dt));
  EXPECT_TRUE(dt.IsDateOnly());
  int32_t n = 0;
  EXPECT_TRUE(c->CICalendarComponentBase::LoadValue("SEQUENCE", n, CICalendarValue::eValueType_Integer));
  EXPECT_EQ(n, 7);
  EXPECT_TRUE(c->CICalendarComponentBase::LoadValue("TZOFFSETTO", n, CICalendarValue::eValueType_UTC_Offset));
  EXPECT_EQ(n, 5400);
  EXPECT_FALSE(c->CICalendarComponentBase::LoadValue("SEQUENCE", n, CICalendarValue::eValueType_Text));
  EXPECT_FALSE(c->CICalendarComponentBase::LoadValue("SUMMARY", n, CICalendarValue::eValueType_Integer));
  EXPECT_FALSE(c->CICalendarComponentBase::LoadValue("X-DUMMY", text));
  EXPECT_FALSE(c->CICalendarComponentBase::LoadValue("MISSING", text));
  EXPECT_STREQ(text.c_str(), "first");

  CICalendarRecurrenceSet set;
  EXPECT_TRUE(c->CICalendarComponentBase::LoadValueRRULE("RRULE", set, true));
  EXPECT_EQ(set.GetRules().size(), 2u);
  EXPECT_TRUE(c->CICalendarComponentBase::LoadValueRDATE("EXDATE", set, false));
  EXPECT_EQ(set.GetExdates().size(), 3u);
  EXPECT_TRUE(c->CICalendarComponentBase::LoadValueRDATE("RDATE", set, true));
  ASSERT_EQ(set.GetDates().size(), 1u);
  EXPECT_STREQ(set.GetDates()[0].GetText().c_str(), "20240110T100000Z");
  EXPECT_FALSE(c->CICalendarComponentBase::LoadValueRRULE("EXRULE", set, false));
}

TEST(TypedAccess, PropertyOrderAndPrivateValues) {
  auto c = Make({"SUMMARY:s", "DTSTART:20240101T100000", "DTEND:20240101T110000"}, 0, false);
  EXPECT_EQ(Props(*c), "DTEND:20240101T110000\r\nDTSTART:20240101T100000\r\nSUMMARY:s\r\n");

  auto p = Make({"UID:abc", "X-KALVERTO-PRIVATE-ETAG:e1", "X-KALVERTO-PRIVATE-ETAG:e2", "X-KALVERTO-PRIVATE-RURL:/r"});
  EXPECT_STREQ(p->GetETag().c_str(), "e1");
  EXPECT_STREQ(p->GetRURL().c_str(), "/r");
  EXPECT_FALSE(p->HasProperty("X-KALVERTO-PRIVATE-ETAG"));
  std::ostringstream without, with;
  p->Generate(without, false);
  p->Generate(with, true);
  EXPECT_EQ(without.str().find("PRIVATE"), std::string::npos);
  EXPECT_NE(with.str().find("X-KALVERTO-PRIVATE-RURL:/r\r\nX-KALVERTO-PRIVATE-ETAG:e1\r\nEND:VEVENT"), std::string::npos);
}

TEST(Components, GeneratedUIDs) {
  CICalendarVFreeBusy a(0, 0), b(0, 0);
  a.SetUID("");
  b.SetUID("");
  const std::string uid = a.GetUID().c_str();
  ASSERT_EQ(uid.size(), 49u);
  EXPECT_EQ(uid[24], '@');
  for (size_t i = 0; i < uid.size(); ++i) {
    if (i != 24) {
      EXPECT_NE(std::string("0123456789ABCDEF").find(uid[i]), std::string::npos) << uid;
    }
  }
  EXPECT_NE(a.GetUID(), b.GetUID());
  EXPECT_NE(uid.substr(25), std::string(b.GetUID().c_str()).substr(25));
  a.SetUID("given");
  EXPECT_STREQ(a.GetUID().c_str(), "given");
  EXPECT_EQ(a.GetProperties().count("UID"), 1u);
  EXPECT_EQ(Props(a), "UID:given\r\n");
}

TEST(Components, EmbeddedKinds) {
  CICalendarVEvent event(0, 0);
  CICalendarVTimezone zone(0, 0);
  auto* standard = new CICalendarVTimezoneStandard(0, 0);
  EXPECT_FALSE(event.AddComponent(standard));
  EXPECT_TRUE(zone.AddComponent(standard));
  EXPECT_EQ(standard->GetOwner(), &zone);
  auto* alarm = new CICalendarVAlarm(0, 0);
  EXPECT_FALSE(zone.AddComponent(alarm));
  EXPECT_TRUE(event.AddComponent(alarm));
  CICalendarVJournal journal(0, 0);
  CICalendarVAlarm other(0, 0);
  EXPECT_FALSE(journal.AddComponent(&other));

  std::unique_ptr<CICalendarComponent> copy(event.Clone());
  ASSERT_NE(copy->GetComponents(), nullptr);
  EXPECT_EQ((*copy->GetComponents())[0]->GetOwner(), copy.get());
}

TEST(Components, DuplicatedClearsIdentity) {
  auto event = Make({"UID:u", "SEQUENCE:3", "DTSTAMP:20240101T000000Z", "X-KALVERTO-PRIVATE-ETAG:e"});
  auto* alarm = new CICalendarVAlarm(0, 0);
  alarm->SetUID("alarm");
  alarm->SetETag("x");
  event->AddComponent(alarm);
  event->Duplicated();
  EXPECT_TRUE(event->GetUID().empty());
  EXPECT_EQ(event->GetSequence(), 0);
  EXPECT_TRUE(event->GetETag().empty());
  EXPECT_EQ(Props(*event), "");
  EXPECT_TRUE(alarm->GetUID().empty());
  EXPECT_TRUE(alarm->GetETag().empty());
}

// An edit raises SEQUENCE by one; a SEQUENCE read at the top of its 32-bit range (some servers
// write large numbers there) stays there rather than wrapping to a negative number, which
// peers would take for an older version.
TEST(Components, ChangedRaisesSequenceUpToItsLimit) {
  const struct {
    const char* line;
    int32_t after;
    const char* written;
  } cases[] = {
      {"SEQUENCE:0", 1, "SEQUENCE:1\r\n"},
      {"SEQUENCE:-5", -4, "SEQUENCE:-4\r\n"},
      {"SEQUENCE:2147483646", 2147483647, "SEQUENCE:2147483647\r\n"},
      {"SEQUENCE:2147483647", 2147483647, "SEQUENCE:2147483647\r\n"},
  };
  for (const auto& c : cases) {
    auto event = Make({"UID:u", c.line});
    event->Changed();
    EXPECT_EQ(event->GetSequence(), c.after) << c.line;
    EXPECT_EQ(event->GetProperties().count("SEQUENCE"), 1u) << c.line;
    EXPECT_NE(Props(*event).find(c.written), std::string::npos) << c.line;
  }
}

TEST(Components, Timezones) {
  auto event = Make({"DTSTART;TZID=A:20240101T100000", "DTEND;TZID=B:20240101T110000", "DTSTAMP:20240101T000000Z",
                     "DUE;VALUE=DATE;TZID=C:20240101"});
  std::set<cdstring> tzids;
  event->GetTimezones(tzids);
  EXPECT_EQ(tzids, (std::set<cdstring>{"A", "B"}));
}

// The zones of EXDATE and RDATE lists are needed too: a calendar written without their
// VTIMEZONEs leaves a reader unable to place the dates it excludes or adds.
TEST(Components, TimezonesOfDateLists) {
  auto event = Make({"DTSTART:20240101T100000Z", "EXDATE;TZID=E:20240102T100000,20240103T100000",
                     "RDATE;TZID=R:20240110T100000", "RDATE;VALUE=PERIOD;TZID=P:20240111T100000/PT1H",
                     "EXDATE;VALUE=DATE;TZID=D:20240104", "RDATE:20240112T100000Z"});
  std::set<cdstring> tzids;
  event->GetTimezones(tzids);
  EXPECT_EQ(tzids, (std::set<cdstring>{"E", "P", "R"}));
}

TEST(Recurring, StartEndTable) {
  struct Case { std::vector<const char*> lines; const char* end; bool hasEnd; bool fromDuration; };
  const Case cases[] = {
      {{"DTSTART:20240305T100000", "DURATION:PT90M"}, "20240305T113000", false, true},
      {{"DTSTART:20240305T100000", "DTEND:20240305T100000"}, "20240306T000000", true, false},
      {{"DTSTART:20240305T100000", "DTEND:20240301T100000"}, "20240306T000000", true, false},
      {{"DTSTART;VALUE=DATE:20240305"}, "20240306", false, true},
      {{"DTSTART:20240305T100000", "DTEND:20240305T120000"}, "20240305T120000", true, false},
  };
  for (const Case& c : cases) {
    auto e = std::make_unique<CICalendarVEvent>(0, 0);
    for (const char* line : c.lines) {
      CICalendarProperty p;
      p.Parse(line);
      e->AddProperty(p);
    }
    e->Finalise();
    SCOPED_TRACE(c.lines[0]);
    EXPECT_STREQ(e->GetEnd().GetText().c_str(), c.end);
    EXPECT_EQ(e->HasEnd(), c.hasEnd);
    EXPECT_EQ(e->IsEndFromDuration(), c.fromDuration);
  }
}

TEST(Recurring, KeysAndRanges) {
  const struct { std::vector<const char*> lines; const char* key; bool future; bool prior; } cases[] = {
      {{"UID:A", "RECURRENCE-ID:20240312T100000"}, "r:A20240312T100000", false, false},
      {{"UID:A"}, "u:A", false, false},
      {{"UID:A", "RECURRENCE-ID:20240312T100000Z"}, "r:A20240312T100000Z", false, false},
      {{"UID:A", "RECURRENCE-ID;RANGE=THISANDFUTURE:20240312T100000Z"}, "r:A20240312T100000Z", true, false},
      {{"UID:A", "RECURRENCE-ID;RANGE=thisandfuture:20240312T100000Z"}, "r:A20240312T100000Z", false, false},
      {{"UID:A", "RECURRENCE-ID;RANGE=THISANDPRIOR:20240312"}, "r:A20240312", false, true},
      {{}, "n:0", false, false},  // without UID: the serial number keeps it apart
  };
  for (const auto& c : cases) {
    auto e = std::make_unique<CICalendarVEvent>(0, 0);
    for (const char* line : c.lines) {
      CICalendarProperty p;
      p.Parse(line);
      e->AddProperty(p);
    }
    e->Finalise();
    EXPECT_STREQ(e->GetMapKey().c_str(), c.key);
    EXPECT_EQ(e->IsAdjustFuture(), c.future) << c.key;
    EXPECT_EQ(e->IsAdjustPrior(), c.prior) << c.key;
    EXPECT_EQ(e->IsMaster(), c.lines.size() < 2);
  }
}

// Finalising again reads the recurrence properties anew: once each, and none that is gone.
TEST(Recurring, FinalisingAgainReadsTheRecurrenceAnew) {
  auto e = Make({"UID:A", "DTSTART:20240301T090000", "RRULE:FREQ=DAILY", "EXDATE:20240302T090000"});
  e->Finalise();
  ASSERT_NE(e->GetRecurrenceSet(), nullptr);
  EXPECT_EQ(e->GetRecurrenceSet()->GetRules().size(), 1u);
  EXPECT_EQ(e->GetRecurrenceSet()->GetExdates().size(), 1u);
  e->RemoveProperties("RRULE");
  e->RemoveProperties("EXDATE");
  e->Finalise();
  EXPECT_FALSE(e->IsRecurring());
}

TEST(Recurring, Setters) {
  CICalendarVEvent e(0, 0);
  e.SetStartEnd(CICalendarDateTime(2024, 3, 5), CICalendarDateTime(2024, 3, 6));
  EXPECT_EQ(Props(e), "DTSTART;VALUE=DATE:20240305\r\n");
  e.SetStartEnd(CICalendarDateTime(2024, 3, 5), CICalendarDateTime(2024, 3, 8));
  EXPECT_EQ(Props(e), "DTEND;VALUE=DATE:20240308\r\nDTSTART;VALUE=DATE:20240305\r\n");
  const CICalendarDateTime t(2024, 3, 5, 10, 0, 0);
  e.SetStartEnd(t, t);
  EXPECT_STREQ(e.GetEnd().GetText().c_str(), "20240306T000000");
  EXPECT_EQ(Props(e), "DTEND:20240305T100000\r\nDTSTART:20240305T100000\r\n");
  e.SetSummary("x");
  e.SetSummary("");
  EXPECT_TRUE(e.GetSummary().empty());
  EXPECT_FALSE(e.HasProperty("SUMMARY"));
  e.SetDescriptionAndLocation("a\r\nb", "");
  EXPECT_STREQ(e.GetDescription().c_str(), "a\nb");
  EXPECT_FALSE(e.HasProperty("LOCATION"));
}

TEST(ComponentDB, ReplacingAndRefusing) {
  CICalendarComponentDB db;
  auto first = Make({"UID:x"});
  auto* firstRaw = first.get();
  EXPECT_TRUE(db.AddComponent(first.release()));
  EXPECT_TRUE(db.AddComponent(Make({"UID:x", "SUMMARY:second"}).release()));
  ASSERT_EQ(db.size(), 1u);
  EXPECT_NE(db.Find("u:x"), firstRaw);
  EXPECT_STREQ(static_cast<CICalendarVEvent*>(db.Find("u:x"))->GetSummary().c_str(), "second");

  EXPECT_TRUE(db.AddComponent(Make({}).release()));
  EXPECT_NE(db.Find("n:0"), nullptr);
  EXPECT_EQ(db.Find("u:"), nullptr);

  // A free/busy without UID is filed under its serial number as well.
  CICalendarComponentDB busy;
  EXPECT_TRUE(busy.AddComponent(Make<CICalendarVFreeBusy>({}).release()));
  EXPECT_NE(busy.Find("n:0"), nullptr);

  // A time zone without TZID is refused.
  CICalendarComponentDB zones;
  auto unnamed = Make<CICalendarVTimezone>({});
  EXPECT_FALSE(zones.AddComponent(unnamed.get()));
  auto zone = Make<CICalendarVTimezone>({"TZID:Z"});
  EXPECT_TRUE(zones.AddComponent(zone.release()));
  EXPECT_TRUE(zones.AddComponent(Make<CICalendarVTimezone>({"TZID:Z", "X-A:1"}).release()));
  EXPECT_EQ(zones.size(), 1u);
  EXPECT_TRUE(zones.Find("Z")->HasProperty("X-A"));
}

// A copy made a new component (Duplicated) no longer has the UID of the one it was copied
// from, so filing it replaces nothing: before, it kept its original's key and the database
// deleted the original in its favour.
TEST(ComponentDB, DuplicatedCopyIsFiledBesideItsOriginal) {
  for (const char* rid : {static_cast<const char*>(nullptr), "RECURRENCE-ID:20240312T100000"}) {
    CICalendarComponentDB db;
    auto original = Make({"UID:x", "DTSTART:20240305T100000", "SUMMARY:original"});
    if (rid != nullptr) original = Make({"UID:x", rid, "DTSTART:20240312T120000", "SUMMARY:original"});
    const cdstring key = original->GetMapKey();
    CICalendarComponent* originalRaw = original.get();
    ASSERT_TRUE(db.AddComponent(original.release()));

    std::unique_ptr<CICalendarComponent> copy(originalRaw->Clone());
    copy->Duplicated();
    EXPECT_STRNE(copy->GetMapKey().c_str(), key.c_str());
    ASSERT_TRUE(db.AddComponent(copy.release()));
    EXPECT_EQ(db.size(), 2u);
    EXPECT_EQ(db.Find(key), originalRaw);
    EXPECT_STREQ(static_cast<CICalendarVEvent*>(db.Find(key))->GetSummary().c_str(), "original");
  }
}

TEST(ComponentDB, InstancesLinkInEitherOrder) {
  for (bool masterFirst : {true, false}) {
    CICalendarComponentDB db;
    auto master = Make({"UID:m", "DTSTART:20240305T100000", "DTEND:20240305T110000", "DESCRIPTION:d",
                        "LOCATION:l", "RRULE:FREQ=WEEKLY"});
    auto* masterRaw = master.get();
    auto i1 = Make({"UID:m", "SUMMARY:moved", "RECURRENCE-ID:20240312T100000"});
    auto i2 = Make({"UID:m", "RECURRENCE-ID:20240319T100000", "DTSTART:20240319T150000", "DURATION:PT2H"});
    auto* i1Raw = i1.get();
    if (masterFirst) db.AddComponent(master.release());
    db.AddComponent(i1.release());
    db.AddComponent(i2.release());
    if (!masterFirst) db.AddComponent(master.release());
    EXPECT_EQ(i1Raw->GetMaster(), masterRaw);
    EXPECT_STREQ(i1Raw->GetStart().GetText().c_str(), "20240312T100000");
    EXPECT_STREQ(i1Raw->GetEnd().GetText().c_str(), "20240312T110000");
    EXPECT_STREQ(i1Raw->GetDescription().c_str(), "d");
    EXPECT_STREQ(i1Raw->GetLocation().c_str(), "l");
    EXPECT_EQ(i1Raw->GetRecurrenceSet(), nullptr);  // its own properties only
    CICalendarComponentDB::ComponentList instances;
    db.GetRecurrenceInstances("m", instances);
    ASSERT_EQ(instances.size(), 2u);
    EXPECT_EQ(instances[0], i1Raw);
    EXPECT_STREQ(static_cast<CICalendarVEvent*>(instances[1])->GetEnd().GetText().c_str(), "20240319T170000");

    std::unique_ptr<CICalendarComponentRecur> copy(static_cast<CICalendarComponentRecur*>(i1Raw->Clone()));
    EXPECT_EQ(copy->GetMaster(), masterRaw);
    std::unique_ptr<CICalendarComponentRecur> masterCopy(static_cast<CICalendarComponentRecur*>(masterRaw->Clone()));
    EXPECT_EQ(masterCopy->GetMaster(), masterCopy.get());

    // An instance filed again under its RECURRENCE-ID replaces the one before and is answered once.
    auto replacement = Make({"UID:m", "SUMMARY:again", "RECURRENCE-ID:20240312T100000"});
    auto* replacementRaw = replacement.get();
    db.AddComponent(replacement.release());
    instances.clear();
    db.GetRecurrenceInstances("m", instances);
    ASSERT_EQ(instances.size(), 2u);
    EXPECT_EQ(instances[0], replacementRaw);
    EXPECT_EQ(replacementRaw->GetMaster(), masterRaw);

    // Emptied, the database indexes the same instance anew.
    db.RemoveAllComponents();
    instances.clear();
    db.GetRecurrenceInstances("m", instances);
    EXPECT_TRUE(instances.empty());
    auto again = Make({"UID:m", "RECURRENCE-ID:20240312T100000"});
    auto* againRaw = again.get();
    db.AddComponent(again.release());
    db.GetRecurrenceInstances("m", instances);
    ASSERT_EQ(instances.size(), 1u);
    EXPECT_EQ(instances[0], againRaw);
  }
}

// The property map answers as a multimap ordered by the names' bytes, whose entries of one name
// keep the order they were added in: names that differ only past their first eight bytes, end
// within them, begin one another or hold bytes above 127 are found, counted, ordered and erased
// alike, over a seeded series of additions and removals.
TEST(PropertyMap, AgreesWithAMultimap) {
  const std::string names[] = {"",         "A",         "AB",         "ABC",        "ABCD",      "ABCDEFG",
                               "ABCDEFGH", "ABCDEFGHI", "ABCDEFGHIJ", "ABCDEFGHIA", "ABCDEFGX",  "ABCDEFGH\xC3",
                               "B",        "\xC3\xA9",  "X-\xFFZ",     "DTSTART",    "DTSTAMP",   "DTEND",
                               "X-KALVERTO-PRIVATE-RURL", "X-KALVERTO-PRIVATE-ETAG"};
  std::mt19937 random(20240611);
  CICalendarPropertyMap map;
  std::multimap<std::string, std::string> expected;
  const auto contents = [](const auto& m) {
    std::vector<std::string> out;
    for (const auto& entry : m) {
      const auto* text = dynamic_cast<const CICalendarPlainTextValue*>(entry.second.GetValue());
      out.push_back(std::string(entry.first.c_str()) + "=" + (text != nullptr ? text->GetValue().c_str() : "?"));
    }
    return out;
  };
  for (int step = 0; step < 400; ++step) {
    const std::string& name = names[random() % std::size(names)];
    if (random() % 4 == 0) {
      EXPECT_EQ(map.erase(name.c_str()), expected.erase(name)) << step;
    } else {
      const std::string value = std::to_string(step);
      map.emplace(cdstring(name.c_str()), CICalendarProperty(cdstring(name.c_str()), cdstring(value.c_str())));
      expected.emplace(name, value);
    }
    std::vector<std::string> want;
    for (const auto& entry : expected) want.push_back(entry.first + "=" + entry.second);
    ASSERT_EQ(contents(map), want) << step;
    for (const std::string& probe : names) {
      ASSERT_EQ(map.count(probe.c_str()), expected.count(probe)) << step << " " << probe;
      const auto found = map.find(probe.c_str());
      const auto range = expected.equal_range(probe);
      if (range.first == range.second) {
        EXPECT_TRUE(found == map.end()) << step << " " << probe;
      } else {
        ASSERT_TRUE(found != map.end()) << step << " " << probe;
        EXPECT_STREQ(found->first.c_str(), probe.c_str());
        const auto* text = dynamic_cast<const CICalendarPlainTextValue*>(found->second.GetValue());
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text->GetValue().c_str(), range.first->second.c_str()) << step << " " << probe;
      }
    }
  }
}

// Lines read into the map where their entries stay (as the parser reads them) are ordered as a
// multimap orders them, and a refused line adds nothing.
TEST(PropertyMap, ReadLinesAgreeWithAMultimap) {
  // As written, and as kept (a quoted name loses its quotes).
  const std::pair<std::string, std::string> names[] = {
      {"A", "A"}, {"ABCDEFG", "ABCDEFG"}, {"ABCDEFGH", "ABCDEFGH"}, {"ABCDEFGHI", "ABCDEFGHI"},
      {"ABCDEFGHIA", "ABCDEFGHIA"}, {"ABCDEFGX", "ABCDEFGX"}, {"DTSTART", "DTSTART"}, {"DTSTAMP", "DTSTAMP"},
      {"DTEND", "DTEND"}, {"X-KALVERTO-PRIVATE-RURL", "X-KALVERTO-PRIVATE-RURL"},
      {"X-KALVERTO-PRIVATE-ETAG", "X-KALVERTO-PRIVATE-ETAG"}, {"X-KALVERTO-PRIVATE", "X-KALVERTO-PRIVATE"},
      {"\"X-KALVERTO-PRIVATE-RURL\"", "X-KALVERTO-PRIVATE-RURL"}, {"\"Q\"", "Q"}};
  std::mt19937 random(20240612);
  CICalendarPropertyMap map;
  std::multimap<std::string, std::string> expected;
  for (int step = 0; step < 300; ++step) {
    const auto& name = names[random() % std::size(names)];
    const bool refused = random() % 5 == 0;  // an unterminated quote in a parameter
    const std::string value = std::to_string(step);
    std::string line = name.first + (refused ? ";P=\"open:" : ";P=\"^'q:;\":") + value;
    EXPECT_EQ(map.EmplaceParsed(line.data(), line.size()), !refused) << line;
    if (!refused) expected.emplace(name.second, value);
    std::vector<std::string> want;
    for (const auto& entry : expected) want.push_back(entry.first + "=" + entry.second);
    std::vector<std::string> got;
    for (const auto& entry : map) {
      std::string text;
      entry.second.GetValue()->AppendText(text);  // as read, whatever the type made of it
      got.push_back(std::string(entry.first.c_str()) + "=" + text);
      EXPECT_STREQ(entry.second.GetAttributeValue("P").c_str(), "\"q:;");
    }
    ASSERT_EQ(got, want) << step;
  }
}

}  // namespace
