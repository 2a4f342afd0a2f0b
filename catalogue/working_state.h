// What a peripheral gated by its power, reset and clocks asks of its
// device-state child: whether it fully works now.  The child's class lives
// above this layer; the bus-device layer knows it only by this interface.
#pragma once

namespace PRCMU_NMS {

class WorkingState {
 public:
  virtual bool fully_works() const = 0;

 protected:
  ~WorkingState() = default;
};

}  // namespace PRCMU_NMS
