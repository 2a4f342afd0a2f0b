/*
 * Produces a one-bit output, PWLOUT, whose share of high time follows a level register, by
 * comparing the level with a random number at each timer tick. Bus writes arrive in registerWrite,
 * and a write of PWL_CR goes on to update_clock, which starts or cancels the timer. Each tick runs
 * handlePWLSignal, which reads the level and test registers afresh, drives PWLOUT and returns the
 * delay to the next tick. A reset clears the registers before it calls update_clock, so it ends
 * with the timer cancelled.
 */
#include "shared_periph/pwl.h"

#include <cstdlib>

#include "platform/pv_components.h"

namespace PRCMU_NMS {

namespace {

using C = Component__PWL;
using O = C::Offset;

// The identification words and the values the own reset loads into them.
struct Identification {
  uint32_t offset;
  const char* name;
  uint32_t value;
  const char* description;
};
// Each word carries one byte of the identifier, lowest first: 0x38, 0x00, 0x08 and 0x00 read
// together as 0x00080038. Entry i belongs to PWLPERIPHID[i], so the order counts.
constexpr Identification kPeriphId[4] = {
    {O::PWLPERIPHID0, "PWLPERIPHID0", 0x38, "Peripheral ID bits 7:0"},
    {O::PWLPERIPHID1, "PWLPERIPHID1", 0x00, "Peripheral ID bits 15:8"},
    {O::PWLPERIPHID2, "PWLPERIPHID2", 0x08, "Peripheral ID bits 23:16"},
    {O::PWLPERIPHID3, "PWLPERIPHID3", 0x00, "Peripheral ID bits 31:24"},
};
// Put together in the same way, these bytes give 0xB105F00D.
constexpr Identification kCellId[4] = {
    {O::PWLPCELLID0, "PWLPCELLID0", 0x0D, "PrimeCell ID bits 7:0"},
    {O::PWLPCELLID1, "PWLPCELLID1", 0xF0, "PrimeCell ID bits 15:8"},
    {O::PWLPCELLID2, "PWLPCELLID2", 0x05, "PrimeCell ID bits 23:16"},
    {O::PWLPCELLID3, "PWLPCELLID3", 0xB1, "PrimeCell ID bits 31:24"},
};

// Dithering divides by 255, not 256: d lies in 0 .. 254.
constexpr int kDitherModulus = 255;

}  // namespace

const ComponentRows<C>& C::rows() {
  using P = Ports<C>;
  static const ComponentRows<C> r = [] {
    ComponentRows<C> t;
    t.params = {{"verbose", &C::verbose}, {"disable_gpio", &C::disable_gpio}};
    // Every word resets to 0 here; the own reset loads the identification.
    // The masks are the fields a write may change.
    t.registers = {
        word_row(O::PWL_CR, "PWL_CR", 0, word<&C::PWL_CR>()).with_mask(0x1).with_description("PWL Control Register"),
        word_row(O::PWL_LVR, "PWL_LVR", 0, word<&C::PWL_LVR>()).with_mask(0xFF).with_description("PWL Level Register"),
        word_row(O::PWL_ITCR, "PWL_ITCR", 0, word<&C::PWL_ITCR>())
            .with_mask(0x1)
            .with_description("PWL Integration Test Control register"),
        word_row(O::PWL_ITOP, "PWL_ITOP", 0, word<&C::PWL_ITOP>())
            .with_mask(0x1)
            .with_description("PWL Integration Test Output register"),
    };
    for (unsigned i = 0; i < 4; ++i)
      t.registers.push_back(word_row(kPeriphId[i].offset, kPeriphId[i].name, 0, word<&C::PWLPERIPHID>(i))
                                .read_only()
                                .with_description(kPeriphId[i].description));
    for (unsigned i = 0; i < 4; ++i)
      t.registers.push_back(word_row(kCellId[i].offset, kCellId[i].name, 0, word<&C::PWLPCELLID>(i))
                                .read_only()
                                .with_description(kCellId[i].description));
    t.ports = {
        P::master<&C::PWLOUT>("PWLOUT"),
        bus_port("pvbus"),
        P::slave<&C::CLK32K>("CLK32K"),
        P::slave<&C::ip_bus_clk>("ip_bus_clk"),
        P::slave<&C::ip_resetn>("ip_resetn"),
        P::slave<&C::ip_power>("ip_power"),
        P::slave<&C::ip_ker_clk>("ip_ker_clk"),
        P::slave<&C::gpio_trxd, &C::abstract_port__gpio_trxd__setValue>("gpio_trxd"),
        device_port(),
        P::internal<&C::timer_callback_handler, &C::abstract_port__timer_callback_handler__signal>(
            "timer_callback_handler"),
        P::internal<&C::doreset, &C::abstract_port__doreset__setValue>("doreset"),
        P::internal<&C::prescaler_rate>("prescaler_rate"),
        P::internal<&C::timer_control>("timer_control"),
    };
    // The decisions are timed on CLK32K through the prescaler (rate 1:1).
    t.wire(divider_wiring("prescaler", this_port("CLK32K"), "prescaler_rate"));
    // The timer counts the divider's output, so at the 1:1 rate set by update_clock one timer tick
    // is one CLK32K tick.
    t.wire(timer_wiring("timer", child_port("prescaler", "clk_out"), "timer_control", "timer_callback_handler"));
    append_rows(t.connections, bus_joins("busslave", "pvbus"));
    t.expected.push_back(expect<sg::PVBusSlave>("busslave"));
    // ip_ker_clk feeds nothing: the device state has no kernel clock.
    t.wire(device_state_wiring());
    return t;
  }();
  return r;
}

uint32_t C::registerRead(uint64_t offset) {
  const Row* r = row_for_read(offset);
  if (r == nullptr) {
    trace(this, "%s: Access(read) Error: Invalid address 0x%x\n", name(), static_cast<uint32_t>(offset));
    return 0;
  }
  const uint32_t value = load(*r);
  if (verbose) trace(this, "%s: Rd %s -> 0x%x\n", name(), r->name, value);
  return value;
}

uint32_t C::registerWrite(uint64_t offset, uint32_t value) {
  const Row* r = row_for_write(offset);
  if (r == nullptr) {
    trace(this, "%s: Access(write) Error: Invalid address 0x%x\n", name(), static_cast<uint32_t>(offset));
    return 1;
  }
  // Compared with the stored word: a debugger may have stored bits outside
  // the field.
  if (((value ^ load(*r)) & ~r->mask) != 0)
    trace(this, "%s: Access Error: trying to write on reserved field (@=0x%x)\n", name(), r->offset);
  // Reserved bits are reported but do not stop the write: with PWL_LVR at 0, writing 0x1FF prints
  // the message because of bit 8 and stores 0xFF.
  store(*r, value);
  if (verbose) trace(this, "%s: Wr %s <- 0x%x\n", name(), r->name, value);
  // The other writable registers need no action here, because the next working tick reads them.
  if (r->offset == O::PWL_CR) update_clock();
  return 1;
}

void C::update_clock() {
  if (verbose) trace(this, "%s: Updating clock\n", name());
  prescaler_rate.set(1, 1);
  if ((PWL_CR & 1u) != 0) {
    // A running period is not restarted.
    if (timer_control.isSet()) return;
    if (verbose) trace(this, "%s: Enabling clock\n", name());
    timer_control.set(kFirstTicks);
  } else {
    // PWLOUT keeps the level it last received.
    if (verbose) trace(this, "%s: Timer control cancel\n", name());
    timer_control.cancel();
  }
}

uint32_t C::abstract_port__timer_callback_handler__signal() {
  if (verbose) {
    trace(this, "%s: Timer event detected\n", name());
    trace(this, "%s: Handling Timer event by calculating new output signal\n", name());
  }
  // The result is the number of ticks to the next call; 0 leaves the timer unset until
  // update_clock sets it again.
  return handlePWLSignal();
}

uint32_t C::handlePWLSignal() {
  if (!fully_working()) {
    if (verbose) trace(this, "%s: IP_STATE: Not Working, Check reset & power \n", name());
    return 0;
  }
  if (verbose) trace(this, "%s: IP State Fully works, calculation running \n", name());
  // PWLOUT is set when the draw d is at most the level, so levels 0 to 254 give about (level + 1)
  // / 255 of the ticks: 127 gives 128/255, and 0 still sets it when d is 0. Levels 254 and 255 set
  // it at every tick.
  const uint32_t level = PWL_LVR & 0xFFu;
  // One draw per working tick, in both modes.
  const int drawn = std::rand();
  // The drive does not ask whether PWLOUT is bound.
  if ((PWL_ITCR & 1u) != 0) {
    if (verbose) trace(this, "%s: Integration Test Mode PWLOUT = PWL_ITOP_PWLOUT \n", name());
    PWLOUT.setValue((PWL_ITOP & 1u) != 0 ? sg::Signal::Set : sg::Signal::Clear);
  } else if (level < static_cast<uint32_t>(drawn % kDitherModulus)) {
    PWLOUT.setValue(sg::Signal::Clear);
    if (verbose) trace(this, "%s: PWLOUT=0 \n", name());
  } else {
    PWLOUT.setValue(sg::Signal::Set);
    if (verbose) trace(this, "%s: PWLOUT=1 \n", name());
  }
  return kPeriodTicks;
}

void C::abstract_port__doreset__setValue(sg::Signal::State state) {
  trace(this, "%s: Do reset!\n", getInstancePath().c_str());
  // Clear only prints the line above; the reset runs on Set.
  if (state == sg::Signal::Set) reset(0);
}

void C::abstract_port__gpio_trxd__setValue(uint32_t value) {
  if (disable_gpio) {
    if (verbose) trace(this, "%s: gpio_pwl always set (disable_gpio option)\n", name());
    return;
  }
  // Bit 7 of the value picks the operation: 0x01 sets bit 0, 0xFE clears it, and 0x81 leaves it as
  // it was.
  gpio_pwl = (value & 0x80u) != 0 ? gpio_pwl & value : gpio_pwl | value;
  if (verbose) trace(this, "%s: gpio_pwl = 0x%x\n", name(), gpio_pwl);
}

void C::init() {
  RegisterDevice::init();
  if (verbose) trace(this, "%s: Init\n\n", name());
}

void C::reset(int level) {
  RegisterDevice::reset(level);
  // Has to follow the base reset, whose row values are 0 and would otherwise wipe the
  // identification words.
  common_reset();
}

void C::common_reset() {
  if (verbose) trace(this, "%s: Reset\n", name());
  // Unlike a tick, a reset may run with PWLOUT unbound, hence the check.
  if (!PWLOUT.setValue.empty()) PWLOUT.setValue(sg::Signal::Clear);
  PWL_CR = PWL_LVR = PWL_ITCR = PWL_ITOP = 0;
  for (unsigned i = 0; i < 4; ++i) {
    PWLPERIPHID[i] = kPeriphId[i].value;
    PWLPCELLID[i] = kCellId[i].value;
  }
  // Must come after PWL_CR is cleared; with the old value still there a running timer would go on.
  update_clock();
  // With disable_gpio set this 1 is final, since the gpio_trxd handler then returns early.
  gpio_pwl = disable_gpio ? 1u : 0u;
}

}  // namespace PRCMU_NMS
