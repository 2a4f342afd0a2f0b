// The frame of the secure control registers: the register map, bus and debug
// accesses, the fuse words with their read authorisation and the fuse file,
// init, the own reset and the reset that ip_state asks for.
#include "cpu_periph/scr.h"

#include <memory>

#include "common/regular_file.h"
#include "cpu_periph/fuse_file.h"
#include "platform/kernel_services.h"
#include "platform/pv_components.h"
#include "platform/tlm_message.h"

namespace PRCMU_NMS {

namespace {

using C = Component__SCR;
using O = C::Offset;
using P = Ports<C>;
using zqm_tlm_message::tlm_message;

// What a bus read of a fuse word it may not see returns, and what a bus read
// at an offset without a register returns when it completes.
constexpr uint32_t kRefusedRead = 0xDEADBEEFu;
constexpr unsigned int kWarningLevel = 10;

// Fuse words 60 to 63 hold a two-bit read-protection field per fuse word of
// their group of sixteen.
constexpr unsigned kFirstProtectionWord = 60;
// Fuse words 0 to 7 are never served on the bus.
constexpr unsigned kFirstReadableWord = 8;
// Fuse word 8 gives bits of SECR_SR (and SECR_CR) through two-bit fields.
constexpr unsigned kStatusWord = 8;
// The words that the own reset zeroes before the file: fuse words 0 to 31
// and their redundancy words.
constexpr unsigned kZeroedWords = 32;

struct Word8Field {
  uint32_t field;
  unsigned sr_bit;
};
constexpr Word8Field kWord8Fields[] = {
    {0x00000003u, 16}, {0x00300000u, 26}, {0x00C00000u, 27}, {0x03000000u, 28},
    {0x0C000000u, 29}, {0x30000000u, 30}, {0xC0000000u, 31},
};
constexpr uint32_t kWord8ControlField = 0x03000000u;  // also gives SECR_CR bit 28
constexpr uint32_t kWord8LockField = 0xC0000000u;     // SECR_SR bit 31
constexpr uint32_t kSecrCrFuseBits = 0x0007FF3Fu;     // cleared while it is on, set otherwise

void set_bit(uint32_t& word, unsigned bit, bool on) {
  if (on) word |= 1u << bit;
  else word &= ~(1u << bit);
}

// Each line of the fuse file that holds tokens, applied to the component.
class FuseLoader : public fuse_file::Handler {
 public:
  explicit FuseLoader(C& scr) : scr_(scr) {}
  void line(const fuse_file::Line& l) override {
    // Every line with tokens marks its word index valid and write-locked,
    // also when it is refused below.
    const uint32_t bit = 1u << (l.index % 32);
    if (l.index < 32) {
      scr_.FVR_VALID_L |= bit;
      scr_.FVR_WR_PLOCK_PRI0 |= bit;
    } else {
      scr_.FVR_VALID_H |= bit;
      scr_.FVR_WR_PLOCK_PRI1 |= bit;
    }
    const char* name = scr_.getInstanceName().c_str();
    switch (l.kind) {
      case fuse_file::LineKind::BadSyntax:
        trace(&scr_, "%s: Bad syntax in file %s at line %u\n", name, scr_.filename.c_str(), l.number);
        sg::request_stop();
        break;
      case fuse_file::LineKind::BadNumber:
        trace(&scr_, "%s: Bad number of word in file %s at line %u\n", name, scr_.filename.c_str(), l.number);
        sg::request_stop();
        break;
      case fuse_file::LineKind::Word:
        if (l.parsed) scr_.fuse_words[l.index] = l.value;
        if (scr_.verbose)
          trace(&scr_, "%s: Fuse word%d: 0x%x\n", name, static_cast<int>(l.index), scr_.fuse_words[l.index]);
        break;
    }
  }

