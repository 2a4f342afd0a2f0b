// One-time-programmable memory operations of the secure control registers
// under their locks, and the CRC register over groups of fuse words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cpu_periph/scr_fixture.h"

namespace cpu_periph_test {
namespace {

using S = Component__SCR;

// Runs fuse operations the way bus software does: data goes into the write-data registers first,
// and a write of OTP_CONTROL then carries out one operation on the word its low bits name. Results
// are checked in the control word, the read-data and lock registers, and fuse_words, where a
// word's redundancy partner lies 128 entries higher. The CRC register is a snapshot: it moves when
// CRC() runs or at a reset, not when a fuse word changes.
constexpr uint32_t kWrite = 1u << 12;
// On a write, the low half of the data goes into both halves of the word: 0x12345678 is stored as
// 0x56785678.
constexpr uint32_t kRedundancy = 1u << 14;
// The tests never write this bit, they expect it back: set after a permitted operation, clear
// after a refused one.
constexpr uint32_t kAllowed = 1u << 22;
constexpr uint32_t kLockAfterWrite = 1u << 23;

class ScrOtp : public ScrTest {
 protected:
  void SetUp() override { make(); }
};

TEST_F(ScrOtp, OperationsFollowTheControlWordAndTheLocks) {
  struct Step {
    const char* what;
    uint32_t offset, value;  // a bus write
    uint32_t control;        // OTP_CONTROL afterwards
    uint32_t rd_data, rd_data_red;
    unsigned word;
    uint32_t word_value, redundancy_value;
  };
  const uint32_t D = 0x12345678, R = 0x9ABCDEF0;
  // State carries over between steps, so their order matters: word 70 is refused only because the
  // step before locked it. A step without a name continues the one above. Index 200 is tried twice
  // because bit 22 keeps its earlier state: clear after the refused read of word 35, set after the
  // read of word 40.
  const Step steps[] = {
      {"write data", O::OTP_WR_DATA, D, 0x00018000, 0, 0, 40, 0, 0},
      {"write redundancy data", O::OTP_WR_DATA_RED, R, 0x00018000, 0, 0, 40, 0, 0},
      // Bits 15 and 16 are written bits: the write clears them.
      {"ECC write of word 40", O::OTP_CONTROL, kWrite | 40, kAllowed | kWrite | 40, 0, 0, 40, D, R},
      {"ECC read of word 40", O::OTP_CONTROL, 40, kAllowed | 40, D, R, 40, D, R},
      {"redundancy write of word 70", O::OTP_CONTROL, kRedundancy | kWrite | 70,
       kAllowed | kRedundancy | kWrite | 70, D, R, 70, 0x56785678, R},
      {"redundancy read of word 5 reads the data register", O::OTP_CONTROL, kRedundancy | 5,
       kAllowed | kRedundancy | 5, 0x5678, 0, 5, 0, 0},
      {"a write that locks word 70", O::OTP_WR_DATA, 0x11110001, kAllowed | kRedundancy | 5, 0x5678, 0, 70,
       0x56785678, R},
      {"", O::OTP_CONTROL, kLockAfterWrite | kWrite | 70, kAllowed | kLockAfterWrite | kWrite | 70, 0x5678, 0, 70,
       0x11110001, R},
      {"a locked word is refused", O::OTP_CONTROL, kWrite | 70, kWrite | 70, 0x5678, 0, 70, 0x11110001, R},
      {"a bus write clears the lock", O::OTP_WR_SLOCK_EXT_L, 0, kWrite | 70, 0x5678, 0, 70, 0x11110001, R},
      {"", O::OTP_WR_DATA, 0x22, kWrite | 70, 0x5678, 0, 70, 0x11110001, R},
      {"", O::OTP_CONTROL, kWrite | 70, kAllowed | kWrite | 70, 0x5678, 0, 70, 0x22, R},
      {"a read lock in word 35's quarter", O::OTP_RD_SLOCK_H, 0x8, kAllowed | kWrite | 70, 0x5678, 0, 35, 0, 0},
      {"", O::OTP_CONTROL, 35, 35, 0x5678, 0, 35, 0, 0},
      {"index 200 changes nothing, bit 22 included", O::OTP_CONTROL, kWrite | 200, kWrite | 200, 0x5678, 0, 70,
       0x22, R},
      {"", O::OTP_CONTROL, 40, kAllowed | 40, D, R, 40, D, R},
      {"", O::OTP_CONTROL, 200, kAllowed | 200, D, R, 40, D, R},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << s.what << " 0x" << std::hex << s.offset << " <- 0x" << s.value);
    ASSERT_EQ(write(s.offset, s.value), 1u);
    EXPECT_EQ(read(O::OTP_CONTROL), s.control);
    EXPECT_EQ(read(O::OTP_RD_DATA), s.rd_data);
    EXPECT_EQ(read(O::OTP_RD_DATA_RED), s.rd_data_red);
    EXPECT_EQ(c().fuse_words[s.word], s.word_value);
    EXPECT_EQ(c().fuse_words[s.word + 128], s.redundancy_value);
  }
  // The lock on word 70 was cleared over the bus, and the later writes lacked kLockAfterWrite, so
  // nothing set it again.
  EXPECT_EQ(c().OTP_WR_SLOCK_EXT_L, 0u);
  EXPECT_TRUE(messages.log.empty());
}

TEST_F(ScrOtp, AWrittenWordIsServedOnTheBusAndTheLockAfterWriteSetsItsBit) {
  ASSERT_EQ(write(O::OTP_WR_DATA, 0xFEED), 1u);
  ASSERT_EQ(write(O::OTP_CONTROL, kLockAfterWrite | kWrite | 40), 1u);
  // Word 40 is read at its byte offset, 40 * 4 = 0xA0.
  EXPECT_EQ(read(0x0A0), 0xFEEDu);
  // Bit 40 - 32 = 8 here; word 70 below gets bit 70 - 64 = 6 of the next register.
  EXPECT_EQ(c().OTP_WR_SLOCK_H, 1u << 8);
  ASSERT_EQ(write(O::OTP_CONTROL, kLockAfterWrite | kWrite | 70), 1u);
  EXPECT_EQ(c().OTP_WR_SLOCK_EXT_L, 1u << 6);
}

TEST_F(ScrOtp, ABusyControlWordTakesNoWriteAndRunsNothing) {
  ASSERT_TRUE(view_write(c().cadi(), "OTP_CONTROL", 0x00200000 | 40));  // busy, as only a debugger can leave it
  ASSERT_EQ(write(O::OTP_WR_DATA, 0x77), 1u);
  const harness::Answer a = bus.write(O::OTP_CONTROL, kWrite | 40);
  EXPECT_EQ(a.result, 1u);
  // The new word is dropped whole, so the write bit does not appear.
  EXPECT_EQ(c().OTP_CONTROL, 0x00200000u | 40);
  EXPECT_EQ(c().fuse_words[40], 0u);
  EXPECT_TRUE(messages.log.empty());
  // Traced when verbose.
  c().verbose = true;
  traces.clear();
  bus.write(O::OTP_CONTROL, kWrite | 40);
  // The access trace shows the value offered, 0x1000 + 40 = 0x1028, although it was not stored.
  EXPECT_EQ(traces.texts_of(scr->get()),
            (std::vector<std::string>{"SCR: OTP busy => can't write in OTP_CONTROL\n", "SCR: W @0x150 0x1028\n"}));
}

TEST_F(ScrOtp, TheCrcSumsOfTheFourGroups) {
  struct Case {
    unsigned word;
    uint32_t value, crcf;
  };
  // The sums sit one to a byte: the same 0x39 lands in byte 0 for word 0, byte 2 for word 25 and
  // byte 3 for word 56.
  const Case cases[] = {
      {0, 0, 0},  {0, 0x00000001, 0x00000039}, {7, 0x80000000, 0x00000072},
      {25, 0x00000001, 0x00390000}, {56, 0x00000001, 0x39000000},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.word);
    for (uint32_t& w : c().fuse_words) w = 0;
    c().fuse_words[k.word] = k.value;
    // Storing into fuse_words directly does not refresh SECR_CRCF, so the sum is run by hand.
    c().CRC();
    EXPECT_EQ(read(O::SECR_CRCF), k.crcf);
  }
  // The helpers hand their results back by value.
  const std::string one = S::MakeCRC(std::string(255, '0') + "1");
  const std::string zero = S::MakeCRC("0");
  EXPECT_EQ(one, "0111001");
  EXPECT_EQ(zero, "0000000");
  EXPECT_EQ(S::binstring_to_value(one), 0x39u);
  // The x still takes up a place and reads as 0: 1011111 is 0x5F.
  EXPECT_EQ(S::binstring_to_value("1x11111"), 0x5Fu);  // only '1' counts
}

TEST_F(ScrOtp, AnOtpWriteCountsInTheCrcOnlyAfterTheNextReset) {
  ASSERT_EQ(read(O::SECR_CRCF), 0u);
  ASSERT_EQ(write(O::OTP_WR_DATA, 1), 1u);
  ASSERT_EQ(write(O::OTP_CONTROL, kWrite | 56), 1u);
  EXPECT_EQ(c().fuse_words[56], 1u);
  EXPECT_EQ(read(O::SECR_CRCF), 0u);
  doreset();
  EXPECT_EQ(read(O::SECR_CRCF), 0x39000000u);
  // Word 0 written the same way is zeroed again by the reset before the CRC.
  ASSERT_EQ(write(O::OTP_CONTROL, kWrite | 0), 1u);
  EXPECT_EQ(read(O::SECR_CRCF), 0x39000000u);
  doreset();
  // Had bit 0 of word 0 stayed set, byte 0 would hold 0x39 as well.
  EXPECT_EQ(read(O::SECR_CRCF), 0x39000000u);
  EXPECT_EQ(c().fuse_words[0], 0u);
}

}  // namespace
}  // namespace cpu_periph_test
