// Secure control registers: the chip's fuse words (loaded from the fuse
// configuration file at every own reset, served on the bus under a read
// authorisation), the one-time-programmable memory interface with its read
// and write locks, a CRC over groups of fuse words, and the SECR block: DDR
// address-range protection written into the DDR controller's register bank,
// TrustZone routes of the decoder and SRAM protection controls, two region
// sizes, general-purpose words and a secure watchdog counter on a slow tick
// divided from clk_32k.
#pragma once

#include <cstdint>
#include <string>

#include "catalogue/register_device.h"
#include "common/device_state_wr.h"
#include "platform/protocols.h"
#include "platform/pv_protocols.h"
#include "platform/timing.h"

namespace PRCMU_NMS {

class Component__SCR : public RegisterDevice<Component__SCR> {
 public:
  static constexpr const char* kClassName = "Component__SCR";
  using RegisterDevice::RegisterDevice;
  static const ComponentRows<Component__SCR>& rows();

  // ---- register offsets -------------------------------------------------------
  struct Offset {
    // Fuse words 0 to 63 at 0x000 - 0x0FC, then the registers.
    static constexpr uint32_t kFuseWordsEnd = 0x100;
    static constexpr uint32_t FVR_WR_PLOCK_PRI0 = 0x100;
    static constexpr uint32_t FVR_WR_PLOCK_PRI1 = 0x104;
    static constexpr uint32_t FVR_WR_PLOCK_EXT0 = 0x108;
    static constexpr uint32_t FVR_WR_PLOCK_EXT1 = 0x10C;
    static constexpr uint32_t OTP_RD_SLOCK_L = 0x110;
    static constexpr uint32_t OTP_RD_SLOCK_H = 0x114;
    static constexpr uint32_t OTP_RD_SLOCK_EXT_L = 0x118;
    static constexpr uint32_t OTP_RD_SLOCK_EXT_H = 0x11C;
    static constexpr uint32_t OTP_WR_SLOCK_L = 0x120;
    static constexpr uint32_t OTP_WR_SLOCK_H = 0x124;
    static constexpr uint32_t OTP_WR_SLOCK_EXT_L = 0x128;
    static constexpr uint32_t OTP_WR_SLOCK_EXT_H = 0x12C;
    static constexpr uint32_t OTP_WR_SLOCK_X = 0x130;
    static constexpr uint32_t SECR_SR = 0x134;
    static constexpr uint32_t SECR_CR = 0x138;
    static constexpr uint32_t SECR_CR2 = 0x13C;
    static constexpr uint32_t OTP_WR_DATA = 0x140;
    static constexpr uint32_t OTP_WR_DATA_RED = 0x144;
    static constexpr uint32_t OTP_RD_DATA = 0x148;
    static constexpr uint32_t OTP_RD_DATA_RED = 0x14C;
    static constexpr uint32_t OTP_CONTROL = 0x150;
    static constexpr uint32_t OTP_CONFIGREG = 0x154;
    static constexpr uint32_t FVR_DISTURBED_L = 0x158;
    static constexpr uint32_t FVR_DISTURBED_H = 0x15C;
    static constexpr uint32_t FVR_VALID_L = 0x160;
    static constexpr uint32_t FVR_VALID_H = 0x164;
    static constexpr uint32_t FVR_ERRORFLAG_L = 0x168;
    static constexpr uint32_t FVR_ERRORFLAG_H = 0x16C;
    static constexpr uint32_t SECR_WDR = 0x170;
    static constexpr uint32_t SECR_WLR = 0x174;
    static constexpr uint32_t SECR_WCR = 0x178;
    static constexpr uint32_t SECR_SRAMPROT = 0x180;
    static constexpr uint32_t SECR_SPR0 = 0x184;
    static constexpr uint32_t SECR_SPR1 = 0x188;
    static constexpr uint32_t SECR_ROSZ = 0x18C;
    static constexpr uint32_t SECR_DECPROT = 0x190;
    static constexpr uint32_t SECR_KEK_SELECT = 0x1A8;
    static constexpr uint32_t SECR_KEK_REVOKE = 0x1AC;
    static constexpr uint32_t SECR_CRCF = 0x1B8;
    static constexpr uint32_t SECR_TEST_REPORT = 0x1BC;
    static constexpr uint32_t SECR_HW_STATUS = 0x1CC;
    static constexpr uint32_t SECR_GP0 = 0x1D8;
    static constexpr uint32_t SECR_GP1 = 0x1DC;
    static constexpr uint32_t SECR_GP2 = 0x1E0;
    static constexpr uint32_t SECR_GP3 = 0x1E4;
    static constexpr uint32_t SECR_DDR_SEC_EN = 0x1E8;
    static constexpr uint32_t SECR_DDR_ADDR_PROT_EN = 0x1EC;
    static constexpr uint32_t SECR_DDRA_START_ADDR = 0x1F0;
    static constexpr uint32_t SECR_DDRA_END_ADDR = 0x1F4;
    static constexpr uint32_t SECR_DDRA_RANGE_RID = 0x1F8;
    static constexpr uint32_t SECR_DDRA_RANGE_WID = 0x1FC;
  };