 private:
  C& scr_;
};

}  // namespace

const ComponentRows<C>& C::rows() {
  static const ComponentRows<C> r = [] {
    ComponentRows<C> t;
    t.params = {{"filename", &C::filename}, {"error_level", &C::error_level}, {"verbose", &C::verbose},
                {"value", &C::value}};
    // The debug view lists them in this order.
    t.registers = {
        word_row(O::FVR_WR_PLOCK_PRI0, "FVR_WR_PLOCK_PRI0", 0, word<&C::FVR_WR_PLOCK_PRI0>()).read_only(),
        word_row(O::FVR_WR_PLOCK_PRI1, "FVR_WR_PLOCK_PRI1", 0, word<&C::FVR_WR_PLOCK_PRI1>()).read_only(),
        word_row(O::FVR_WR_PLOCK_EXT0, "FVR_WR_PLOCK_EXT0", 0, word<&C::FVR_WR_PLOCK_EXT0>()).read_only(),
        word_row(O::FVR_WR_PLOCK_EXT1, "FVR_WR_PLOCK_EXT1", 0, word<&C::FVR_WR_PLOCK_EXT1>()).read_only(),
        word_row(O::OTP_RD_SLOCK_L, "OTP_RD_SLOCK_L", 0, word<&C::OTP_RD_SLOCK_L>()),
        word_row(O::OTP_RD_SLOCK_H, "OTP_RD_SLOCK_H", 0, word<&C::OTP_RD_SLOCK_H>()),
        word_row(O::OTP_RD_SLOCK_EXT_L, "OTP_RD_SLOCK_EXT_L", 0, word<&C::OTP_RD_SLOCK_EXT_L>()),
        word_row(O::OTP_RD_SLOCK_EXT_H, "OTP_RD_SLOCK_EXT_H", 0, word<&C::OTP_RD_SLOCK_EXT_H>()),
        word_row(O::OTP_WR_SLOCK_L, "OTP_WR_SLOCK_L", 0, word<&C::OTP_WR_SLOCK_L>()),
        word_row(O::OTP_WR_SLOCK_H, "OTP_WR_SLOCK_H", 0, word<&C::OTP_WR_SLOCK_H>()),
        word_row(O::OTP_WR_SLOCK_EXT_L, "OTP_WR_SLOCK_EXT_L", 0, word<&C::OTP_WR_SLOCK_EXT_L>()),
        word_row(O::OTP_WR_SLOCK_EXT_H, "OTP_WR_SLOCK_EXT_H", 0, word<&C::OTP_WR_SLOCK_EXT_H>()),
        word_row(O::OTP_WR_SLOCK_X, "OTP_WR_SLOCK_X", 0, word<&C::OTP_WR_SLOCK_X>()),
        word_row(O::SECR_SR, "SECR_SR", 0xBC000000u, word<&C::SECR_SR>()).read_only(),
        word_row(O::SECR_CR, "SECR_CR", 0x10000000u, word<&C::SECR_CR>()).with_mask(0xFD07FF3Fu),
        word_row(O::SECR_CR2, "SECR_CR2", 0, word<&C::SECR_CR2>()).with_mask(0x0007FF3Fu),
        word_row(O::OTP_WR_DATA, "OTP_WR_DATA", 0, word<&C::OTP_WR_DATA>()),
        word_row(O::OTP_WR_DATA_RED, "OTP_WR_DATA_RED", 0, word<&C::OTP_WR_DATA_RED>()),
        word_row(O::OTP_RD_DATA, "OTP_RD_DATA", 0, word<&C::OTP_RD_DATA>()).read_only(),
        word_row(O::OTP_RD_DATA_RED, "OTP_RD_DATA_RED", 0, word<&C::OTP_RD_DATA_RED>()).read_only(),
        // A bus write takes only these bits; the others keep their value.
        word_row(O::OTP_CONTROL, "OTP_CONTROL", 0x00018000u, word<&C::OTP_CONTROL>()).with_mask(0x0083F0FFu),
        word_row(O::OTP_CONFIGREG, "OTP_CONFIGREG", 0x74A10CB0u, word<&C::OTP_CONFIGREG>()).read_only(),
        word_row(O::FVR_DISTURBED_L, "FVR_DISTURBED_L", 0, word<&C::FVR_DISTURBED_L>()).read_only(),
        word_row(O::FVR_DISTURBED_H, "FVR_DISTURBED_H", 0, word<&C::FVR_DISTURBED_H>()).read_only(),
        word_row(O::FVR_VALID_L, "FVR_VALID_L", 0, word<&C::FVR_VALID_L>()).read_only(),
        word_row(O::FVR_VALID_H, "FVR_VALID_H", 0, word<&C::FVR_VALID_H>()).read_only(),
        word_row(O::FVR_ERRORFLAG_L, "FVR_ERRORFLAG_L", 0, word<&C::FVR_ERRORFLAG_L>()).read_only(),
        word_row(O::FVR_ERRORFLAG_H, "FVR_ERRORFLAG_H", 0, word<&C::FVR_ERRORFLAG_H>()).read_only(),
        word_row(O::SECR_WDR, "SECR_WDR", 192, word<&C::SECR_WDR>()).read_only(),
        word_row(O::SECR_WLR, "SECR_WLR", 192, word<&C::SECR_WLR>()),
        word_row(O::SECR_WCR, "SECR_WCR", 0, word<&C::SECR_WCR>()).with_mask(0x1u),
        word_row(O::SECR_SRAMPROT, "SECR_SRAMPROT", 0, word<&C::SECR_SRAMPROT>()),
        word_row(O::SECR_SPR0, "SECR_SPR0", 0, word<&C::SECR_SPR0>()),
        word_row(O::SECR_SPR1, "SECR_SPR1", 0xFFFFFFFFu, word<&C::SECR_SPR1>()),
        word_row(O::SECR_ROSZ, "SECR_ROSZ", 0x3FF, word<&C::SECR_ROSZ>()).with_mask(0x003FF3FFu),
        // Only these bits are written; the others keep their value.
        word_row(O::SECR_DECPROT, "SECR_DECPROT", 0, word<&C::SECR_DECPROT>()).with_mask(0x0007C703u),
        word_row(O::SECR_KEK_SELECT, "SECR_KEK_SELECT", 0, word<&C::SECR_KEK_SELECT>()),
        word_row(O::SECR_KEK_REVOKE, "SECR_KEK_REVOKE", 0, word<&C::SECR_KEK_REVOKE>()),
        word_row(O::SECR_CRCF, "SECR_CRCF", 0, word<&C::SECR_CRCF>()).read_only(),
        word_row(O::SECR_TEST_REPORT, "SECR_TEST_REPORT", 0, word<&C::SECR_TEST_REPORT>()),
        word_row(O::SECR_HW_STATUS, "SECR_HW_STATUS", 0, word<&C::SECR_HW_STATUS>()).with_mask(0xFFFFFFF8u),
        word_row(O::SECR_GP0, "SECR_GP0", 0, word<&C::SECR_GP0>()),
        word_row(O::SECR_GP1, "SECR_GP1", 0, word<&C::SECR_GP1>()),
        word_row(O::SECR_GP2, "SECR_GP2", 0, word<&C::SECR_GP2>()),
        word_row(O::SECR_GP3, "SECR_GP3", 0, word<&C::SECR_GP3>()),
        word_row(O::SECR_DDR_SEC_EN, "SECR_DDR_SEC_EN", 0, word<&C::SECR_DDR_SEC_EN>()).with_mask(0x3u),
        word_row(O::SECR_DDR_ADDR_PROT_EN, "SECR_DDR_ADDR_PROT_EN", 0, word<&C::SECR_DDR_ADDR_PROT_EN>())
            .with_mask(0x7u),
        word_row(O::SECR_DDRA_START_ADDR, "SECR_DDRA_START_ADDR", 0, word<&C::SECR_DDRA_START_ADDR>())
            .with_mask(0x7FFFFu),
        word_row(O::SECR_DDRA_END_ADDR, "SECR_DDRA_END_ADDR", 0, word<&C::SECR_DDRA_END_ADDR>()).with_mask(0x7FFFFu),
        word_row(O::SECR_DDRA_RANGE_RID, "SECR_DDRA_RANGE_RID", 0, word<&C::SECR_DDRA_RANGE_RID>()).with_mask(0xFFFFu),
        word_row(O::SECR_DDRA_RANGE_WID, "SECR_DDRA_RANGE_WID", 0, word<&C::SECR_DDRA_RANGE_WID>()).with_mask(0xFFFFu),
    };
    t.ports = {
        bus_port(),
        P::master<&C::dec_prot_ctrl>("dec_prot_ctrl"),
        P::master<&C::sram_prot_sig>("sram_prot_sig"),
        P::master<&C::sram_prot_ctrl>("sram_prot_ctrl"),
        P::master<&C::SCR_R2SIZE>("SCR_R2SIZE"),
        P::master<&C::SCR_R0SIZE>("SCR_R0SIZE"),
        P::master<&C::sysresetn>("sysresetn"),
        P::slave<&C::clk_32k>("clk_32k"),
        P::slave<&C::ip_bus_clk>("ip_bus_clk"),
        P::slave<&C::ip_ker_clk>("ip_ker_clk"),
        P::slave<&C::ip_resetn>("ip_resetn"),
        P::slave<&C::ip_power>("ip_power"),
        P::master<&C::crypt_key>("crypt_key"),
        P::master<&C::scramble_key>("scramble_key"),
        device_port(),
        P::internal<&C::doreset, &C::abstract_port__doreset__setValue>("doreset"),
        P::internal<&C::secure_watchdog_callback, &C::abstract_port__secure_watchdog_callback__signal>(
            "secure_watchdog_callback"),
        P::internal<&C::secure_watchdog_control>("secure_watchdog_control"),
        P::internal<&C::bus_slave_control>("bus_slave_control"),
    };
    t.connections = bus_joins("bus_slave");
    // Init gives the bus slave its access range through its control port.
    t.connections.push_back({"", "bus_slave_control", 0, "bus_slave", "control", 0});
    t.expected = {expect<sg::PVBusSlave>("bus_slave")};
    // The watchdog counts clk_32k divided by the divider's ratio, which its
    // filter fixes: the divider has no rate port.
    t.wire(divider_wiring("Clock_10_Divider", this_port("clk_32k")));
    t.wire(timer_wiring("secure_watchdog", child_port("Clock_10_Divider", "clk_out"), "secure_watchdog_control",
                        "secure_watchdog_callback"));
    // The device state gates no bus access: it asks for the own reset, and a
    // watchdog expiry resets the platform only while it fully works.
    t.wire(device_state_wiring(DeviceStateInputs{}.with_kernel_clock("ip_ker_clk")));
    t.connect_ports = &C::connect_ports;
    return t;
  }();
  return r;
}

void C::connect_ports() { ip_state_ = child_as<Component__DeviceState_wr>("ip_state"); }

// ---- registers ------------------------------------------------------------------

bool C::registerRead(uint32_t offset, uint32_t& out) {
  if (offset < O::kFuseWordsEnd) {
    // Every byte offset of a fuse word selects the word; a refused read is
    // still answered.
    out = read_authorized(offset) ? fuse_words[offset / 4] : kRefusedRead;
    return true;
  }
  const Row* r = row_for_read(offset);
  if (r == nullptr) return false;
  out = load(*r);
  return true;
}

bool C::registerWrite(uint32_t offset, uint32_t v) {
  switch (offset) {
    case O::OTP_RD_SLOCK_L:
    case O::OTP_RD_SLOCK_H:
    case O::OTP_RD_SLOCK_EXT_L:
    case O::OTP_RD_SLOCK_EXT_H:
    case O::OTP_WR_SLOCK_L:
    case O::OTP_WR_SLOCK_H:
    case O::OTP_WR_SLOCK_EXT_L:
    case O::OTP_WR_SLOCK_EXT_H:
    case O::OTP_WR_SLOCK_X:
    case O::OTP_WR_DATA:
    case O::OTP_WR_DATA_RED:
      store(*row_for_write(offset), v);
      return true;
    case O::OTP_CONTROL:
      if ((OTP_CONTROL & kOtpBusy) != 0) {  // refused, yet the access completes
        if (verbose) trace(this, "%s: OTP busy => can't write in OTP_CONTROL\n", name());
        return true;
      }
      {
        const Row& r = *row_for_write(O::OTP_CONTROL);
        OTP_CONTROL = (OTP_CONTROL & ~r.mask) | (v & r.mask);
      }
      otp_operation();
      return true;
    default:
      return secr_write(offset, v);
  }
}

bool C::read_authorized(uint32_t offset) {
  const unsigned w = offset / 4;
  bool authorized = false;
  if (w >= kFirstReadableWord) {
    const unsigned t = w % 16;
    const unsigned g = w / 16;
    const bool field_forbids = ((fuse_words[kFirstProtectionWord + g] >> (2 * t)) & 3u) != 0;
    // Two lock rules, either of which refuses: bit t of OTP_RD_SLOCK_L, and
    // the word's own bit in its quarter's read lock, the one that OTP reads
    // obey.  A lock that software set is never bypassed.
    const bool shared_lock = ((OTP_RD_SLOCK_L >> t) & 1u) != 0;
    const bool own_lock = ((read_lock_of(w) >> (w % 32)) & 1u) != 0;
    authorized = !field_forbids && !shared_lock && !own_lock;
  }
  if (verbose) {
    if (authorized) trace(this, "%s: Read for Fuse word %i is authorized\n", name(), static_cast<int>(w));
    else trace(this, "%s: Read for Fuse word %i is not authorized\n", name(), static_cast<int>(w));
  }
  return authorized;
}

uint32_t& C::read_lock_of(unsigned w) {
  uint32_t* const locks[4] = {&OTP_RD_SLOCK_L, &OTP_RD_SLOCK_H, &OTP_RD_SLOCK_EXT_L, &OTP_RD_SLOCK_EXT_H};
  return *locks[(w / 32) % 4];
}

uint32_t& C::write_lock_of(unsigned w) {
  uint32_t* const locks[4] = {&OTP_WR_SLOCK_L, &OTP_WR_SLOCK_H, &OTP_WR_SLOCK_EXT_L, &OTP_WR_SLOCK_EXT_H};
  return *locks[(w / 32) % 4];
}

// ---- fuse file and fuse word 8 ---------------------------------------------------------

void C::load_fuses_from_file() {
  if (verbose) trace(this, "%s: Opening  fuses configuration file\n", name());
  std::unique_ptr<RegularFile> file = open_regular_file(filename);
  if (file == nullptr) {
    trace(this, "%s: Unable to open file %s\n", name(), filename.c_str());
    sg::request_stop();
    return;
  }
  FuseLoader loader(*this);
  fuse_file::read(*file, loader);
}

void C::treat_word8() {
  const uint32_t w = fuse_words[kStatusWord];
  for (const Word8Field& f : kWord8Fields) set_bit(SECR_SR, f.sr_bit, (w & f.field) != 0);
  set_bit(SECR_CR, 28, (w & kWord8ControlField) != 0);
  if ((w & kWord8LockField) != 0) SECR_CR &= ~kSecrCrFuseBits;
  else SECR_CR |= kSecrCrFuseBits;
}

// ---- bus behaviours ------------------------------------------------------------------

pv::Tx_Result C::bus_read(pv::ReadTransaction& tx, uint32_t dummy) {
  const uint32_t offset = lanes::offset_of(tx);
  uint32_t v = 0;
  if (registerRead(offset, v)) {
    if (verbose) trace(this, "%s: R @0x%x 0x%x\n", name(), offset, v);
    lanes::put_word(tx, v, offset);
    return pv::Tx_Result::Done;
  }
  tlm_message::global_warning_report(kWarningLevel, "%s: component not supported: R %d bits @0x%x\n", name(),
                                     static_cast<int>(tx.getAccessBitWidth()), offset);
  // Exit error level 1 asks for a stop and completes, 2 aborts.
  if (apply_exit_rule(ExitRule::StopOrAbort)) return pv::Tx_Result::Abort;
  lanes::put_word(tx, dummy, offset);
  return pv::Tx_Result::Done;
}

pv::Tx_Result C::bus_write(pv::WriteTransaction& tx) {
  const uint32_t offset = lanes::offset_of(tx);
  const uint32_t v = lanes::written_word(tx);
  if (registerWrite(offset, v)) {
    if (verbose) trace(this, "%s: W @0x%x 0x%x\n", name(), offset, v);
    return pv::Tx_Result::Done;
  }
  tlm_message::global_warning_report(kWarningLevel, "%s: component not supported: W %d bits 0x%x @0x%x\n", name(),
                                     static_cast<int>(tx.getAccessBitWidth()), v, offset);
  if (apply_exit_rule(ExitRule::StopOrAbort)) return pv::Tx_Result::Abort;
  return pv::Tx_Result::Done;
}

pv::Tx_Result C::abstract_port__device__read(pv::ReadTransaction tx) { return bus_read(tx, kRefusedRead); }
pv::Tx_Result C::abstract_port__device__debugRead(pv::ReadTransaction tx) { return bus_read(tx, 0); }
pv::Tx_Result C::abstract_port__device__write(pv::WriteTransaction tx) { return bus_write(tx); }
pv::Tx_Result C::abstract_port__device__debugWrite(pv::WriteTransaction tx) { return bus_write(tx); }

// ---- lifecycle ----------------------------------------------------------------------------

void C::init() {
  RegisterDevice::init();
  bus_slave_control.setAccess(0, 0x1000, pv::ACCESSTYPE_RW, pv::ACCESSMODE_DEVICE);
  for (unsigned i = 0; i < 4; ++i)
    sram_prot_sig[i].setValue(((SECR_SRAMPROT >> i) & 1u) != 0 ? sg::Signal::Set : sg::Signal::Clear);
}

void C::reset(int level) {
  RegisterDevice::reset(level);
  for (unsigned i = 0; i < kZeroedWords; ++i) {
    fuse_words[i] = 0;
    fuse_words[kFuseWords + i] = 0;
  }
  load_fuses_from_file();
  treat_word8();
  send_region_sizes();
  SECR_GP0 = SECR_GP1 = SECR_GP2 = SECR_GP3 = 0;
  send_decprot_routes();
  load_counter(SECR_WLR);
  secure_watchdog_control.cancel();
  CRC();
}

void C::abstract_port__doreset__setValue(sg::Signal::State state) {
  trace(this, "%s: Do reset!\n", getInstancePath().c_str());
  if (state == sg::Signal::Set) reset(0);
}

}  // namespace PRCMU_NMS
