// Attention handshake slave: the PRCMU's end of a four-phase request and
// acknowledge handshake with a peer master.  Both handshake lines are active
// low (Set asserted).  A request raises int_phase1; the firmware acknowledges
// through the toggle alias of ATTN_SLAVE_ACK; the request's release releases
// attn_ack and raises int_phase3; the toggle alias of ATTN_SLAVE_CLEAR
// releases the interrupts or re-initialises the slave.  Only the toggle
// aliases act, on the bits written.  Refused bus accesses abort.
#pragma once

#include <cstdint>

#include "catalogue/register_device.h"

namespace PRCMU_NMS {

class Component__ATTENTION_SLAVE : public RegisterDevice<Component__ATTENTION_SLAVE> {
 public:
  static constexpr const char* kClassName = "Component__ATTENTION_SLAVE";
  using RegisterDevice::RegisterDevice;
  static const ComponentRows<Component__ATTENTION_SLAVE>& rows();

  // Read offsets; ACK and CLEAR are written at four aliases each, numbered by
  // offset bits 3:2 (write, OR, AND-NOT, XOR), the last of which acts.
  struct Offset {
    static constexpr uint32_t ATTN_SLAVE_DATA = 0x00;
    static constexpr uint32_t ATTN_SLAVE_ACK0 = 0x10;
    static constexpr uint32_t ATTN_SLAVE_ACK3 = 0x1C;
    static constexpr uint32_t ATTN_SLAVE_CLEAR0 = 0x20;
    static constexpr uint32_t ATTN_SLAVE_CLEAR3 = 0x2C;
    static constexpr uint32_t ATTN_SLAVE_STATUS = 0x30;
  };
  // Which register a write alias belongs to.
  enum class Hook : uint8_t { None, Ack, Clear };

  // Refused bus accesses abort without consulting the exit error level; a
  // refused debug read gives 0 and a refused debug write completes.  The
  // messages (only with verbose) are the slave's own.
  static constexpr MissPolicy kMissPolicy = MissPolicy{}
                                                .with_read_value(0)
                                                .with_read_rule(ExitRule::Abort)
                                                .with_write_rule(ExitRule::Abort)
                                                .with_debug_read(DebugMiss::Zero)
                                                .with_data_on_abort(false)
                                                .with_error_lines(false);

  // Parameter.
  bool verbose = false;

  // Registers (all reset to 0).
  uint32_t ATTN_SLAVE_DATA = 0;
  uint32_t ATTN_SLAVE_ACK = 0;
  uint32_t ATTN_SLAVE_CLEAR = 0;
  uint32_t ATTN_SLAVE_STATUS = 0;
  // Handshake state that no reset changes.
  sg::Signal::State last_req = sg::Signal::Clear;
  bool ack_sent = false;

  // Published ports (besides pvbus_s).
  PRCMU__Frequency ip_bus_clk;
  PRCMU__Signal ip_resetn;
  PRCMU__Voltage ip_power;
  PRCMU__Signal attn_ack;
  PRCMU__Signal int_phase1;
  PRCMU__Signal int_phase3;
  PRCMU__Value attn_data;
  PRCMU__Signal attn_req;
  // Internal: the ip_state's reset request.
  PRCMU__Signal doreset;

  // The new stored word of an alias write: by offset bits 3:2, the value,
  // old OR value, old AND NOT value, old XOR value.
  static uint32_t compute_register_value(uint32_t old, uint32_t offset, uint32_t value);
  bool registerRead(uint32_t offset, uint32_t& value);
  bool registerWrite(uint32_t offset, uint32_t value);

  void abstract_port__attn_req__setValue(sg::Signal::State level);
  void abstract_port__attn_data__setValue(uint32_t value);
  void abstract_port__doreset__setValue(sg::Signal::State state);

  void init() override;
  // The slave's own reset: forwards, zeroes the four registers and releases
  // the three outputs; also run by doreset and by ATTN_SLAVE_CLEAR3 bit 2.
  void reset(int level) override;

 protected:
  void after_read(const pv::ReadTransaction& tx, uint32_t offset, bool hit) override;
  void after_write(const pv::WriteTransaction& tx, uint32_t offset, bool hit) override;

 private:
  void common_reset();
};

// The skeleton of this type is instantiated once, with its factory
// (model/factory_*.cpp); every other file uses that instantiation.
extern template class Skeleton<Component__ATTENTION_SLAVE>;
extern template class RegisterDevice<Component__ATTENTION_SLAVE>;

}  // namespace PRCMU_NMS
