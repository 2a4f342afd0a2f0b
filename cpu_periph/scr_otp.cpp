// The one-time-programmable memory interface of the secure control registers
// (reads and writes of fuse words with their redundancy words, under per-word
// locks) and the fuse CRC register.
#include "cpu_periph/scr.h"

namespace PRCMU_NMS {

namespace {

using C = Component__SCR;

// The fuse word groups of the four CRC sums, each in the order its bits are fed.
constexpr unsigned kCrc0[] = {7, 6, 5, 4, 3, 2, 1, 0};
constexpr unsigned kCrc1[] = {23, 22, 21, 20, 19, 18, 17, 16};
constexpr unsigned kCrc2[] = {28, 27, 26, 25};
constexpr unsigned kCrc3[] = {63, 62, 61, 60, 59, 58, 57, 56};
// The count travels with the pointer because the groups differ in length: the third feeds 4 words
// (128 bits), the others 8 words (256 bits).
struct CrcGroup {
  const unsigned* words;
  size_t count;
};
constexpr CrcGroup kCrcGroups[] = {{kCrc0, 8}, {kCrc1, 8}, {kCrc2, 4}, {kCrc3, 8}};

}  // namespace

// The whole operation completes inside this call. The helpers' early returns for a bad index or a
// locked word still come back here, so the busy bit is cleared on every path.
void C::otp_operation() {
  if (verbose) trace(this, "%s: OTP operation started\n", name());
  OTP_CONTROL |= kOtpBusy;
  if ((OTP_CONTROL & kOtpWrite) != 0) otp_write_operation();
  else otp_read_operation();
  OTP_CONTROL &= ~kOtpBusy;
  if (verbose) trace(this, "%s: OTP operation finished, releasing otp_busy\n", name());
}

void C::otp_read_operation() {
  if (verbose) trace(this, "%s:OTP read\n", name());
  const unsigned w = OTP_CONTROL & kOtpWordIndex;
  // The index field is 8 bits wide, so 128 to 255 can arrive. They must stop here, since w +
  // kFuseWords would run past the array; the allowed bit keeps its earlier value.
  if (w >= kFuseWords) return;
  // For example, word 70 is checked at bit 6 of the lock register for words 64-95.
  if (((read_lock_of(w) >> (w % 32)) & 1u) != 0) {
    // A refused read leaves both read data registers as they were.
    OTP_CONTROL &= ~kOtpAllowed;
    if (verbose) trace(this, "%s: Read operation forbidden for fuse %i\n", name(), static_cast<int>(w));
    return;
  }
  OTP_CONTROL |= kOtpAllowed;
  otp_read(w);
}

void C::otp_read(unsigned w) {
  if ((OTP_CONTROL & kOtpRedundancyMode) != 0) {
    // Redundancy mode reads back the data register, not the fuses.
    OTP_RD_DATA = OTP_WR_DATA & 0xFFFFu;
    OTP_RD_DATA_RED = 0;
  } else {
    OTP_RD_DATA = fuse_words[w];
    OTP_RD_DATA_RED = fuse_words[w + kFuseWords];
  }
}

void C::otp_write_operation() {
  if (verbose) trace(this, "%s: OTP write\n", name());
  const unsigned w = OTP_CONTROL & kOtpWordIndex;
  if (w >= kFuseWords) return;
  if (((write_lock_of(w) >> (w % 32)) & 1u) != 0) {
    OTP_CONTROL &= ~kOtpAllowed;
    if (verbose) trace(this, "%s: Write operation forbidden\n", name());
    return;
  }
  OTP_CONTROL |= kOtpAllowed;
  otp_write(w);
}

void C::otp_write(unsigned w) {
  if ((OTP_CONTROL & kOtpRedundancyMode) != 0) {
    if (verbose)
      trace(this, "%s:Writing in redundancy mode in extended area at add %i the value 0x%x\n", name(),
            static_cast<int>(w), OTP_WR_DATA);
    // The multiplication copies the low half into the high half: 0x1234 becomes 0x12341234.
    fuse_words[w] = (OTP_WR_DATA & 0xFFFFu) * 0x10001u;
  } else {
    if (verbose)
      trace(this, "%s:Writing in ECC mode in extended area at add %i the value 0x%x\n", name(), static_cast<int>(w),
            OTP_WR_DATA);
    fuse_words[w] = OTP_WR_DATA;
  }
  fuse_words[w + kFuseWords] = OTP_WR_DATA_RED;
  handle_wordlock(w);
}

// Runs after the store, so the lock bit stops the next write to this word, not the current one.
// Only the write lock is set; reads are unaffected.
void C::handle_wordlock(unsigned w) {
  if ((OTP_CONTROL & kOtpLockAfterWrite) == 0) return;
  write_lock_of(w) |= 1u << (w % 32);
  if (verbose) trace(this, "%s: Word locked after the operation\n", name());
}

// ---- CRC ------------------------------------------------------------------------------

std::string C::MakeCRC(const std::string& bits) {
  bool c[7] = {false, false, false, false, false, false, false};  // c[6] .. c[0]
  for (char ch : bits) {
    // d is the feedback bit. The shifts run from c[6] down so that each stage takes its
    // neighbour's old value. A single '1' from zero sets c[5], c[4], c[3] and c[0], giving
    // "0111001" (0x39).
    const bool d = (ch == '1') != c[6];
    c[6] = c[5];
    c[5] = c[4] != d;
    c[4] = c[3] != d;
    c[3] = c[2] != d;
    c[2] = c[1];
    c[1] = c[0];
    c[0] = d;
  }
  std::string out(7, '0');
  for (int k = 0; k < 7; ++k) out[static_cast<size_t>(k)] = c[6 - k] ? '1' : '0';
  return out;
}

uint32_t C::binstring_to_value(const std::string& bits) {
  uint32_t v = 0;
  // A shorter text leaves the low bits 0: "1" alone gives 0x40.
  for (size_t k = 0; k < 7 && k < bits.size(); ++k)
    if (bits[k] == '1') v |= 1u << (6 - k);
  return v;
}

void C::CRC() {
  uint32_t sums[4] = {0, 0, 0, 0};
  std::string bits;
  for (size_t g = 0; g < 4; ++g) {
    bits.clear();
    for (size_t k = 0; k < kCrcGroups[g].count; ++k) {
      // Words are taken straight from storage, so read locks do not affect the sums, and
      // redundancy words do not enter them.
      const uint32_t word = fuse_words[kCrcGroups[g].words[k]];
      for (int b = 31; b >= 0; --b) bits.push_back(((word >> b) & 1u) != 0 ? '1' : '0');
    }
    sums[g] = binstring_to_value(MakeCRC(bits));
  }
  // Each sum has seven bits, so the top bit of each byte stays 0.
  SECR_CRCF = sums[0] | (sums[1] << 8) | (sums[2] << 16) | (sums[3] << 24);
  if (verbose) {
    trace(this, "CRC0 sum is %x\n", sums[0]);
    trace(this, "CRC1 sum is %x\n", sums[1]);
    trace(this, "CRC2 sum is %x\n", sums[2]);
    trace(this, "CRC3 sum is %x\n", sums[3]);
    trace(this, "\n%s: CRC sum is %x\n", name(), SECR_CRCF);
  }
}

}  // namespace PRCMU_NMS
