// Reading and writing calendars on several threads at once: each pass keeps its working text to
// itself, so every thread reads and writes exactly what a thread alone does.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CICalendar.h"

namespace {

using iCal::CICalendar;

// A calendar whose texts differ from thread to thread in length and content: escaped text,
// lines long enough to fold (with multi-byte characters at the fold), lists, recurrence rules
// and an embedded alarm, so that every buffer of the reader and the writer is used.
std::string CalendarText(int thread) {
  const std::string n = std::to_string(thread);
  std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//threads " + n + "//EN\r\n";
  for (int i = 0; i < 12 + 5 * thread; ++i) {
    const std::string id = n + "-" + std::to_string(i);
    text += "BEGIN:VEVENT\r\nUID:event-" + id + "@threads.example\r\n";
    text += "DTSTAMP:20240101T000000Z\r\nDTSTART:202403" + std::to_string(10 + i % 18) + "T0" +
            std::to_string(thread % 10) + "3000Z\r\n";
    text += "DURATION:PT" + std::to_string(30 + thread) + "M\r\n";
    text += "SUMMARY:Meeting\\, room " + id + "\\; bring notes\\nsecond line\r\n";
    text += "DESCRIPTION:" + std::string(static_cast<size_t>(60 + 13 * thread + i), 'x') + " caf\xC3\xA9 " +
            std::string(static_cast<size_t>(40 + i), 'y') + " \xE2\x82\xAC end " + id + "\r\n";
    text += "CATEGORIES:alpha,beta" + n + ",gamma\\,delta\r\n";
    if (i % 3 == 0) text += "RRULE:FREQ=WEEKLY;COUNT=" + std::to_string(3 + thread) + ";BYDAY=MO,WE\r\n";
    if (i % 4 == 1) text += "EXDATE:20240401T100000Z,20240408T100000Z\r\n";
    if (i % 2 == 0)
      text += "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Reminder " + id +
              "\\nsoon\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\n";
    text += "END:VEVENT\r\n";
  }
  text += "END:VCALENDAR\r\n";
  return text;
}

bool Parse(CICalendar& calendar, const std::string& text) {
  std::istringstream in(text);
  return calendar.Parse(in);
}

std::string Generated(CICalendar& calendar) {
  std::ostringstream out;
  calendar.Generate(out, false);
  return out.str();
}

TEST(Threads, ParallelReadsAndWritesMatchSerialOnes) {
  constexpr int kThreads = 6;
  constexpr int kRounds = 8;
  std::vector<std::string> texts;
  std::vector<std::string> expected;
  for (int t = 0; t < kThreads; ++t) {
    texts.push_back(CalendarText(t));
    CICalendar serial;
    ASSERT_TRUE(Parse(serial, texts.back())) << "thread " << t;
    expected.push_back(Generated(serial));
    ASSERT_NE(expected.back().find("caf\xC3\xA9"), std::string::npos);
  }
  for (int t = 1; t < kThreads; ++t) EXPECT_NE(expected[t], expected[0]);

  // The calendars are made and destroyed here: the registry of calendars is process-wide.
  std::vector<std::unique_ptr<CICalendar>> calendars;
  for (int i = 0; i < kThreads * kRounds; ++i) calendars.push_back(std::make_unique<CICalendar>());
  std::vector<int> mismatches(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int r = 0; r < kRounds; ++r) {
        CICalendar& calendar = *calendars[static_cast<size_t>(t * kRounds + r)];
        if (!Parse(calendar, texts[static_cast<size_t>(t)]) || Generated(calendar) != expected[static_cast<size_t>(t)])
          ++mismatches[static_cast<size_t>(t)];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(mismatches[static_cast<size_t>(t)], 0) << "thread " << t;
}

}  // namespace
