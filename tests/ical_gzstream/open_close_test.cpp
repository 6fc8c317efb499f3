// Open and close rules: who owns the descriptor on each path, a second open on an open
// stream, bad descriptors, and the stream states the caller tests.
#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <string>

#include "gzstream_test_support.h"
#include "portable/Files.h"

namespace {

class GzStreamOpenClose : public ::testing::Test {
 protected:
  int OpenFile(const std::string& name, const std::string& text) {
    return gztest::OpenReadOnly(mFolder.Write(name, gztest::Gzip(text)));
  }
  gztest::TempFolder mFolder;
};

TEST_F(GzStreamOpenClose, NegativeDescriptorsAreRefused) {
  for (int fd : {-1, -2, -1000}) {
    SCOPED_TRACE(fd);
    gzstreambuf buf;
    EXPECT_EQ(buf.open(fd), nullptr);
    EXPECT_FALSE(buf.is_open());
    EXPECT_EQ(buf.close(), nullptr);

    igzstream stream;
    stream.open(fd);
    EXPECT_TRUE(stream.bad());
    EXPECT_EQ(stream.get(), std::char_traits<char>::eof());
  }
}

TEST_F(GzStreamOpenClose, MissingFileLoadsNothing) {
  // The loader's sequence: a file that does not open is skipped.
  int fd = gztest::OpenReadOnly(mFolder.path() + "/zoneinfo.ics.gz");
  ASSERT_EQ(fd, -1);
  igzstream stream;
  stream.open(fd);
  EXPECT_FALSE(stream.good());
  std::string line;
  EXPECT_FALSE(std::getline(stream, line));
}

TEST_F(GzStreamOpenClose, CloseClosesTheDescriptorOnce) {
  int fd = OpenFile("a.gz", "alpha\n");
  gzstreambuf buf;
  ASSERT_EQ(buf.open(fd), &buf);
  EXPECT_TRUE(buf.is_open());
  EXPECT_TRUE(gztest::DescriptorIsOpen(fd));
  EXPECT_EQ(buf.close(), &buf);
  EXPECT_FALSE(buf.is_open());
  EXPECT_FALSE(gztest::DescriptorIsOpen(fd));
  EXPECT_EQ(buf.close(), nullptr) << "a closed buffer cannot be closed again";
  EXPECT_EQ(buf.sgetc(), std::char_traits<char>::eof());
}

TEST_F(GzStreamOpenClose, StreamCloseKeepsItsStateWhenAlreadyClosed) {
  int fd = OpenFile("a.gz", "alpha\n");
  igzstream stream;
  stream.open(fd);
  ASSERT_TRUE(stream.good());
  stream.close();
  EXPECT_TRUE(stream.good());
  EXPECT_FALSE(gztest::DescriptorIsOpen(fd));
  stream.close();
  EXPECT_TRUE(stream.good());
}

TEST_F(GzStreamOpenClose, SecondOpenLeavesTheFirstFileOpen) {
  int first = OpenFile("first.gz", "first file\n");
  int second = OpenFile("second.gz", "second file\n");
  igzstream stream;
  stream.open(first);
  ASSERT_TRUE(stream.good());
  EXPECT_EQ(stream.rdbuf()->open(second), nullptr);
  stream.open(second);
  EXPECT_TRUE(stream.bad());

  // The refused descriptor is still the caller's to close.
  ASSERT_TRUE(gztest::DescriptorIsOpen(second));
  EXPECT_EQ(::close(second), 0);

  // The first file is still open and reads from its start.
  EXPECT_TRUE(stream.rdbuf()->is_open());
  EXPECT_EQ(gztest::ReadAll(*stream.rdbuf()), "first file\n");
  stream.close();
  EXPECT_FALSE(gztest::DescriptorIsOpen(first));
}

TEST_F(GzStreamOpenClose, ReopenAfterCloseReadsOnlyTheNewFile) {
  int first = OpenFile("first.gz", "first file\n");
  gzstreambuf buf;
  ASSERT_EQ(buf.open(first), &buf);
  ASSERT_EQ(buf.sbumpc(), 'f');  // the rest of the first refill stays unread
  ASSERT_EQ(buf.close(), &buf);
  ASSERT_EQ(buf.open(OpenFile("second.gz", "second file\n")), &buf);
  EXPECT_EQ(gztest::ReadAll(buf), "second file\n");
}

TEST_F(GzStreamOpenClose, DestructorsCloseTheDescriptor) {
  int streamFd = OpenFile("a.gz", "alpha\n");
  int bufFd = OpenFile("b.gz", "beta\n");
  {
    igzstream stream;
    stream.open(streamFd);
    ASSERT_TRUE(stream.good());
    gzstreambuf buf;
    ASSERT_EQ(buf.open(bufFd), &buf);
  }
  EXPECT_FALSE(gztest::DescriptorIsOpen(streamFd));
  EXPECT_FALSE(gztest::DescriptorIsOpen(bufFd));
}

#ifndef _WIN32  // Windows opens no descriptor on a folder
TEST_F(GzStreamOpenClose, UnreadableDescriptorEndsAtOnce) {
  // A folder opens but cannot be read: the stream ends and close still frees the descriptor.
  int fd = tkport::OpenDescriptor(mFolder.path(), O_RDONLY, 0);
  ASSERT_GE(fd, 0);
  igzstream stream;
  stream.open(fd);
  ASSERT_TRUE(stream.good());
  std::string line;
  EXPECT_FALSE(std::getline(stream, line));
  EXPECT_TRUE(stream.eof());
  stream.close();
  EXPECT_FALSE(gztest::DescriptorIsOpen(fd));
}
#endif

TEST_F(GzStreamOpenClose, DescriptorClosedBehindTheStreamFailsTheClose) {
  int fd = OpenFile("a.gz", "alpha\n");
  igzstream stream;
  stream.open(fd);
  ASSERT_TRUE(stream.good());
  ASSERT_EQ(::close(fd), 0);
  std::string line;
  EXPECT_FALSE(std::getline(stream, line));
  stream.clear();
  stream.close();
  EXPECT_TRUE(stream.bad()) << "zlib cannot close a descriptor that is already gone";
  EXPECT_FALSE(stream.rdbuf()->is_open());
}

}  // namespace
