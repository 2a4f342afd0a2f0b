// The time base module: one 64-bit count of time kept across deep sleep.
//
// In active mode (TBM_CR = 1) the primary timer (600 x clk_in) advances
// primary_counter and sends every value on counter_value to the eight
// wake-up comparators CMP_0..CMP_7 and to the parent.  When sleep is enabled,
// no unmasked time request is active and the earliest committed wake-up value
// is far enough ahead, it releases primary_clock_request and, on the
// acknowledge going Clear, sleeps (TBM_CR = 0): the sleep-clock timer
// (1 x clk_in) then counts secondary_counter.  When the earliest wake-up value
// comes near, a request arrives or sleep is disabled, it requests the primary
// clock again and, on the acknowledge, folds RATIO x secondary_counter into
// primary_counter and is active again.
//
// The time base binds behaviours of its own on its counter_value,
// counter_valid and wake_Up_IRQ outputs, so it sees every value on those
// connections (the latch of TBM_CNTR_VAL_*, the Gray code, the fired bits).
// On every signal input a state other than Set counts as Clear.
#pragma once

#include <cstdint>
#include <vector>

#include "catalogue/register_device.h"
#include "platform/timing.h"
#include "timebase/comparator.h"

namespace PRCMU_NMS {

class Component__tbm : public RegisterDevice<Component__tbm> {
 public:
  static constexpr const char* kClassName = "Component__tbm";
  using RegisterDevice::RegisterDevice;
  static const ComponentRows<Component__tbm>& rows();

  static constexpr unsigned kComparators = 8;
  static constexpr unsigned kTimeReqs = 32;
  // Tick indices of the two timers' callbacks.
  static constexpr unsigned kSleepClockTick = 0;  // TIMER32
  static constexpr unsigned kPrimaryTick = 1;     // TIMER

  // Register offsets (the wake-up blocks lie at 0x50 + 12n, compare_block.h).
  struct Offset {
    static constexpr uint32_t TBM_CR = 0x00;
    static constexpr uint32_t TBM_SLEEP_MODE_ENABLE_SET = 0x04;
    static constexpr uint32_t TBM_SLEEP_MODE_ENABLE_CLEAR = 0x08;
    static constexpr uint32_t TBM_SLEEP_MODE_ENABLE_OUTPUT = 0x0C;
    static constexpr uint32_t TBM_CNTR_VAL_LSB = 0x10;
    static constexpr uint32_t TBM_CNTR_VAL_MSB = 0x14;
    static constexpr uint32_t TBM_CLOCK_RATIO = 0x18;
    static constexpr uint32_t TBM_MIN_SLEEP_TIME = 0x1C;
    static constexpr uint32_t TBM_PRIMARY_CLK_REQ_ADVANCE = 0x20;
    static constexpr uint32_t TBM_TIME_REQ_MASK_SET = 0x24;
    static constexpr uint32_t TBM_TIME_REQ_MASK_CLEAR = 0x28;
    static constexpr uint32_t TBM_TIME_REQ_MASK_OUTPUT = 0x2C;
    static constexpr uint32_t TBM_COMPARATOR_INTR_MASK = 0x30;
    static constexpr uint32_t TBM_COMPARATOR_FIRED = 0x34;
    static constexpr uint32_t TBM_VALID_DELAY = 0x38;
  };

  // Values the own reset loads (reset_resources__ zeroes every word first).
  static constexpr uint32_t kValidDelayAfterReset = 8;
  static constexpr uint32_t kCompareAfterReset = 0xFFFFFFFFu;
  // Sleep is enabled only while every bit of the enable word is 1.
  static constexpr uint32_t kSleepEnabled = 0xFFFFFFFFu;

  // Parameters (booleans: any non-zero value is true).
  bool verbose = false;
  bool start_tbm = false;
  int32_t TIMER_CMP_NBR = 5;  // stored and readable only: all eight comparators take part

  // Register words.
  uint32_t TBM_CR = 0;
  uint32_t TBM_SLEEP_MODE_ENABLE_SET = 0;
  uint32_t TBM_SLEEP_MODE_ENABLE_CLEAR = 0;
  uint32_t TBM_SLEEP_MODE_ENABLE_OUTPUT = 0;
  uint32_t TBM_CNTR_VAL_LSB = 0;
  uint32_t TBM_CNTR_VAL_MSB = 0;
  uint32_t TBM_CLOCK_RATIO = 0;
  uint32_t TBM_MIN_SLEEP_TIME = 0;
  uint32_t TBM_PRIMARY_CLK_REQ_ADVANCE = 0;
  uint32_t TBM_TIME_REQ_MASK_SET = 0;
  uint32_t TBM_TIME_REQ_MASK_CLEAR = 0;
  uint32_t TBM_TIME_REQ_MASK_OUTPUT = 0;
  uint32_t TBM_COMPARATOR_INTR_MASK = 0;
  uint32_t TBM_COMPARATOR_FIRED = 0;
  uint32_t TBM_VALID_DELAY = 0;
  uint32_t TBM_COMP_VAL_LSB[kComparators] = {};
  uint32_t TBM_COMP_VAL_MSB[kComparators] = {};
  uint32_t TBM_DELTA_VAL[kComparators] = {};

