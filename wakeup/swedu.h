// Wake-up event detection unit: watches 32 wake-up inputs.  Per input,
// software chooses whether it takes part (SWEDU_MASK), whether it reacts to a
// level or an edge (SWEDU_ETYPE) and which level is active (SWEDU_POLARITY).
// An accepted event sets the input's pending bit, asserts swedu_intr and
// appends the input's index to the unit's event queue, which fills and never
// drains.  Writes to the SWEDU_SET group drive the input levels as if the
// inputs had changed.  The unit answers on a 256-byte window; every access is
// served, and offsets that name no register read 0xDEADBEEF.
#pragma once

#include <cstdint>
#include <vector>

#include "catalogue/register_device.h"

namespace PRCMU_NMS {

class Component__SWEDU : public RegisterDevice<Component__SWEDU> {
 public:
  static constexpr const char* kClassName = "Component__SWEDU";
  using RegisterDevice::RegisterDevice;
  static const ComponentRows<Component__SWEDU>& rows();

  // Offsets within the unit's window.  Each of CONFIG, MASK, ETYPE, CTYPE,
  // SET and POLARITY heads a group of four (+0 write, +4 OR, +8 AND-NOT,
  // +0xC XOR; the SET group acts on the input levels instead).
  struct Offset {
    static constexpr uint32_t SWEDU_CONFIG = 0x00;
    static constexpr uint32_t SWEDU_MASK = 0x10;
    static constexpr uint32_t SWEDU_ETYPE = 0x20;
    static constexpr uint32_t SWEDU_CTYPE = 0x30;
    static constexpr uint32_t SWEDU_SET = 0x40;
    static constexpr uint32_t SWEDU_CLEAR = 0x5C;
    static constexpr uint32_t SWEDU_POLARITY = 0x60;
    static constexpr uint32_t SWEDU_FIFO_HEAD = 0x70;
    static constexpr uint32_t SWEDU_PENDING = 0x80;
    static constexpr uint32_t SWEDU_LEVEL = 0x90;
  };
  // What a read at an offset without a register returns.
  static constexpr uint32_t kNoRegisterRead = 0xDEADBEEFu;
  static constexpr unsigned kInputs = 32;
  // The queue's storage, which is also the wrap limit of its tail, and its
  // capacity from init on.
  static constexpr uint32_t kQueueStorage = 1024;
  static constexpr uint32_t kQueueCapacityFromInit = 32;

  // What a register row does besides being read.
  enum class Hook : uint8_t {
    None,          // a stored word: a write stores, within the row's bits
    SetLevels,     // 0x40: every input takes its bit of the value
    SetOnes,       // 0x44: the inputs whose bits are 1 go to 1
    SetZeros,      // 0x48: the inputs whose bits are 0 go to 0
    SetToggles,    // 0x4C: the inputs whose bits are 1 take their inverse level
    ClearPending,  // 0x5C: pending bits cleared, swedu_intr released
    FifoHead,      // 0x70: a read gives the queue's head entry
  };

  // Parameter: its low 32 bits; non-zero turns the traces on.
  int32_t verbose = 0;

  // Stored register words (reset values from the rows).
  uint32_t SWEDU_CONFIG = 0;
  uint32_t SWEDU_MASK = 0;
  uint32_t SWEDU_ETYPE = 0;
  uint32_t SWEDU_CTYPE = 0;
  uint32_t SWEDU_SET = 0;
  uint32_t SWEDU_CLEAR = 0;
  uint32_t SWEDU_POLARITY = 0;

  // State that no reset touches: the pending word (0x80), the input-level
  // word (0x90, bit i = 1 for Set) and the event queue.
  uint32_t pending = 0;
  uint32_t input_level = 0;
  std::vector<uint32_t> queue = std::vector<uint32_t>(kQueueStorage, 0u);
  uint32_t queue_head = 0;  // never moves
  uint32_t queue_tail = 0;
  uint32_t queue_count = 0;
  uint32_t queue_capacity = kQueueStorage;

  // Ports (besides pvbus_s and device of the bus-device layer).
  PRCMU__Signal state[kInputs];
  PRCMU__Signal swedu_intr;

  // Records the level of input `index` (true = Set) and decides about an
  // event.  Indexes beyond the 32 inputs change nothing.
  void setState(uint32_t index, bool level);
  uint32_t registerRead(uint64_t offset);
  void registerWrite(uint64_t offset, uint32_t value);
  // The queue entry at the head while anything is queued, else 0.
  uint32_t fifo_head() const;

  void abstract_port__state__setValue(unsigned int index, sg::Signal::State s);

  // Init forwards to busslave, then sets the queue's capacity to 32.
  void init() override;

 private:
  bool tracing() const { return verbose != 0; }
};

// The skeleton of this type is instantiated once, with its factory
// (model/factory_*.cpp); every other file uses that instantiation.
extern template class Skeleton<Component__SWEDU>;
extern template class RegisterDevice<Component__SWEDU>;

}  // namespace PRCMU_NMS
