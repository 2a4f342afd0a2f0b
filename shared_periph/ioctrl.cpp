#include "shared_periph/ioctrl.h"

#include "platform/pv_components.h"
#include "platform/tlm_message.h"

namespace PRCMU_NMS {

using C = Component__IOCTRL;

namespace {

constexpr unsigned kLines = 32;
constexpr unsigned kFunctions = 7;

// What a write of a row does besides its store.
enum Hook : int {
  kStore = 0,      // the row's store alone
  kLineUpdate,     // store, then drive the GPIO outputs
  kGpioSelect,     // hand the masked 1 bits to GPIO
  kClockDivider,   // keep bits 1 and 0; higher bits are reserved
  kAlternateA,     // kAlternateA + x: hand the 1 bits to function x
};

// The alternate-function registers, function A first.
constexpr uint32_t C::*kAlternate[kFunctions] = {&C::IOCTRL_AFSELA0, &C::IOCTRL_AFSELB0, &C::IOCTRL_AFSELC0,
                                                 &C::IOCTRL_AFSELD0, &C::IOCTRL_AFSELE0, &C::IOCTRL_AFSELF0,
                                                 &C::IOCTRL_AFSELG0};

constexpr uint32_t kAfselA = 0x060;
constexpr uint32_t kClkdiv = 0x7E8;
constexpr uint32_t kClkdivBits = 0x3;

// A reserved bit is one outside reg_mask (outside bits 1 and 0 for CLKDIV).
void report_reserved(const C& c, uint32_t offset) {
  trace(&c, "%s: Access(write) error: Attempt to write in reserved field @ 0x%x\n", c.getInstanceName().c_str(),
        offset);
}

bool bit(uint32_t word, unsigned i) { return ((word >> i) & 1u) != 0; }

}  // namespace

// A bus write that names no writable register: the layer applies the exit
// error level (1: stop and complete, 2: abort) once after_write has warned.
// Reads answer their misses themselves (0, with the invalid-address line).
const MissPolicy C::kMissPolicy = MissPolicy{}
                                      .with_read_value(0)
                                      .with_read_rule(ExitRule::None)
                                      .with_write_rule(ExitRule::StopOrAbort)
                                      .with_debug_read(DebugMiss::Zero)
                                      .with_data_on_abort(false)
                                      .with_error_lines(false);

const ComponentRows<C>& C::rows() {
  using P = Ports<C>;
  static const ComponentRows<C> r = [] {
    ComponentRows<C> t("IOCTRL");
    t.params = {
        {"verbose", &C::verbose},           {"ioctrl_base", &C::ioctrl_base},     {"dat0_reset", &C::dat0_reset},
        {"pup0_reset", &C::pup0_reset},     {"pdown0_reset", &C::pdown0_reset},   {"ext_pullup", &C::ext_pullup},
        {"ext_pulldown", &C::ext_pulldown}, {"dim0_reset", &C::dim0_reset},       {"reg_mask", &C::reg_mask},
        {"afselgpio", &C::afselgpio},       {"ioctrl_dir", &C::ioctrl_dir},       {"ioctrl_sparea", &C::ioctrl_sparea},
        {"ioctrl_spareb", &C::ioctrl_spareb}, {"ioctrl_sparec", &C::ioctrl_sparec}, {"ioctrl_spared", &C::ioctrl_spared},
    };

    std::vector<RegisterRow<C>>& regs = t.registers;
    // A stored register: its reset value from a parameter (or 0), masked
    // writes ANDed with reg_mask.
    auto stored = [&regs](uint32_t offset, const char* name, WordRef<C> w, uint32_t C::*reset_from, bool masked,
                          int hook, const char* description, RegAccess access = RegAccess::RW) {
      RegisterRow<C> row = word_row(offset, name, 0, w, access);
      row.reset_from = reset_from;
      row.mask_from = masked ? &C::reg_mask : nullptr;
      row.hook = hook;
      row.description = description;
      regs.push_back(row);
    };
    // A set or clear variant: reads give the base register.
    auto variant = [&regs](uint32_t offset, const char* name, WordRef<C> base, RegKind kind, bool masked,
                           int hook) {
      RegisterRow<C> row;
      row.offset = offset;
      row.name = name;
      row.kind = kind;
      row.target = base;
      row.mask_from = masked ? &C::reg_mask : nullptr;
      row.hook = hook;
      regs.push_back(row);
    };
    // A register with its set and clear variants at +4 and +8.
    auto triple = [&](uint32_t offset, const char* base, const char* set, const char* clear, WordRef<C> w,
                      uint32_t C::*reset_from, bool masked, int hook, const char* description,
                      bool set_masked) {
      stored(offset, base, w, reset_from, masked, hook, description);
      variant(offset + 4, set, w, RegKind::Set, set_masked, hook);
      variant(offset + 8, clear, w, RegKind::Clear, masked, hook);
    };
    triple(0x000, "IOCTRL_DAT0", "IOCTRL_DATS0", "IOCTRL_DATC0", word<&C::IOCTRL_DAT0>(), &C::dat0_reset, true,
           kLineUpdate, "IOCTRL data register", true);
    stored(0x00C, "IOCTRL_LINEIN0", word<&C::IOCTRL_LINEIN0>(), nullptr, false, kStore, "IOCTRL LINEIN value",
           RegAccess::RO);
    triple(0x010, "IOCTRL_DIR0", "IOCTRL_DIRS0", "IOCTRL_DIRC0", word<&C::IOCTRL_DIR0>(), &C::ioctrl_dir, true,
           kLineUpdate, "IOCTRL direction register", true);
    triple(0x020, "IOCTRL_PUP0", "IOCTRL_PUPS0", "IOCTRL_PUPC0", word<&C::IOCTRL_PUP0>(), &C::pup0_reset, true,
           kStore, "IOCTRL pull-up register", true);
    triple(0x030, "IOCTRL_PDOWN0", "IOCTRL_PDOWNS0", "IOCTRL_PDOWNC0", word<&C::IOCTRL_PDOWN0>(), &C::pdown0_reset,
           true, kStore, "IOCTRL pull-down register", true);
    stored(0x040, "IOCTRL_HIMS0", word<&C::IOCTRL_HIMS0>(), nullptr, true, kStore,
           "IOCTRL High level interrupt Mask Set register");
    stored(0x044, "IOCTRL_LIMS0", word<&C::IOCTRL_LIMS0>(), nullptr, true, kStore,
           "IOCTRL Low level interrupt Mask Set register");
    stored(0x048, "IOCTRL_RIMS0", word<&C::IOCTRL_RIMS0>(), nullptr, true, kStore,
           "IOCTRL rising edge interrupt mask set register");
    stored(0x04C, "IOCTRL_FIMS0", word<&C::IOCTRL_FIMS0>(), nullptr, true, kStore,
           "IOCTRL falling edge interrupt mask set register");
    stored(0x050, "IOCTRL_BIMS0", word<&C::IOCTRL_BIMS0>(), nullptr, true, kStore,
           "IOCTRL Both edge interrupt mask set register");
    stored(0x054, "IOCTRL_DIMS0", word<&C::IOCTRL_DIMS0>(), &C::dim0_reset, true, kStore,
           "IOCTRL Disable interrupt Mask set register");
    stored(0x058, "IOCTRL_IS0", word<&C::IOCTRL_IS0>(), nullptr, false, kStore, "IOCTRL interrupt status register",
           RegAccess::RO);
    stored(0x05C, "IOCTRL_IC0", word<&C::IOCTRL_IC0>(), nullptr, true, kStore, "IOCTRL interrupt clear register");
    static const char* const kAfselNames[kFunctions] = {"IOCTRL_AFSELA0", "IOCTRL_AFSELB0", "IOCTRL_AFSELC0",
                                                        "IOCTRL_AFSELD0", "IOCTRL_AFSELE0", "IOCTRL_AFSELF0",
                                                        "IOCTRL_AFSELG0"};
    static const char* const kAfselDescriptions[kFunctions] = {
        "IOCTRL alternate function select A register", "IOCTRL alternate function select B register",
        "IOCTRL alternate function select C register", "IOCTRL alternate function select D register",
        "IOCTRL alternate function select E register", "IOCTRL alternate function select F register",
        "IOCTRL alternate function select G register"};
    const WordRef<C> afsel[kFunctions] = {word<&C::IOCTRL_AFSELA0>(), word<&C::IOCTRL_AFSELB0>(),
                                          word<&C::IOCTRL_AFSELC0>(), word<&C::IOCTRL_AFSELD0>(),
                                          word<&C::IOCTRL_AFSELE0>(), word<&C::IOCTRL_AFSELF0>(),
                                          word<&C::IOCTRL_AFSELG0>()};
    for (unsigned x = 0; x < kFunctions; ++x)
      stored(kAfselA + 4 * x, kAfselNames[x], afsel[x], nullptr, false, kAlternateA + static_cast<int>(x),
             kAfselDescriptions[x]);
    stored(0x07C, "IOCTRL_AFSELGPIO0", word<&C::IOCTRL_AFSELGPIO0>(), &C::afselgpio, true, kGpioSelect,
           "IOCTRL alternate function select GPIO register");
    triple(0x080, "IOCTRL_SEC0", "IOCTRL_SECS0", "IOCTRL_SECC0", word<&C::IOCTRL_SEC0>(), nullptr, false, kStore,
           "IOCTRL Secure register", false);
    triple(0x090, "IOCTRL_SLPM0", "IOCTRL_SLPMS0", "IOCTRL_SLPMC0", word<&C::IOCTRL_SLPM0>(), nullptr, true, kStore,
           "IOCTRL Sleep Mode register", true);
    // The set variant of LOWEMI takes every bit, whatever reg_mask holds.
    triple(0x0A0, "IOCTRL_LOWEMI0", "IOCTRL_LOWEMIS0", "IOCTRL_LOWEMIC0", word<&C::IOCTRL_LOWEMI0>(), nullptr, true,
           kStore, "IOCTRL LOWEMI register", false);
    triple(0x0B0, "IOCTRL_LOWDRIVE0", "IOCTRL_LOWDRIVES0", "IOCTRL_LOWDRIVEC0", word<&C::IOCTRL_LOWDRIVE0>(),
           nullptr, false, kStore, "IOCTRL LOWDRIVE register", false);
    triple(0x0C0, "IOCTRL_SPAREA0", "IOCTRL_SPAREAS0", "IOCTRL_SPAREAC0", word<&C::IOCTRL_SPAREA0>(),
           &C::ioctrl_sparea, false, kStore, "IOCTRL SPAREA register", false);
    triple(0x0D0, "IOCTRL_SPAREB0", "IOCTRL_SPAREBS0", "IOCTRL_SPAREBC0", word<&C::IOCTRL_SPAREB0>(),
           &C::ioctrl_spareb, false, kStore, "IOCTRL SPAREB register", false);
    triple(0x0E0, "IOCTRL_SPAREC0", "IOCTRL_SPARECS0", "IOCTRL_SPARECC0", word<&C::IOCTRL_SPAREC0>(),
           &C::ioctrl_sparec, false, kStore, "IOCTRL SPAREC register", false);
    triple(0x0F0, "IOCTRL_SPARED0", "IOCTRL_SPAREDS0", "IOCTRL_SPAREDC0", word<&C::IOCTRL_SPARED0>(),
           &C::ioctrl_spared, false, kStore, "IOCTRL SPARED register", false);
    stored(kClkdiv, "IOCTRL_CLKDIV", word<&C::IOCTRL_CLKDIV>(), nullptr, false, kClockDivider,
           "IOCTRL clock divider fact");
    regs.back().mask = kClkdivBits;
    // Identification: constants (reset_value), read only, without a stored word.
    struct Id {
      uint32_t offset;
      const char* name;
      uint32_t value;
    };
    static const Id kIds[] = {
        {0xFE0, "IOCTRL_PERIPHID0", 0x60}, {0xFE4, "IOCTRL_PERIPHID1", 0x00}, {0xFE8, "IOCTRL_PERIPHID2", 0x38},
        {0xFEC, "IOCTRL_PERIPHID3", 0x1F}, {0xFF0, "IOCTRL_CELLID0", 0x0D},   {0xFF4, "IOCTRL_CELLID1", 0xF0},
        {0xFF8, "IOCTRL_CELLID2", 0x05},   {0xFFC, "IOCTRL_CELLID3", 0xB1},
    };
    for (const Id& id : kIds) {
      RegisterRow<C> row;
      row.offset = id.offset;
      row.name = id.name;
      row.reset_value = id.value;
      row.access = RegAccess::RO;
      regs.push_back(row);
    }

    t.ports = {
        P::master<&C::ioctrl_alternate>("ioctrl_alternate"),
        bus_port("pvbus"),
        P::slave<&C::ip_bus_clk>("ip_bus_clk"),
        P::slave<&C::ip_power>("ip_power"),
        P::master<&C::intr_out>("intr_out"),
        P::slave<&C::intr_in>("intr_in"),
        P::master<&C::gpio_out, &C::abstract_port__gpio_out__setValue>("gpio_out"),
        P::slave<&C::tzsc, &C::abstract_port__tzsc__routeAccesses>("tzsc"),
        device_port(),
    };
    t.connections = bus_joins("busslave", "pvbus");
    t.connections.push_back({"", "ip_bus_clk", 0, "ip_state", "bus_clock", 0});
    t.connections.push_back({"", "ip_power", 0, "ip_state", "power", 0});
    t.connections.push_back({"", "intr_out", 0, "", "intr_in", 0});
    t.expected = {expect<Component__DeviceState_wr>("ip_state"), expect<sg::PVBusSlave>("busslave")};
    return t;
  }();
  return r;
}

uint32_t C::registerRead(uint32_t offset) {
  const Row* r = row_for_read(offset);
  if (r == nullptr) {
    trace(this, "%s Read register: Invalid address 0x%x\n", getInstancePath().c_str(), offset);
    return 0;
  }
  // A row without a word of its own is an identification constant.
  const uint32_t value = r->accessed_word() ? load(*r) : r->reset_value;
  if (verbose) trace(this, "%s: R %s 0x%x\n", getInstancePath().c_str(), r->name, value);
  return value;
}

bool C::registerWrite(uint32_t offset, uint32_t value) {
  const Row* r = row_for_write(offset);
  if (r == nullptr) {
    trace(this, "%s Write register: Invalid address 0x%x\n", getInstancePath().c_str(), offset);
    return false;
  }
  if (verbose) trace(this, "%s: W %s 0x%x\n", getInstancePath().c_str(), r->name, value);
  if (r->mask_from != nullptr && (value & ~reg_mask) != 0) report_reserved(*this, offset);
  switch (r->hook) {
    case kGpioSelect:
      select_gpio(value & reg_mask);
      break;
    case kClockDivider:
      if (value > kClkdivBits) report_reserved(*this, offset);
      store(*r, value);
      break;
    case kLineUpdate:
      store(*r, value);
      update_io_lines();
      break;
    case kStore:
      store(*r, value);
      break;
    default:
      select_alternate(static_cast<unsigned>(r->hook - kAlternateA), value);
      break;
  }
  return true;
}

void C::select_alternate(unsigned function, uint32_t lines) {
  for (unsigned i = 0; i < kLines; ++i) {
    if (!bit(lines, i)) continue;
    const uint32_t b = 1u << i;
    this->*kAlternate[function] |= b;
    ioctrl_alternate[function].setValue(ioctrl_base + i);
    for (unsigned other = 0; other < kFunctions; ++other)
      if (other != function) this->*kAlternate[other] &= ~b;
    IOCTRL_AFSELGPIO0 &= ~b;
  }
}

void C::select_gpio(uint32_t lines) {
  for (unsigned i = 0; i < kLines; ++i) {
    if (!bit(lines, i)) continue;
    const uint32_t b = 1u << i;
    IOCTRL_AFSELGPIO0 |= b;
    for (uint32_t C::*afsel : kAlternate) this->*afsel &= ~b;
  }
}

void C::update_io_lines() {
  for (unsigned i = 0; i < kLines; ++i) {
    if (!bit(IOCTRL_AFSELGPIO0, i) || !bit(IOCTRL_DIR0, i)) continue;
    if (bit(IOCTRL_DAT0, i)) {
      if (verbose) trace(this, "%s: gpio_out[%d] set to 1 \n", getInstancePath().c_str(), static_cast<int>(i));
      gpio_out[i].setValue(sg::Signal::Set);
    } else {
      if (verbose) trace(this, "%s: gpio_out[%d] set to 0 \n", getInstancePath().c_str(), static_cast<int>(i));
      gpio_out[i].setValue(sg::Signal::Clear);
    }
  }
}

// Every level on a pad reaches here, the controller's own drives included;
// only a GPIO input takes it.
void C::abstract_port__gpio_out__setValue(unsigned line, sg::Signal::State state) {
  if (line >= kLines || !bit(IOCTRL_AFSELGPIO0, line) || bit(IOCTRL_DIR0, line)) return;
  if (state == sg::Signal::Set)
    IOCTRL_LINEIN0 |= 1u << line;
  else
    IOCTRL_LINEIN0 &= ~(1u << line);
}

void C::abstract_port__tzsc__routeAccesses(TZSwitch_InputFilter filter, TZSwitch_RouteOption option) {
  normal_access_blocked = filter == TZINPUT_NORMAL && option == TZROUTE_IGNORE;
}

// A normal-world access while the normal world is blocked aborts; the
// not-working gate comes after it.
bool C::refuse_read(const pv::ReadTransaction& tx, uint32_t offset, pv::Tx_Result* result, uint32_t*) {
  if (tx.isDebug() || !blocks(tx)) return false;
  if (verbose) trace(this, "%s: r abort  @0x%x\n", getInstancePath().c_str(), offset);
  *result = pv::Tx_Result::Abort;
  return true;
}

bool C::refuse_write(const pv::WriteTransaction& tx, uint32_t offset, uint32_t value, pv::Tx_Result* result) {
  if (tx.isDebug() || !blocks(tx)) return false;
  if (verbose) trace(this, "%s: w abort 0x%08x @0x%x\n", getInstancePath().c_str(), value, offset);
  *result = pv::Tx_Result::Abort;
  return true;
}

// A bus write that named no writable register is warned about before the
// layer applies the exit error level (1: stop, 2: abort).
void C::after_write(const pv::WriteTransaction& tx, uint32_t offset, bool hit) {
  if (hit || tx.isDebug()) return;
  zqm_tlm_message::tlm_message::global_warning_report(1, "%s: write invalid address: W 0x%x @0x%x\n",
                                                      getInstancePath().c_str(), lanes::written_word(tx), offset);
}

void C::reset(int level) {
  RegisterDevice::reset(level);
  for (unsigned i = 0; i < kLines; ++i) {
    // A line that reset leaves out of GPIO is announced on function A,
    // although IOCTRL_AFSELA0 stays 0.
    if (!bit(afselgpio, i)) ioctrl_alternate[0].setValue(ioctrl_base + i);
    if (bit(IOCTRL_DIR0, i)) continue;
    const uint32_t b = 1u << i;
    if (bit(ext_pullup, i)) {
      if (verbose) {
        trace(this, "%s: Applying ext PU with index=%d\n", getInstancePath().c_str(), static_cast<int>(i));
        trace(this, "%s: IOCTRL_LINEIN0 was 0x%x \n", getInstancePath().c_str(), IOCTRL_LINEIN0);
      }
      IOCTRL_LINEIN0 |= b;
      if (verbose) trace(this, "%s: IOCTRL_LINEIN0 is now 0x%x \n", getInstancePath().c_str(), IOCTRL_LINEIN0);
    } else if (bit(ext_pulldown, i)) {
      if (verbose) {
        trace(this, "%s: Applying ext PD with index=%d\n", getInstancePath().c_str(), static_cast<int>(i));
        trace(this, "%s: IOCTRL_LINEIN0 was 0x%x \n", getInstancePath().c_str(), IOCTRL_LINEIN0);
      }
      IOCTRL_LINEIN0 &= ~b;
      if (verbose) trace(this, "%s: IOCTRL_LINEIN0 is now 0x%x \n", getInstancePath().c_str(), IOCTRL_LINEIN0);
    } else if (bit(IOCTRL_PUP0, i)) {
      IOCTRL_LINEIN0 |= b;
    }
  }
  normal_access_blocked = false;
}

}  // namespace PRCMU_NMS
