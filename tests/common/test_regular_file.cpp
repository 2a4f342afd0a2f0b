// The input files' stream buffer: which names it opens, its bytes in order
// whether read one at a time or in blocks larger than its own buffer, and a
// failed read told apart from the end.
#include <gtest/gtest.h>

#include <memory>
#include <streambuf>
#include <string>
#include <vector>

#include "common/regular_file.h"
#include "tests/support/temp_file.h"

namespace {

using PRCMU_NMS::open_regular_file;
using PRCMU_NMS::RegularFile;
using Traits = std::streambuf::traits_type;

TEST(RegularFile, OpensRegularFilesOnly) {
  const harness::TempFile file("x");
  const harness::TempDir dir;
  const harness::TempFifo fifo;
  ASSERT_FALSE(file.path().empty());
  ASSERT_FALSE(dir.path().empty());
  ASSERT_FALSE(fifo.path().empty());
  struct Case {
    const char* what;
    std::string path;
    bool opens;
  };
  const Case cases[] = {
      {"a regular file", file.path(), true},
      {"a missing file", dir.path() + "/missing", false},
      {"no name", "", false},
      {"a name holding a NUL", file.path() + std::string(1, '\0') + "x", false},
      {"a folder", dir.path(), false},
      {"a pipe without a writer", fifo.path(), false},
      {"a device", "/dev/null", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(open_regular_file(c.path) != nullptr, c.opens);
  }
}

TEST(RegularFile, GivesTheBytesInOrderWhateverTheReadSizes) {
  std::string bytes(10000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 256);
  const harness::TempFile file(bytes);
  std::unique_ptr<RegularFile> in = open_regular_file(file.path());
  ASSERT_NE(in, nullptr);

  std::string got;
  // One character, then a block that the first buffer fill only begins,
  // then one larger than the buffer, then one that runs past the end.
  got += Traits::to_char_type(in->sbumpc());
  std::vector<char> block(5000);
  ASSERT_EQ(in->sgetn(block.data(), 10), 10);
  got.append(block.data(), 10);
  ASSERT_EQ(in->sgetn(block.data(), 4500), 4500);
  got.append(block.data(), 4500);
  EXPECT_EQ(Traits::to_char_type(in->sgetc()), bytes[got.size()]) << "peeking takes nothing";
  ASSERT_EQ(in->sgetn(block.data(), 5000), 5000);
  got.append(block.data(), 5000);
  EXPECT_EQ(in->sgetn(block.data(), 5000), 489);
  got.append(block.data(), 489);
  EXPECT_EQ(got, bytes);
  EXPECT_TRUE(Traits::eq_int_type(in->sgetc(), Traits::eof()));
  EXPECT_FALSE(in->failed());
}

TEST(RegularFile, AFailedReadEndsTheStreamAndIsToldApart) {
  // A regular file whose first read fails.
  std::unique_ptr<RegularFile> in = open_regular_file("/proc/self/mem");
  ASSERT_NE(in, nullptr);
  char c[16];
  EXPECT_EQ(in->sgetn(c, sizeof c), 0);
  EXPECT_TRUE(in->failed());
  EXPECT_TRUE(Traits::eq_int_type(in->sbumpc(), Traits::eof()));
}

}  // namespace