  // OTP_CONTROL fields.
  static constexpr uint32_t kOtpWordIndex = 0xFFu;
  static constexpr uint32_t kOtpWrite = 1u << 12;
  static constexpr uint32_t kOtpRedundancyMode = 1u << 14;
  static constexpr uint32_t kOtpBusy = 1u << 21;
  static constexpr uint32_t kOtpAllowed = 1u << 22;
  static constexpr uint32_t kOtpLockAfterWrite = 1u << 23;

  // ---- parameters ---------------------------------------------------------------
  std::string filename = "fuse_config.txt";  // read again at every own reset
  uint32_t error_level = 0;                   // stored only
  bool verbose = false;                       // gates every trace
  uint32_t value = 0;                         // stored only

  // ---- storage --------------------------------------------------------------------
  // Fuse words 0 to 127, then the redundancy word of fuse word i at i + 128.
  static constexpr unsigned kFuseWords = 128;
  uint32_t fuse_words[2 * kFuseWords] = {};

  uint32_t FVR_WR_PLOCK_PRI0 = 0;
  uint32_t FVR_WR_PLOCK_PRI1 = 0;
  uint32_t FVR_WR_PLOCK_EXT0 = 0;
  uint32_t FVR_WR_PLOCK_EXT1 = 0;
  uint32_t OTP_RD_SLOCK_L = 0;
  uint32_t OTP_RD_SLOCK_H = 0;
  uint32_t OTP_RD_SLOCK_EXT_L = 0;
  uint32_t OTP_RD_SLOCK_EXT_H = 0;
  uint32_t OTP_WR_SLOCK_L = 0;
  uint32_t OTP_WR_SLOCK_H = 0;
  uint32_t OTP_WR_SLOCK_EXT_L = 0;
  uint32_t OTP_WR_SLOCK_EXT_H = 0;
  uint32_t OTP_WR_SLOCK_X = 0;
  uint32_t SECR_SR = 0;
  uint32_t SECR_CR = 0;
  uint32_t SECR_CR2 = 0;
  uint32_t OTP_WR_DATA = 0;
  uint32_t OTP_WR_DATA_RED = 0;
  uint32_t OTP_RD_DATA = 0;
  uint32_t OTP_RD_DATA_RED = 0;
  uint32_t OTP_CONTROL = 0;
  uint32_t OTP_CONFIGREG = 0;
  uint32_t FVR_DISTURBED_L = 0;
  uint32_t FVR_DISTURBED_H = 0;
  uint32_t FVR_VALID_L = 0;
  uint32_t FVR_VALID_H = 0;
  uint32_t FVR_ERRORFLAG_L = 0;
  uint32_t FVR_ERRORFLAG_H = 0;
  uint32_t SECR_WDR = 0;
  uint32_t SECR_WLR = 0;
  uint32_t SECR_WCR = 0;
  uint32_t SECR_SRAMPROT = 0;
  uint32_t SECR_SPR0 = 0;
  uint32_t SECR_SPR1 = 0;
  uint32_t SECR_ROSZ = 0;
  uint32_t SECR_DECPROT = 0;
  uint32_t SECR_KEK_SELECT = 0;
  uint32_t SECR_KEK_REVOKE = 0;
  uint32_t SECR_CRCF = 0;
  uint32_t SECR_TEST_REPORT = 0;
  uint32_t SECR_HW_STATUS = 0;
  uint32_t SECR_GP0 = 0;
  uint32_t SECR_GP1 = 0;
  uint32_t SECR_GP2 = 0;
  uint32_t SECR_GP3 = 0;
  uint32_t SECR_DDR_SEC_EN = 0;
  uint32_t SECR_DDR_ADDR_PROT_EN = 0;
  uint32_t SECR_DDRA_START_ADDR = 0;
  uint32_t SECR_DDRA_END_ADDR = 0;
  uint32_t SECR_DDRA_RANGE_RID = 0;
  uint32_t SECR_DDRA_RANGE_WID = 0;

