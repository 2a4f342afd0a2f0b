// Random number generator: RNG_VAL draws 16-bit values from the C library's
// rand() (never 0xAAAA or 0x5555), RNG_CR says which worlds and privilege
// levels may use the generator, and RNG_SR shows the enabled bit that follows
// the disable input, a value-read bit and the run flag that a detector raises
// when 32 equal bits follow one another in the stream of values read.  Bus
// accesses are served only while the ip_state says the peripheral fully works.
#pragma once

#include <cstdint>

#include "catalogue/register_device.h"
#include "common/device_state_wr.h"

namespace PRCMU_NMS {

class Component__RNG : public RegisterDevice<Component__RNG> {
 public:
  static constexpr const char* kClassName = "Component__RNG";
  using RegisterDevice::RegisterDevice;
  static const ComponentRows<Component__RNG>& rows();

  struct Offset {
    static constexpr uint32_t RNG_CR = 0x000;
    static constexpr uint32_t RNG_SR = 0x004;
    static constexpr uint32_t RNG_VAL = 0x008;
    // Served to secure accesses only, and nothing is decoded there.
    static constexpr uint32_t kSecureOnly0 = 0x080;
    static constexpr uint32_t kSecureOnly1 = 0x084;
    // Identification registers: fixed values, read only.
    static constexpr uint32_t RNGPERIPHID0 = 0xFE0;
    static constexpr uint32_t RNGPERIPHID1 = 0xFE4;
    static constexpr uint32_t RNGPERIPHID2 = 0xFE8;
    static constexpr uint32_t RNGPERIPHID3 = 0xFEC;
    static constexpr uint32_t RNGPCELLID0 = 0xFF0;
    static constexpr uint32_t RNGPCELLID1 = 0xFF4;
    static constexpr uint32_t RNGPCELLID2 = 0xFF8;
    static constexpr uint32_t RNGPCELLID3 = 0xFFC;
  };
  // What a row does beyond its word.
  enum class Hook : uint8_t {
    None,
    CrWrite,        // RNG_CR: masked store; bit 3 clears the value-read bit
    SrWrite,        // RNG_SR: bit 2 clears the run flag
    Draw,           // RNG_VAL: a new value
    Fixed,          // identification register: its fixed value (the row's reset value)
    FixedUntraced,  // the same, read without a trace
  };
  // RNG_CR bits: normal world allowed, unprivileged allowed, disabled flag,
  // and the stored bits (bit 2 is cleared by every write).
  static constexpr uint32_t kCrNormalWorld = 1u << 0;
  static constexpr uint32_t kCrUnprivileged = 1u << 1;
  static constexpr uint32_t kCrDisabled = 1u << 2;
  static constexpr uint32_t kCrClearsValueRead = 1u << 3;
  static constexpr uint32_t kCrWritable = 0x1FFFFBu;
  // RNG_SR bits.
  static constexpr uint32_t kSrEnabled = 1u << 0;
  static constexpr uint32_t kSrValueRead = 1u << 1;
  static constexpr uint32_t kSrRun = 1u << 2;
  // What a refused or gated access reads.
  static constexpr uint32_t kNoData = 0xDEADBEEFu;

  // A missed read: by the exit error level, 1 stops the simulation and reads
  // 0xDEADBEEF, 2 aborts, anything else reads 0xDEADBEEF; a missed write the
  // same without data.  A missed debug read gives 0.  The messages are the
  // generator's own.
  static constexpr MissPolicy kMissPolicy = MissPolicy{}
                                                .with_read_value(kNoData)
                                                .with_read_rule(ExitRule::StopOrAbort)
                                                .with_write_rule(ExitRule::StopOrAbort)
                                                .with_debug_read(DebugMiss::Zero)
                                                .with_data_on_abort(false)
                                                .with_error_lines(false);
  // Refused bus accesses complete, a read with the no-data word; the line
  // prints whatever verbose says.
  static constexpr NotWorkingGate kNotWorkingGate =
      NotWorkingGate{}.with_text("not enabled").with_read_value(kNoData);

  // Parameter.
  bool verbose = false;

  // Register words (reset values from the rows); RNG_VAL reads last_value.
  uint32_t RNG_CR = 0;
  uint32_t RNG_SR = 0;
  uint32_t last_value = 0;
  // Run detector: lengths of the current runs of 0 and 1 bits, wrapping after 255.
  uint8_t zero_run = 0;
  uint8_t one_run = 0;

  // Published ports (besides pvbus_s).
  PRCMU__Frequency ip_bus_clk;
  PRCMU__Frequency ip_ker_clk;
  PRCMU__Signal ip_resetn;
  PRCMU__Voltage ip_power;
  PRCMU__Signal disable;
  // Internal: the ip_state's reset request.
  PRCMU__Signal doreset;

  bool accessAuthorized(uint32_t offset, bool privileged, bool normal_world) const;
  bool registerRead(uint32_t offset, uint32_t* value, bool privileged, bool normal_world);
  bool registerWrite(uint32_t offset, uint32_t value, bool privileged, bool normal_world);

  void abstract_port__disable__setValue(sg::Signal::State state);
  void abstract_port__doreset__setValue(sg::Signal::State state);
  // A debug read of RNG_VAL gives the last value without a draw.
  pv::Tx_Result abstract_port__device__debugRead(pv::ReadTransaction tx) override;

  // Init and both kinds of reset clear the run counts after forwarding.
  void init() override;
  void reset(int level) override;

 protected:
  void after_read(const pv::ReadTransaction& tx, uint32_t offset, bool hit) override;
  void after_write(const pv::WriteTransaction& tx, uint32_t offset, bool hit) override;

 private:
  // Draws RNG_VAL and feeds the run detector.
  uint32_t draw();
};

// The skeleton of this type is instantiated once, with its factory
// (model/factory_*.cpp); every other file uses that instantiation.
extern template class Skeleton<Component__RNG>;
extern template class RegisterDevice<Component__RNG>;

}  // namespace PRCMU_NMS
