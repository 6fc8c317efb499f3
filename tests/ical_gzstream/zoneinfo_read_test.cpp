// The build's own zone database read whole through igzstream matches zcat byte for byte,
// whichever way the reader takes the characters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "gzstream_test_support.h"

namespace {

const char kZoneinfo[] = TK_ZONEINFO_FILE;

// Gives an empty string both when the pipe cannot be opened and when zcat fails, so partial output
// is never taken for the expected text.
std::string Zcat(const std::string& path) {
  std::string command = "zcat '" + path + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string out;
  char chunk[65536];
  for (size_t n; (n = fread(chunk, 1, sizeof chunk, pipe)) > 0;) out.append(chunk, n);
  return pclose(pipe) == 0 ? out : std::string();
}

struct Reader {
  const char* name;
  std::function<std::string(igzstream&)> read;
};

// Each reader must take the stream to its end, by single characters, by delimiter or by block
// copies.
const Reader kReaders[] = {
    {"byte by byte",
     [](igzstream& s) {
       std::string out;
       for (int c = s.get(); c != std::char_traits<char>::eof(); c = s.get()) out.push_back(static_cast<char>(c));
       return out;
     }},
    {"lines",
     [](igzstream& s) {
       std::string out;
       for (std::string line; std::getline(s, line);) {
         out += line;
         if (!s.eof()) out += '\n';  // getline met a newline, not the end
       }
       return out;
     }},
    {"blocks of 1000",
     [](igzstream& s) {
       std::string out;
       // A block is larger than one refill of 299 bytes, so a full read spans several. The last
       // read comes up short and fails, but gcount still holds its bytes: 2500 bytes would arrive
       // as 1000, 1000 and 500.
       char block[1000];
       while (s.read(block, sizeof block) || s.gcount() > 0) out.append(block, static_cast<size_t>(s.gcount()));
       return out;
     }},
};

TEST(GzStreamZoneinfo, ReadsLikeZcat) {
  std::string expected = Zcat(kZoneinfo);
  ASSERT_FALSE(expected.empty()) << "zcat could not read " << kZoneinfo;
  ASSERT_NE(expected.find("BEGIN:VTIMEZONE"), std::string::npos);
  for (const Reader& reader : kReaders) {
    SCOPED_TRACE(reader.name);
    int fd = gztest::OpenReadOnly(kZoneinfo);
    ASSERT_GE(fd, 0);
    igzstream stream;
    stream.open(fd);
    ASSERT_TRUE(stream.good());
    std::string got = reader.read(stream);
    EXPECT_EQ(got.size(), expected.size());
    // The overload with both ends stops at the shorter text, so a result that is too short or too
    // long still gives a valid position.
    auto difference = std::mismatch(got.begin(), got.end(), expected.begin(), expected.end());
    // Comparing inside EXPECT_TRUE keeps a failure from printing the whole database twice.
    EXPECT_TRUE(got == expected) << "first difference at byte " << (difference.first - got.begin());
    stream.close();
    // Reaching the end sets only the eof and fail bits, so a bad bit here points to a read error
    // or a failed close.
    EXPECT_FALSE(stream.bad());
  }
}

}  // namespace