  // ---- ports ------------------------------------------------------------------------
  // (pvbus_s and device come from the bus-device layer.)
  PRCMU__TZSwitchControl dec_prot_ctrl[32];
  PRCMU__Signal sram_prot_sig[4];
  PRCMU__TZSwitchControl sram_prot_ctrl[4];
  PRCMU__Value SCR_R2SIZE;
  PRCMU__Value SCR_R0SIZE;
  PRCMU__Signal sysresetn;  // never driven
  PRCMU__ClockSignal clk_32k;
  PRCMU__Frequency ip_bus_clk;
  PRCMU__Frequency ip_ker_clk;
  PRCMU__Signal ip_resetn;
  PRCMU__Voltage ip_power;
  PRCMU__Value crypt_key[8];     // never driven
  PRCMU__Value scramble_key[2];  // never driven
  // Internal.
  PRCMU__Signal doreset;
  PRCMU__TimerCallback secure_watchdog_callback;
  PRCMU__TimerControl secure_watchdog_control;
  PRCMU__PVBusSlaveControl bus_slave_control;

  // ---- registers and fuse words -------------------------------------------------------
  bool registerRead(uint32_t offset, uint32_t& value);
  bool registerWrite(uint32_t offset, uint32_t value);
  // Whether a bus read of the fuse word at byte offset `offset` (below 0x100) is served.
  bool read_authorized(uint32_t offset);
  void load_fuses_from_file();
  void treat_word8();

  // ---- one-time-programmable memory and CRC -----------------------------------------
  void otp_operation();
  void otp_read_operation();
  void otp_write_operation();
  void otp_read(unsigned w);
  void otp_write(unsigned w);
  void handle_wordlock(unsigned w);
  void CRC();
  // The CRC-7 of a text of '0' and '1' characters (x^7 + x^5 + x^4 + x^3 + 1,
  // initial value 0, most significant bit first), as seven such characters,
  // the first the most significant.
  static std::string MakeCRC(const std::string& bits);
  // The value of the first seven characters of a text, the first being bit 6;
  // only '1' counts as 1.
  static uint32_t binstring_to_value(const std::string& bits);

  // ---- protection outputs and watchdog -----------------------------------------------
  void load_counter(uint32_t count);
  uint32_t abstract_port__secure_watchdog_callback__signal();
  void reset_platform() {}

  // ---- bus behaviours, lifecycle ------------------------------------------------------
  pv::Tx_Result abstract_port__device__read(pv::ReadTransaction tx) override;
  pv::Tx_Result abstract_port__device__write(pv::WriteTransaction tx) override;
  pv::Tx_Result abstract_port__device__debugRead(pv::ReadTransaction tx) override;
  pv::Tx_Result abstract_port__device__debugWrite(pv::WriteTransaction tx) override;
  void abstract_port__doreset__setValue(sg::Signal::State state);

  void init() override;
  void reset(int level) override;

 protected:
  void connect_ports();

 private:
  const char* name() const { return getInstanceName().c_str(); }
  pv::Tx_Result bus_read(pv::ReadTransaction& tx, uint32_t dummy);
  pv::Tx_Result bus_write(pv::WriteTransaction& tx);
  // The SECR writes; false for an offset that names no writable SECR register.
  bool secr_write(uint32_t offset, uint32_t v);
  void write_decprot(uint32_t v);
  void write_sramprot(uint32_t v);
  void write_rosz(uint32_t v);
  void write_ddr(uint32_t offset, uint32_t v);
  void send_region_sizes();
  void send_decprot_routes();
  void route_decprot(unsigned i, bool on);
  // The read or write lock register of w's quarter (0-31, 32-63, 64-95, 96-127).
  uint32_t& read_lock_of(unsigned w);
  uint32_t& write_lock_of(unsigned w);

  // The device-state child, looked up once the children are joined.  The
  // SCR declares no not-working gate (its bus accesses are never refused by
  // the state), so it asks the child itself rather than fully_working().
  Component__DeviceState_wr* ip_state_ = nullptr;
};

// The skeleton of this type is instantiated once, with its factory
// (model/factory_*.cpp); every other file uses that instantiation.
extern template class Skeleton<Component__SCR>;
extern template class RegisterDevice<Component__SCR>;

}  // namespace PRCMU_NMS
