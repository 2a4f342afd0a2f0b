#include "shared_periph/pwl.h"

#include <cstdlib>

#include "platform/pv_components.h"

namespace PRCMU_NMS {

using C = Component__PWL;

namespace {

// The identification words and the values the own reset loads into them.
struct Identification {
  uint32_t offset;
  const char* name;
  uint32_t value;
  const char* description;
};
constexpr Identification kPeriphId[4] = {
    {0xFE0, "PWLPERIPHID0", 0x38, "Peripheral ID bits 7:0"},
    {0xFE4, "PWLPERIPHID1", 0x00, "Peripheral ID bits 15:8"},
    {0xFE8, "PWLPERIPHID2", 0x08, "Peripheral ID bits 23:16"},
    {0xFEC, "PWLPERIPHID3", 0x00, "Peripheral ID bits 31:24"},
};
constexpr Identification kCellId[4] = {
    {0xFF0, "PWLPCELLID0", 0x0D, "PrimeCell ID bits 7:0"},
    {0xFF4, "PWLPCELLID1", 0xF0, "PrimeCell ID bits 15:8"},
    {0xFF8, "PWLPCELLID2", 0x05, "PrimeCell ID bits 23:16"},
    {0xFFC, "PWLPCELLID3", 0xB1, "PrimeCell ID bits 31:24"},
};

constexpr uint32_t kCr = 0x000;

// Dithering divides by 255, not 256: d lies in 0 .. 254.
constexpr int kDitherModulus = 255;

}  // namespace

const ComponentRows<C>& C::rows() {
  using P = Ports<C>;
  static const ComponentRows<C> r = [] {
    ComponentRows<C> t("PWL");
    t.params = {{"verbose", &C::verbose}, {"disable_gpio", &C::disable_gpio}};
    // Every word resets to 0 here; the own reset loads the identification.
    auto reg = [](uint32_t offset, const char* name, WordRef<C> w, uint32_t field, RegAccess access,
                  const char* description) {
      RegisterRow<C> row = word_row(offset, name, 0, w, access, field);
      row.description = description;
      return row;
    };
    t.registers = {
        reg(kCr, "PWL_CR", word<&C::PWL_CR>(), 0x1, RegAccess::RW, "PWL Control Register"),
        reg(0x004, "PWL_LVR", word<&C::PWL_LVR>(), 0xFF, RegAccess::RW, "PWL Level Register"),
        reg(0x080, "PWL_ITCR", word<&C::PWL_ITCR>(), 0x1, RegAccess::RW, "PWL Integration Test Control register"),
        reg(0x088, "PWL_ITOP", word<&C::PWL_ITOP>(), 0x1, RegAccess::RW, "PWL Integration Test Output register"),
    };
    for (unsigned i = 0; i < 4; ++i)
      t.registers.push_back(reg(kPeriphId[i].offset, kPeriphId[i].name, word<&C::PWLPERIPHID>(i), 0xFFFFFFFFu,
                                RegAccess::RO, kPeriphId[i].description));
    for (unsigned i = 0; i < 4; ++i)
      t.registers.push_back(reg(kCellId[i].offset, kCellId[i].name, word<&C::PWLPCELLID>(i), 0xFFFFFFFFu,
                                RegAccess::RO, kCellId[i].description));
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
    t.connections = {
        {"", "CLK32K", 0, "prescaler", "clk_in", 0},
        {"prescaler", "clk_out", 0, "timer", "clk_in", 0},
        {"", "prescaler_rate", 0, "prescaler", "rate", 0},
        {"timer", "timer_callback", 0, "", "timer_callback_handler", 0},
        {"", "timer_control", 0, "timer", "timer_control", 0},
    };
    append_rows(t.connections, bus_joins("busslave", "pvbus"));
    t.connections.push_back({"", "ip_bus_clk", 0, "ip_state", "bus_clock", 0});
    t.connections.push_back({"", "ip_resetn", 0, "ip_state", "resetn", 0});
    t.connections.push_back({"", "ip_power", 0, "ip_state", "power", 0});
    t.connections.push_back({"ip_state", "doreset", 0, "", "doreset", 0});
    t.expected = {expect<sg::ClockDivider>("prescaler"), expect<sg::ClockTimer>("timer"),
                  expect<sg::PVBusSlave>("busslave"), expect<Component__DeviceState_wr>("ip_state")};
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
  store(*r, value);
  if (verbose) trace(this, "%s: Wr %s <- 0x%x\n", name(), r->name, value);
  if (r->offset == kCr) update_clock();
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
  return handlePWLSignal();
}

uint32_t C::handlePWLSignal() {
  if (!fully_working()) {
    if (verbose) trace(this, "%s: IP_STATE: Not Working, Check reset & power \n", name());
    return 0;
  }
  if (verbose) trace(this, "%s: IP State Fully works, calculation running \n", name());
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
  if (state == sg::Signal::Set) reset(0);
}

void C::abstract_port__gpio_trxd__setValue(uint32_t value) {
  if (disable_gpio) {
    if (verbose) trace(this, "%s: gpio_pwl always set (disable_gpio option)\n", name());
    return;
  }
  gpio_pwl = (value & 0x80u) != 0 ? gpio_pwl & value : gpio_pwl | value;
  if (verbose) trace(this, "%s: gpio_pwl = 0x%x\n", name(), gpio_pwl);
}

void C::init() {
  RegisterDevice::init();
  if (verbose) trace(this, "%s: Init\n\n", name());
}

void C::reset(int level) {
  RegisterDevice::reset(level);
  common_reset();
}

void C::common_reset() {
  if (verbose) trace(this, "%s: Reset\n", name());
  if (!PWLOUT.setValue.empty()) PWLOUT.setValue(sg::Signal::Clear);
  PWL_CR = PWL_LVR = PWL_ITCR = PWL_ITOP = 0;
  for (unsigned i = 0; i < 4; ++i) {
    PWLPERIPHID[i] = kPeriphId[i].value;
    PWLPCELLID[i] = kCellId[i].value;
  }
  update_clock();
  gpio_pwl = disable_gpio ? 1u : 0u;
}

}  // namespace PRCMU_NMS