  // Counting state.  Every field holds zero or false from construction, so an
  // input that arrives before the first reset reads no garbage; the reset then
  // sets the values of the reset states.
  uint64_t primary_counter = 0;
  uint64_t secondary_counter = 0;
  uint64_t count_32k = 0;
  uint64_t wake_up_int_time[kComparators] = {};
  uint32_t time_reqs = 0;        // bit i: Time_req[i] is Set; reset keeps it
  bool ack_status = false;       // primary_clock_acknowledge was last Set
  bool transition_pending = false;
  bool time_stopped = false;     // TIME_STOP was last Set; reset keeps it

  // Published ports.
  PRCMU__ClockSignal clk_in;
  PRCMU__ClockSignal HCLK_DIV_g;
  PRCMU__Signal TIME_STOP;
  PRCMU__Signal prcc_kernel_resetn;
  PRCMU__Voltage prcmu_power;
  PRCMU__Signal counter_valid;
  PRCMU__Signal wake_Up_IRQ[kComparators];
  PRCMU__Signal Time_req[kTimeReqs];
  PRCMU__Value_64 CNTR_32K_bin2gray;
  PRCMU__Value_64 CNTR_VAL_bin2gray;
  PRCMU__Value_64 counter_value;
  PRCMU__Signal primary_clock_request;
  PRCMU__Signal primary_clock_acknowledge;
  // Internal ports.
  PRCMU__Signal doreset;
  PRCMU__TimerCallback TIMER_callback_handler[2];
  PRCMU__TimerControl TIMER_control;
  PRCMU__TimerControl TIMER32_control;
  PRCMU__ClockSignal CLK38_4MZ_link;
  PRCMU__ClockSignal CLK32KZ_link;

  // Registers.
  uint32_t registerRead(uint32_t offset);
  void registerWrite(uint32_t offset, uint32_t value);

  // Behaviours.
  uint32_t abstract_port__TIMER_callback_handler__signal(unsigned index);
  void abstract_port__TIME_STOP__setValue(sg::Signal::State state);
  void abstract_port__Time_req__setValue(unsigned index, sg::Signal::State state);
  void abstract_port__primary_clock_acknowledge__setValue(sg::Signal::State state);
  void abstract_port__counter_value__setValue(uint64_t value);
  void abstract_port__counter_valid__setValue(sg::Signal::State state);
  void abstract_port__wake_Up_IRQ__setValue(unsigned index, sg::Signal::State state);
  void abstract_port__doreset__setValue(sg::Signal::State state);

  // Counting, sleep and wake.
  void update_counting(int which);
  void update_tbm_status();
  void trigger_active_mode();
  void trigger_sleep_mode();
  uint64_t min_wake_up_int_time() const;
  void update_compartor_mask_status();

  void init() override;
  void reset(int level) override;

 protected:
  void bind_ports();
  void connect_ports();

 private:
  // The timers' callbacks without an indirection through the element index.
  template <unsigned K>
  uint32_t timer_tick() {
    return abstract_port__TIMER_callback_handler__signal(K);
  }
  // The two kinds of tick, and the sleep decision of a primary tick (only
  // with verbose or sleep enabled).
  void primary_tick();
  void sleep_clock_tick();
  void decide_sleep();
  // Runs f out of line: keeps the formatting of trace texts out of the tick
  // path, which runs at every primary tick.
  template <class F>
  __attribute__((cold, noinline)) static void cold(F f) {
    f();
  }
  __attribute__((cold, noinline)) void trace_counter_valid(sg::Signal::State state) const;
  // The drives of a primary tick, planned from the connections as they stood
  // at drives_epoch_.  counter_valid reaching only the own behaviour is run
  // as a direct call.  The receivers of counter_value become a list of steps
  // in binding order: the own latch and the eight comparators (as one block,
  // in index order) are called directly, any other receiver through its
  // connector; a connection of another shape is driven through the connector.
  struct CounterStep {
    enum Kind : uint8_t { Latch, Comparators, Other } kind;
    const sg::SlaveConnector<void(uint64_t)>* other;
  };
  // How a tick drives counter_value: through the connector, the comparators
  // then the latch (the connection as the time base builds it), or step by
  // step.
  enum class CounterPlan : uint8_t { Connector, ComparatorsThenLatch, Steps };
  void resolve_tick_drives(uint64_t epoch);
  void plan_counter_value();
  void latch_counter(uint64_t value);
  void drive_counter_by_plan(uint64_t value);
  __attribute__((noinline)) void drive_counter_valid_through_connector();
  __attribute__((noinline)) void drive_counter_value_through_connector(uint64_t value);
  __attribute__((noinline)) void send_counter_gray(uint64_t count);
  void commit(unsigned n, uint64_t value);
  bool sleep_enabled() const { return TBM_SLEEP_MODE_ENABLE_OUTPUT == kSleepEnabled; }
  bool requested() const { return (time_reqs & TBM_TIME_REQ_MASK_OUTPUT) != 0; }
  uint64_t distance() const { return min_wake_up_int_time() - primary_counter; }
  uint64_t wake_margin() const;
  void request_primary_clock(sg::Signal::State state);
  std::string path() const { return getInstancePath(); }

  Component__comparator* cmp_[kComparators] = {};
  uint64_t drives_epoch_ = 0;  // 0: never resolved (the connection epoch starts at 1)
  bool valid_direct_ = false;
  CounterPlan counter_plan_ = CounterPlan::Connector;
  std::vector<CounterStep> counter_steps_;
};

// The skeleton of this type is instantiated once, with its factory
// (model/factory_*.cpp); every other file uses that instantiation.
extern template class Skeleton<Component__tbm>;
extern template class RegisterDevice<Component__tbm>;

}  // namespace PRCMU_NMS
