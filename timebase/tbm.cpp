/*
 * Keeps one running count across two clocks and decides when to switch between them. A primary
 * tick advances primary_counter and drives it to the comparators and the register latch; a
 * sleep-clock tick advances secondary_counter while TBM_CR is 0. Either tick may then weigh the
 * earliest committed wake-up value against the counters and ask for a switch through
 * primary_clock_request, with transition_pending marking a switch that is not settled yet.
 * Comparator firings come back through wake_Up_IRQ into TBM_COMPARATOR_FIRED. connect_ports has to
 * fill cmp_ before commits and masks can reach the comparators.
 */
#include "timebase/tbm.h"

#include "common/device_state_wr.h"
#include "platform/pv_components.h"
#include "timebase/compare_block.h"

namespace PRCMU_NMS {

namespace {

using C = Component__tbm;
using O = C::Offset;
using sg::Signal;

// The comparators' instance names, in index order.
constexpr const char* kCmp[C::kComparators] = {"CMP_0", "CMP_1", "CMP_2", "CMP_3", "CMP_4", "CMP_5", "CMP_6", "CMP_7"};

// Neighbouring counts differ in one bit of the result: 3 gives 3 ^ 1 = 2 (010) and 4 gives 4 ^ 2 =
// 6 (110).
constexpr uint64_t gray(uint64_t v) { return v ^ (v >> 1); }

}  // namespace

const ComponentRows<C>& C::rows() {
  // Built on the first call and shared by all instances: the rows name members by pointer and hold
  // no values of any one time base.
  static const ComponentRows<C> r = [] {
    using P = Ports<C>;
    ComponentRows<C> t;
    t.params = {{"verbose", &C::verbose}, {"start_tbm", &C::start_tbm}, {"TIMER_CMP_NBR", &C::TIMER_CMP_NBR}};

    // reset_resources__ zeroes every word; the own reset loads the values
    // after reset (8, all ones) itself.  The mask set and clear words read
    // back their own (never written) word.
    t.registers = {
        word_row(O::TBM_CR, "TBM_CR", 0, word<&C::TBM_CR>()).read_only(),
        word_row(O::TBM_SLEEP_MODE_ENABLE_SET, "TBM_SLEEP_MODE_ENABLE_SET", 0, word<&C::TBM_SLEEP_MODE_ENABLE_SET>())
            .write_only(),
        word_row(O::TBM_SLEEP_MODE_ENABLE_CLEAR, "TBM_SLEEP_MODE_ENABLE_CLEAR", 0,
                 word<&C::TBM_SLEEP_MODE_ENABLE_CLEAR>())
            .write_only(),
        word_row(O::TBM_SLEEP_MODE_ENABLE_OUTPUT, "TBM_SLEEP_MODE_ENABLE_OUTPUT", 0,
                 word<&C::TBM_SLEEP_MODE_ENABLE_OUTPUT>())
            .read_only(),
        word_row(O::TBM_CNTR_VAL_LSB, "TBM_CNTR_VAL_LSB", 0, word<&C::TBM_CNTR_VAL_LSB>()).read_only(),
        word_row(O::TBM_CNTR_VAL_MSB, "TBM_CNTR_VAL_MSB", 0, word<&C::TBM_CNTR_VAL_MSB>()).read_only(),
        word_row(O::TBM_CLOCK_RATIO, "TBM_CLOCK_RATIO", 0, word<&C::TBM_CLOCK_RATIO>()),
        word_row(O::TBM_MIN_SLEEP_TIME, "TBM_MIN_SLEEP_TIME", 0, word<&C::TBM_MIN_SLEEP_TIME>()),
        word_row(O::TBM_PRIMARY_CLK_REQ_ADVANCE, "TBM_PRIMARY_CLK_REQ_ADVANCE", 0,
                 word<&C::TBM_PRIMARY_CLK_REQ_ADVANCE>()),
        word_row(O::TBM_TIME_REQ_MASK_SET, "TBM_TIME_REQ_MASK_SET", 0, word<&C::TBM_TIME_REQ_MASK_SET>()),
        word_row(O::TBM_TIME_REQ_MASK_CLEAR, "TBM_TIME_REQ_MASK_CLEAR", 0, word<&C::TBM_TIME_REQ_MASK_CLEAR>()),
        word_row(O::TBM_TIME_REQ_MASK_OUTPUT, "TBM_TIME_REQ_MASK_OUTPUT", 0, word<&C::TBM_TIME_REQ_MASK_OUTPUT>())
            .read_only(),
        word_row(O::TBM_COMPARATOR_INTR_MASK, "TBM_COMPARATOR_INTR_MASK", 0, word<&C::TBM_COMPARATOR_INTR_MASK>()),
        word_row(O::TBM_COMPARATOR_FIRED, "TBM_COMPARATOR_FIRED", 0, word<&C::TBM_COMPARATOR_FIRED>()).read_only(),
        word_row(O::TBM_VALID_DELAY, "TBM_VALID_DELAY", 0, word<&C::TBM_VALID_DELAY>()),
    };
    compare_block::append_rows<&C::TBM_COMP_VAL_LSB, &C::TBM_COMP_VAL_MSB, &C::TBM_DELTA_VAL>(
        t.registers, "TBM", kComparators, 0, compare_block::Listing::ByBlock);

    t.ports = {
        P::slave<&C::clk_in>("clk_in"),
        P::master<&C::HCLK_DIV_g>("HCLK_DIV_g"),
        P::slave<&C::TIME_STOP, &C::abstract_port__TIME_STOP__setValue>("TIME_STOP"),
        bus_port(),
        P::slave<&C::prcc_kernel_resetn>("prcc_kernel_resetn"),
        P::slave<&C::prcmu_power>("prcmu_power"),
        P::master<&C::counter_valid, &C::abstract_port__counter_valid__setValue>("counter_valid"),
        P::master<&C::wake_Up_IRQ, &C::abstract_port__wake_Up_IRQ__setValue>("wake_Up_IRQ"),
        P::slave<&C::Time_req, &C::abstract_port__Time_req__setValue>("Time_req"),
        P::master<&C::CNTR_32K_bin2gray>("CNTR_32K_bin2gray"),
        P::master<&C::CNTR_VAL_bin2gray>("CNTR_VAL_bin2gray"),
        P::master<&C::counter_value, &C::abstract_port__counter_value__setValue>("counter_value"),
        P::master<&C::primary_clock_request>("primary_clock_request"),
        P::slave<&C::primary_clock_acknowledge, &C::abstract_port__primary_clock_acknowledge__setValue>(
            "primary_clock_acknowledge"),
        P::internal<&C::doreset, &C::abstract_port__doreset__setValue>("doreset"),
        device_port(),
        P::internal<&C::TIMER_callback_handler>("TIMER_callback_handler"),  // bound in bind_ports
        P::internal<&C::TIMER_control>("TIMER_control"),
        P::internal<&C::TIMER32_control>("TIMER32_control"),
        P::internal<&C::CLK38_4MZ_link>("CLK38_4MZ_link"),
        P::internal<&C::CLK32KZ_link>("CLK32KZ_link"),
    };

    // The counter to the eight comparators, their interrupts to wake_Up_IRQ.
    for (unsigned n = 0; n < kComparators; ++n)
      t.connections.push_back({"", "counter_value", 0, kCmp[n], "counter_value", 0});
    // Comparator n must reach element n, because the wake_Up_IRQ behaviour uses the element index
    // as the bit number in TBM_COMPARATOR_FIRED.
    for (unsigned n = 0; n < kComparators; ++n) t.connections.push_back({kCmp[n], "intr", 0, "", "wake_Up_IRQ", n});
    for (unsigned n = 0; n < kComparators; ++n) t.expected.push_back(expect<Component__comparator>(kCmp[n]));
    append_rows(t.connections, bus_joins());
    // The device state follows the kernel reset and the power; no bus clock.
    t.wire(device_state_wiring(
        DeviceStateInputs{}.with_bus_clock(nullptr).with_resetn("prcc_kernel_resetn").with_power("prcmu_power")));
    // The clock tree: x 384000 / 320, then x 1 / 2, for TIMER; x 1 for
    // TIMER32.  The dividers' ratios are their parameters: they have no rate
    // to join.  The first two outputs also reach internal links.
    t.wire(divider_wiring("CLK38_4MZ", this_port("clk_in")));
    t.wire(divider_wiring("CLK32KZ", this_port("clk_in")));
    t.wire(divider_wiring("CLK_DIVIDER", child_port("CLK38_4MZ", "clk_out")));
    const ConnectionRow links[] = {
        {"CLK38_4MZ", "clk_out", 0, "", "CLK38_4MZ_link", 0},
        {"CLK32KZ", "clk_out", 0, "", "CLK32KZ_link", 0},
        {"CLK_DIVIDER", "clk_out", 0, "", "HCLK_DIV_g", 0},
    };
    append_rows(t.connections, links);
    // The two timers signal two elements of one port array: TIMER32 tick 0,
    // TIMER tick 1.
    t.wire(timer_wiring("TIMER", child_port("CLK_DIVIDER", "clk_out"), "TIMER_control",
                        this_port("TIMER_callback_handler", kPrimaryTick)));
    t.wire(timer_wiring("TIMER32", child_port("CLK32KZ", "clk_out"), "TIMER32_control",
                        this_port("TIMER_callback_handler", kSleepClockTick)));
    t.bind_ports = &C::bind_ports;
    t.connect_ports = &C::connect_ports;
    return t;
  }();
  return r;
}

void C::bind_ports() {
  TIMER_callback_handler[kSleepClockTick].signal.bind<&C::timer_tick<kSleepClockTick>>(this);
  TIMER_callback_handler[kPrimaryTick].signal.bind<&C::timer_tick<kPrimaryTick>>(this);
}

// Caches the children so that a tick needs no lookup by name. An entry may be null: commit and the
// mask update skip it, and plan_counter_value calls the comparators directly only when all eight
// are present.
void C::connect_ports() {
  for (unsigned n = 0; n < kComparators; ++n) cmp_[n] = child_as<Component__comparator>(kCmp[n]);
}

// ---- lifecycle ------------------------------------------------------------------

void C::init() {
  if (verbose) trace(this, "%s: Init\n", path().c_str());
  RegisterDevice::init();
}

void C::reset(int level) {
  RegisterDevice::reset(level);
  if (verbose) trace(this, "%s: Reset\n", path().c_str());
  for (unsigned n = 0; n < kComparators; ++n) {
    // The connection holds this component's own behaviour, so the drive always
    // happens and also clears bit n of the fired word.
    wake_Up_IRQ[n].setValue(Signal::Clear);
    // The committed value restarts at 0 although the register words below become all ones. The
    // minimum over the eight therefore stays 0 until each block has had a non-zero value
    // committed, and with a running count the distance is then negative, so decide_sleep does not
    // ask for sleep.
    wake_up_int_time[n] = 0;
  }
  // Every register word, so that a reset asked for by ip_state restores the
  // registers as a control-port reset does.
  reset_resources__();
  TBM_VALID_DELAY = kValidDelayAfterReset;
  for (unsigned n = 0; n < kComparators; ++n) {
    TBM_COMP_VAL_LSB[n] = kCompareAfterReset;
    TBM_COMP_VAL_MSB[n] = kCompareAfterReset;
  }
  primary_counter = 0;
  secondary_counter = 0;
  count_32k = 0;
  ack_status = false;
  // TBM_CR is 0 here, so the time base starts out asleep. The pending flag lets a Set acknowledge
  // start active mode, since the acknowledge behaviour ignores a Set in sleep when nothing is
  // pending.
  transition_pending = true;
  // Starts both timers and goes active without waiting for an acknowledge. ack_status has to be
  // true by then, because decide_sleep takes a false one as a clock already withdrawn and would
  // sleep at once. Receivers of counter_valid see Clear and then the Set from trigger_active_mode.
  if (start_tbm) {
    ack_status = true;  // as if the primary clock were granted
    TIMER_control.set(1);
    TIMER32_control.set(1);
    counter_valid.setValue(Signal::Clear);
    trigger_active_mode();
  }
  if (verbose)
    trace(this, "%s: Time_req value 0x%x, ack_status %d\n", path().c_str(), time_reqs, ack_status ? 1 : 0);
}

void C::abstract_port__doreset__setValue(Signal::State state) {
  if (state == Signal::Set) reset(0);
}

// ---- registers ------------------------------------------------------------------

uint32_t C::registerRead(uint32_t offset) {
  // Reading changes no state, and an offset without a readable row gives 0. After a DELTA write
  // the LSB and MSB words read back the sum.
  const Row* r = row_for_read(offset);
  if (r == nullptr) {
    if (verbose) trace(this, "%s: Bad Read @0x%x\n", path().c_str(), offset);
    return 0;
  }
  const uint32_t v = load(*r);
  if (verbose) trace(this, "%s: R 0x%x @0x%x\n", path().c_str(), v, offset);
  return v;
}

void C::registerWrite(uint32_t offset, uint32_t v) {
  if (verbose) trace(this, "%s: W 0x%x @0x%x\n", path().c_str(), v, offset);
  switch (offset) {
    case O::TBM_SLEEP_MODE_ENABLE_SET:
      // Set and clear writes change only the output word; the written word itself is not stored.
      // Sleep needs all 32 bits, so writing 0xFFFF0000 and then 0x0000FFFF enables it, and
      // clearing any single bit disables it again.
      TBM_SLEEP_MODE_ENABLE_OUTPUT |= v;
      update_tbm_status();
      return;
    case O::TBM_SLEEP_MODE_ENABLE_CLEAR:
      TBM_SLEEP_MODE_ENABLE_OUTPUT &= ~v;
      update_tbm_status();
      return;
    case O::TBM_CLOCK_RATIO:
      TBM_CLOCK_RATIO = v;  // no re-evaluation
      return;
    case O::TBM_MIN_SLEEP_TIME:
      TBM_MIN_SLEEP_TIME = v;
      update_tbm_status();
      return;
    case O::TBM_PRIMARY_CLK_REQ_ADVANCE:
      TBM_PRIMARY_CLK_REQ_ADVANCE = v;
      update_tbm_status();
      return;
    case O::TBM_TIME_REQ_MASK_SET:
      TBM_TIME_REQ_MASK_OUTPUT |= v;
      update_tbm_status();
      return;
    case O::TBM_TIME_REQ_MASK_CLEAR:
      TBM_TIME_REQ_MASK_OUTPUT &= ~v;
      update_tbm_status();
      return;
    case O::TBM_COMPARATOR_INTR_MASK:
      TBM_COMPARATOR_INTR_MASK = v;
      update_compartor_mask_status();
      return;
    case O::TBM_VALID_DELAY:
      TBM_VALID_DELAY = v;
      return;
    default:
      break;
  }
  unsigned n = 0;
  compare_block::Word w = compare_block::Word::Lsb;
  // Offset 0x6C lies 28 bytes past 0x50: 28 / 12 = 2 names the block and (28 % 12) / 4 = 1 the MSB
  // word. 0xB0 would be block 8 and is refused.
  if (!compare_block::decode(offset, kComparators, &n, &w)) {
    // The read-only registers too: nothing changes.
    if (verbose) trace(this, "%s: Bad Write @0x%x\n", path().c_str(), offset);
    return;
  }
  uint64_t value = 0;
  // A new 64-bit value has to be written MSB first, as the LSB write commits with whatever MSB
  // holds. Straight after reset MSB is all ones, so writing only LSB = 0x100 commits
  // 0xFFFFFFFF00000100.
  const bool commits = compare_block::write({TBM_COMP_VAL_LSB[n], TBM_COMP_VAL_MSB[n], TBM_DELTA_VAL[n]}, w, v, &value);
  if (!commits) return;
  if (w == compare_block::Word::Lsb && (n == 0 || n == 4) && verbose)
    trace(this, "%s new_value = 0x%08lx\n", path().c_str(), static_cast<unsigned long>(value));
  commit(n, value);
}

// The order matters twice. wake_up_int_time is stored first because update_tbm_status judges a
// pending switch by it. The fired bit is cleared before the comparator gets the value, because the
// comparator may fire inside that call and set the bit again; clearing it afterwards would lose
// that firing.
void C::commit(unsigned n, uint64_t value) {
  wake_up_int_time[n] = value;
  update_tbm_status();
  TBM_COMPARATOR_FIRED &= ~(1u << n);
  // The comparator lowers a raised line, and raises it again at once when its
  // counter has reached the new value (which sets the fired bit again).
  if (cmp_[n] != nullptr) cmp_[n]->abstract_port__programmed_value__setValue(value);
}

// A 1 in the register lets a comparator through, the reverse of the mask_interupt argument: 0x05
// unmasks comparators 0 and 2 and masks the other six. Unmasking does not compare, so a value
// already reached fires at the next count.
void C::update_compartor_mask_status() {
  for (unsigned n = 0; n < kComparators; ++n)
    if (cmp_[n] != nullptr) cmp_[n]->mask_interupt(((TBM_COMPARATOR_INTR_MASK >> n) & 1u) == 0);
}

// Runs inside the comparator's own drive of intr, and also when reset drives Clear, so the fired
// word follows the line. Masking a fired comparator therefore clears its bit here too, though the
// comparator still remembers the firing.
void C::abstract_port__wake_Up_IRQ__setValue(unsigned index, Signal::State state) {
  if (state == Signal::Set) {
    if (verbose) trace(this, "%s: wake_Up_IRQ[%u] setValue = %d\n", path().c_str(), index, 0);
    TBM_COMPARATOR_FIRED |= 1u << index;
  } else {
    if (verbose) trace(this, "%s: wake_Up_IRQ[%u] clrValue = %d\n", path().c_str(), index, static_cast<int>(state));
    TBM_COMPARATOR_FIRED &= ~(1u << index);
  }
}

// ---- counting, sleep and wake -------------------------------------------------------

uint64_t C::min_wake_up_int_time() const {
  // Takes the unsigned minimum of all eight committed values, masked or not. A value already
  // passed still counts until a later one is committed in its place: with 50 committed and the
  // counter at 100, distance() is -50 when read as signed.
  uint64_t m = wake_up_int_time[0];
  for (unsigned n = 1; n < kComparators; ++n)
    if (wake_up_int_time[n] < m) m = wake_up_int_time[n];
  if (verbose)
    trace(this, "%s: The min min_wake_up_int_time = 0x%08lx\n", path().c_str(), static_cast<unsigned long>(m));
  return m;
}

// Primary counts left before waking has to begin, modulo 2^64, so the tick reads it as signed.
// With a wake-up at 10000, primary_counter 4000, minimum sleep 100, advance 50 and ratio 600, nine
// sleep ticks leave 450 and the tenth gives -150, which wakes.
uint64_t C::wake_margin() const {
  return min_wake_up_int_time() - primary_counter - TBM_MIN_SLEEP_TIME - TBM_PRIMARY_CLK_REQ_ADVANCE -
         uint64_t(TBM_CLOCK_RATIO) * secondary_counter;
}

void C::request_primary_clock(Signal::State state) {
  if (primary_clock_request.setValue.implemented()) primary_clock_request.setValue(state);
}

uint32_t C::abstract_port__TIMER_callback_handler__signal(unsigned index) {
  if (__builtin_expect(verbose, 0)) cold([this] { trace(this, "%s: Behavior signal \n", path().c_str()); });
  // A stopped time base drops ticks of both timers, so no count moves and no tick asks for sleep
  // or wake. The lost ticks are not made up later.
  if (time_stopped) return 1;
  // In active mode TBM_CR & 1 is 1 and matches the primary tick. In sleep it is 0 and matches the
  // sleep-clock tick, but update_counting(1) then does nothing because TBM_CR is not 1, and the
  // next line does the counting.
  if (index == (TBM_CR & 1u)) update_counting(1);
  if (index == kSleepClockTick) update_counting(0);
  return 1;
}

void C::update_counting(int which) {
  if (which == 1) {
    if (TBM_CR == 1) primary_tick();
  } else {
    sleep_clock_tick();
  }
}

// The own behaviour on counter_value: the register latch and the Gray code.
__attribute__((always_inline)) inline void C::latch_counter(uint64_t v) {
  // Sleep-clock ticks do not drive counter_value, so during sleep these words keep the last active
  // count. They catch up at the first primary tick after waking.
  TBM_CNTR_VAL_MSB = static_cast<uint32_t>(v >> 32);
  TBM_CNTR_VAL_LSB = static_cast<uint32_t>(v);
  if (__builtin_expect(verbose, 0)) cold([this] { trace(this, "%s: Counter_value setting\n", path().c_str()); });
  // A Value_64 master with nothing connected sends nothing.
  if (CNTR_VAL_bin2gray.setValue.implemented()) send_counter_gray(v);
}

// What counter_value.setValue(value) does, as planned.
__attribute__((always_inline)) inline void C::drive_counter_by_plan(uint64_t value) {
  // Keeps the order of the connection. A receiver of wake_Up_IRQ that reads TBM_CNTR_VAL_* while a
  // comparator is raising its line still finds the previous count, because the latch comes after
  // the comparators.
  if (__builtin_expect(counter_plan_ == CounterPlan::ComparatorsThenLatch, 1)) {
#pragma GCC unroll 8
    for (unsigned n = 0; n < kComparators; ++n) cmp_[n]->abstract_port__counter_value__setValue(value);
    latch_counter(value);
    return;
  }
  // The steps are rebuilt by primary_tick before this loop starts, not during it, so a connection
  // that a receiver changes here takes effect at the next tick.
  for (const CounterStep& s : counter_steps_) {
    if (s.kind == CounterStep::Comparators) {
      for (unsigned n = 0; n < kComparators; ++n) cmp_[n]->abstract_port__counter_value__setValue(value);
    } else if (s.kind == CounterStep::Latch) {
      latch_counter(value);
    } else {
      s.other->call(value);
    }
  }
}

void C::primary_tick() {
  // The steps hold plain pointers to receivers, so they must not outlive the connections they were
  // made from.
  if (__builtin_expect(drives_epoch_ != sg::connection_epoch(), 0)) resolve_tick_drives(sg::connection_epoch());
  // At every primary tick, not only on a change.
  if (__builtin_expect(valid_direct_, 1)) {
    abstract_port__counter_valid__setValue(Signal::Set);
  } else {
    drive_counter_valid_through_connector();
    // A receiver may have changed the connections.
    if (drives_epoch_ != sg::connection_epoch()) resolve_tick_drives(sg::connection_epoch());
  }
  // Advances before sending, so the first count after a reset is 1, and a compare value equal to
  // the new count fires within this tick.
  const uint64_t count = ++primary_counter;
  if (__builtin_expect(verbose, 0))
    cold([this] {
      trace(this, "%s: Primary counter Counting = 0x%08lx\n", path().c_str(),
            static_cast<unsigned long>(primary_counter));
    });
  // Runs the own latch and the eight comparators, which may raise wake-up
  // interrupts within this step.
  if (__builtin_expect(counter_plan_ != CounterPlan::Connector, 1))
    drive_counter_by_plan(count);
  else
    drive_counter_value_through_connector(count);
  // With verbose alone, decide_sleep traces the distance and leaves at its own sleep_enabled test.
  if (__builtin_expect(verbose || sleep_enabled(), 0)) decide_sleep();
}

void C::drive_counter_valid_through_connector() { counter_valid.setValue(Signal::Set); }

void C::drive_counter_value_through_connector(uint64_t value) { counter_value.setValue(value); }

void C::resolve_tick_drives(uint64_t epoch) {
  drives_epoch_ = epoch;
  const std::vector<sg::ConnectorBase*>& valid = counter_valid.setValue.receivers();
  // The direct call is equivalent only when the port's own connector is the sole receiver and is
  // bound to this object's behaviour. A second receiver or another binding needs the connector.
  valid_direct_ = valid.size() == 1 && valid[0] == &counter_valid.setValue &&
                  counter_valid.setValue.isBoundTo<&C::abstract_port__counter_valid__setValue>(this);
  plan_counter_value();
}

void C::plan_counter_value() {
  using Value64 = sg::SlaveConnector<void(uint64_t)>;
  // Starting from Connector means each early return below falls back to the ordinary drive. Such a
  // return can leave some steps in the list, but that plan does not read them.
  counter_plan_ = CounterPlan::Connector;
  counter_steps_.clear();
  const std::vector<sg::ConnectorBase*>& r = counter_value.setValue.receivers();
  bool comparators = false;
  for (size_t i = 0; i < r.size(); ++i) {
    if (r[i] == &counter_value.setValue) {
      if (!counter_value.setValue.isBoundTo<&C::abstract_port__counter_value__setValue>(this)) return;
      counter_steps_.push_back({CounterStep::Latch, nullptr});
      continue;
    }
    bool own_child = false;
    for (Component__comparator* c : cmp_) own_child = own_child || (c != nullptr && r[i] == &c->counter_value.setValue);
    if (!own_child) {
      // Kept in its place among the steps, so that a receiver bound before or after the
      // comparators is still called in that order.
      counter_steps_.push_back({CounterStep::Other, static_cast<const Value64*>(r[i])});
      continue;
    }
    // The comparators must follow each other in index order, each bound to
    // its own behaviour.
    if (comparators || r.size() - i < kComparators) return;
    // The size test above keeps r[i + n] inside the list. One comparator that is absent, out of
    // order or bound to something else sends the whole drive back to the connector.
    for (unsigned n = 0; n < kComparators; ++n) {
      if (cmp_[n] == nullptr || r[i + n] != &cmp_[n]->counter_value.setValue ||
          !cmp_[n]->counter_value.setValue.isBoundTo<&Component__comparator::abstract_port__counter_value__setValue>(
              cmp_[n]))
        return;
    }
    comparators = true;
    counter_steps_.push_back({CounterStep::Comparators, nullptr});
    // Skips the other seven comparators; the loop's own increment adds the eighth. For CMP_0 to
    // CMP_7 followed by the own latch, i goes from 0 to 8 and two steps result, the usual plan.
    // One more receiver makes three steps.
    i += kComparators - 1;
  }
  const bool usual = counter_steps_.size() == 2 && counter_steps_[0].kind == CounterStep::Comparators &&
                     counter_steps_[1].kind == CounterStep::Latch;
  counter_plan_ = usual ? CounterPlan::ComparatorsThenLatch : CounterPlan::Steps;
}

void C::decide_sleep() {
  if (verbose)
    trace(this, "%s: Value of (min_wake_up_int_time()- primary_counter) = 0x%08lx\n", path().c_str(),
          static_cast<unsigned long>(distance()));
  if (!sleep_enabled()) return;
  // Signed and strict: a distance of 2^63 or more counts as negative.
  if (static_cast<int64_t>(distance()) <= static_cast<int64_t>(TBM_MIN_SLEEP_TIME)) return;
  if (requested()) return;
  // Set before the drive because a receiver may acknowledge inside it, and trigger_sleep_mode then
  // clears the flag; setting it afterwards would leave a finished switch marked as pending. If the
  // acknowledge stays Set, the flag stays too and the request is repeated at each primary tick
  // that still meets the conditions.
  transition_pending = true;
  if (verbose) trace(this, "%s: Conditions for going to sleep are met\n", path().c_str());
  request_primary_clock(Signal::Clear);
  // Tested after the drive: a receiver may have answered at once.
  if (!ack_status) trigger_sleep_mode();
}

// count_32k and its Gray output advance in both modes. secondary_counter moves only in sleep, so
// it measures just the time that primary_counter has missed.
void C::sleep_clock_tick() {
  ++count_32k;
  CNTR_32K_bin2gray.setValue(gray(count_32k));
  if (TBM_CR != 0) return;
  ++secondary_counter;
  if (verbose)
    trace(this, "%s: Secondary counter Counting = 0x%08lx\n", path().c_str(),
          static_cast<unsigned long>(secondary_counter));
  const uint64_t margin = wake_margin();
  if (verbose) trace(this, "%s: Value of tmp = 0x%08lx\n", path().c_str(), static_cast<unsigned long>(margin));
  // Sleep goes on only while all three hold; a margin of exactly 0 already wakes.
  if (static_cast<int64_t>(margin) > 0 && sleep_enabled() && !requested()) return;
  transition_pending = true;
  if (verbose) trace(this, "%s: Condition for came back on active mode is met\n", path().c_str());
  request_primary_clock(Signal::Set);
  // Covers a clock that was granted already. If a receiver acknowledged inside the drive, active
  // mode has begun and this second call adds ratio x 0, so the count stays right and counter_valid
  // is merely driven Set again.
  if (ack_status) trigger_active_mode();
}

void C::trigger_active_mode() {
  TBM_CR = 1;
  transition_pending = false;
  if (verbose) trace(this, "%s: TBM_CR new value = 0x%x\n", path().c_str(), 1u);
  // With ratio 600, ten sleep ticks turn 4000 into 10000. The jump itself is not sent out: the
  // next primary tick sends 10001, and a comparator waiting for 10000 still fires because it tests
  // for reached, not equal. Zeroing secondary_counter keeps the same sleep from being added twice.
  primary_counter += uint64_t(TBM_CLOCK_RATIO) * secondary_counter;
  secondary_counter = 0;
  counter_valid.setValue(Signal::Set);
}

// primary_counter keeps its value as the base for the sleep. secondary_counter needs no reset
// here, since trigger_active_mode left it at 0 and it does not count in active mode.
void C::trigger_sleep_mode() {
  TBM_CR = 0;
  transition_pending = false;
  if (verbose) trace(this, "%s: TBM_CR new value = 0x%x\n", path().c_str(), 0u);
  counter_valid.setValue(Signal::Clear);
}

void C::update_tbm_status() {
  if (verbose) trace(this, "%s: Update_tbm_status\n", path().c_str());
  // With no switch pending, a changed register or time request has no effect here; the next tick
  // takes it into account.
  if (!transition_pending) return;
  if (TBM_CR == 1) {
    // A pending sleep stays only while still called for; the distance is
    // compared unsigned here.
    if (sleep_enabled() && !requested() && distance() >= TBM_MIN_SLEEP_TIME) return;
    // Calls off the sleep by asking for the primary clock again. The flag is cleared before the
    // drive, so a receiver that answers at once finds nothing pending.
    transition_pending = false;
    request_primary_clock(Signal::Set);
  } else if (TBM_CR == 0) {
    // A pending wake stays only while sleep is disabled, a request is active
    // and the margin is exactly 0, all at once.
    if (!sleep_enabled() && requested() && wake_margin() == 0) return;
    transition_pending = false;
    request_primary_clock(Signal::Clear);
  }
}

void C::abstract_port__primary_clock_acknowledge__setValue(Signal::State state) {
  if (verbose) trace(this, "%s: primary_clock_acknowledge updating = %d\n", path().c_str(), static_cast<int>(state));
  if (state == Signal::Set) {
    ack_status = true;
    // A Set that arrives in sleep with nothing pending is only recorded; sleep_clock_tick goes
    // active on it as soon as it next decides to wake.
    if (TBM_CR == 0 && transition_pending) trigger_active_mode();
  } else {
    ack_status = false;
    // A withdrawn primary clock always ends active mode.
    if (TBM_CR == 1) trigger_sleep_mode();
  }
}

void C::abstract_port__Time_req__setValue(unsigned index, Signal::State state) {
  if (verbose)
    trace(this, "%s: Time_req value setting at index %d state %d\n", path().c_str(), static_cast<int>(index),
          static_cast<int>(state));
  // The remainder keeps the shift below 32; index 35 would use bit 3. The state is recorded even
  // for a masked request, which becomes active once its bit in TBM_TIME_REQ_MASK_OUTPUT is set.
  const uint32_t bit = 1u << (index % kTimeReqs);
  if (state == Signal::Set) {
    if (verbose) trace(this, "Set\n");
    time_reqs |= bit;
  } else {
    if (verbose) trace(this, "Clear\n");
    time_reqs &= ~bit;
  }
  update_tbm_status();
  if (verbose) trace(this, "%s: time_reqs value = 0x%x\n", path().c_str(), time_reqs);
}

void C::abstract_port__TIME_STOP__setValue(Signal::State state) { time_stopped = state == Signal::Set; }

// Reached when counter_value is driven through its connector. The planned drive calls
// latch_counter itself, so work added here instead of there would be missed on the usual path.
void C::abstract_port__counter_value__setValue(uint64_t v) { latch_counter(v); }

void C::send_counter_gray(uint64_t count) { CNTR_VAL_bin2gray.setValue(gray(count)); }

// Does nothing but trace, and primary_tick may call it without going through the connector.
void C::abstract_port__counter_valid__setValue(Signal::State state) {
  if (__builtin_expect(verbose, 0)) trace_counter_valid(state);
}

void C::trace_counter_valid(Signal::State state) const {
  trace(this, "%s: Counter_valid setValue  = %d\n", path().c_str(), static_cast<int>(state));
  if (state == Signal::Set)
    trace(this, "%s: Counter_valid setting value to sg::Signal::Set %d\n", path().c_str(), 0);
  else if (state == Signal::Clear)
    trace(this, "%s: Counter_valid setting value to sg::Signal::Clear\n", path().c_str());
}

}  // namespace PRCMU_NMS
