/*
 * Models a 32-line pin controller: a row table describes the registers, and a hook on each row
 * tells registerWrite() what a write does besides storing. Selection writes go to
 * select_alternate() or select_gpio(), which move lines between the function registers and
 * IOCTRL_AFSELGPIO0. Data and direction writes go on to update_io_lines(), which drives the GPIO
 * outputs, while levels arriving on GPIO inputs are collected in IOCTRL_LINEIN0. Bus accesses can
 * be refused according to the routing received on tzsc. reset() reloads the registers before it
 * derives the input levels from the pulls.
 */
#include "shared_periph/ioctrl.h"

#include "platform/pv_components.h"
#include "platform/tlm_message.h"

namespace PRCMU_NMS {

namespace {

using C = Component__IOCTRL;
using Hook = C::Hook;

constexpr unsigned kLines = 32;
// Must match the length of kAlternate and the row indexes 0 to 6, since select_alternate() uses
// the index without a range check.
constexpr unsigned kFunctions = 7;

// The alternate-function registers, function A first.
constexpr uint32_t C::*kAlternate[kFunctions] = {&C::IOCTRL_AFSELA0, &C::IOCTRL_AFSELB0, &C::IOCTRL_AFSELC0,
                                                 &C::IOCTRL_AFSELD0, &C::IOCTRL_AFSELE0, &C::IOCTRL_AFSELF0,
                                                 &C::IOCTRL_AFSELG0};

// CLKDIV has this fixed mask in place of reg_mask, so registerWrite() checks its reserved bits
// separately.
constexpr uint32_t kClkdivBits = 0x3;

// A reserved bit is one outside reg_mask (outside bits 1 and 0 for CLKDIV).
void report_reserved(const C& c, uint32_t offset) {
  // Traced even with verbose off. It only reports: the caller carries on with the write.
  trace(&c, "%s: Access(write) error: Attempt to write in reserved field @ 0x%x\n", c.getInstanceName().c_str(),
        offset);
}

// i must be below 32, because a wider shift of a 32-bit word is undefined; callers with an outside
// line number check it first.
bool bit(uint32_t word, unsigned i) { return ((word >> i) & 1u) != 0; }

}  // namespace

const ComponentRows<C>& C::rows() {
  using P = Ports<C>;
  // Built on the first call and shared by all instances. Values that differ per instance, such as
  // reset values and reg_mask, are therefore named by member pointer and not copied into the rows.
  static const ComponentRows<C> r = [] {
    ComponentRows<C> t;
    // Several of these only feed a register's reset value through with_reset_from. ext_pullup and
    // ext_pulldown have no register: reset() reads them directly. ioctrl_base is added to the line
    // number whenever a line is announced on ioctrl_alternate.
    t.params = {
        {"verbose", &C::verbose},           {"ioctrl_base", &C::ioctrl_base},     {"dat0_reset", &C::dat0_reset},
        {"pup0_reset", &C::pup0_reset},     {"pdown0_reset", &C::pdown0_reset},   {"ext_pullup", &C::ext_pullup},
        {"ext_pulldown", &C::ext_pulldown}, {"dim0_reset", &C::dim0_reset},       {"reg_mask", &C::reg_mask},
        {"afselgpio", &C::afselgpio},       {"ioctrl_dir", &C::ioctrl_dir},       {"ioctrl_sparea", &C::ioctrl_sparea},
        {"ioctrl_spareb", &C::ioctrl_spareb}, {"ioctrl_sparec", &C::ioctrl_sparec}, {"ioctrl_spared", &C::ioctrl_spared},
    };

    // Over sixty rows that behaviour does not name one by one: their offsets
    // stay literal.  A row with_mask_from(&C::reg_mask) ANDs a write with
    // reg_mask first.  A register may have a set variant at +4 and a clear
    // variant at +8, named in its entry: they read as the register and write
    // it through its hook, the clear variant through the register's run-time
    // mask, the set variant through `set_variant_mask_from` (none: every bit).
    struct Register {
      RegisterRow<C> row;
      // Null means the register has no variants, and the loop below then ignores the other two
      // fields. An entry that names a set variant must name a clear variant as well.
      const char* set_variant = nullptr;
      const char* clear_variant = nullptr;
      uint32_t C::*set_variant_mask_from = nullptr;
    };
    const Register registers[] = {
        {word_row(0x000, "IOCTRL_DAT0", 0, word<&C::IOCTRL_DAT0>())
             .with_reset_from(&C::dat0_reset)
             .with_mask_from(&C::reg_mask)
             .with_hook(Hook::LineUpdate)
             .with_description("IOCTRL data register"),
         "IOCTRL_DATS0", "IOCTRL_DATC0", &C::reg_mask},
        {word_row(0x00C, "IOCTRL_LINEIN0", 0, word<&C::IOCTRL_LINEIN0>())
             .read_only()
             .with_description("IOCTRL LINEIN value")},
        {word_row(0x010, "IOCTRL_DIR0", 0, word<&C::IOCTRL_DIR0>())
             .with_reset_from(&C::ioctrl_dir)
             .with_mask_from(&C::reg_mask)
             .with_hook(Hook::LineUpdate)
             .with_description("IOCTRL direction register"),
         "IOCTRL_DIRS0", "IOCTRL_DIRC0", &C::reg_mask},
        {word_row(0x020, "IOCTRL_PUP0", 0, word<&C::IOCTRL_PUP0>())
             .with_reset_from(&C::pup0_reset)
             .with_mask_from(&C::reg_mask)
             .with_description("IOCTRL pull-up register"),
         "IOCTRL_PUPS0", "IOCTRL_PUPC0", &C::reg_mask},
        {word_row(0x030, "IOCTRL_PDOWN0", 0, word<&C::IOCTRL_PDOWN0>())
             .with_reset_from(&C::pdown0_reset)
             .with_mask_from(&C::reg_mask)
             .with_description("IOCTRL pull-down register"),
         "IOCTRL_PDOWNS0", "IOCTRL_PDOWNC0", &C::reg_mask},
        {word_row(0x040, "IOCTRL_HIMS0", 0, word<&C::IOCTRL_HIMS0>())
             .with_mask_from(&C::reg_mask)
             .with_description("IOCTRL High level interrupt Mask Set register")},
        {word_row(0x044, "IOCTRL_LIMS0", 0, word<&C::IOCTRL_LIMS0>())
             .with_mask_from(&C::reg_mask)
             .with_description("IOCTRL Low level interrupt Mask Set register")},
        {word_row(0x048, "IOCTRL_RIMS0", 0, word<&C::IOCTRL_RIMS0>())
             .with_mask_from(&C::reg_mask)
             .with_description("IOCTRL rising edge interrupt mask set register")},
        {word_row(0x04C, "IOCTRL_FIMS0", 0, word<&C::IOCTRL_FIMS0>())
             .with_mask_from(&C::reg_mask)
             .with_description("IOCTRL falling edge interrupt mask set register")},
        {word_row(0x050, "IOCTRL_BIMS0", 0, word<&C::IOCTRL_BIMS0>())
             .with_mask_from(&C::reg_mask)
             .with_description("IOCTRL Both edge interrupt mask set register")},
        {word_row(0x054, "IOCTRL_DIMS0", 0, word<&C::IOCTRL_DIMS0>())
             .with_reset_from(&C::dim0_reset)
             .with_mask_from(&C::reg_mask)
             .with_description("IOCTRL Disable interrupt Mask set register")},
        {word_row(0x058, "IOCTRL_IS0", 0, word<&C::IOCTRL_IS0>())
             .read_only()
             .with_description("IOCTRL interrupt status register")},
        {word_row(0x05C, "IOCTRL_IC0", 0, word<&C::IOCTRL_IC0>())
             .with_mask_from(&C::reg_mask)
             .with_description("IOCTRL interrupt clear register")},
        // The register of function x (index x) hands its 1 bits to function x.
        {word_row(0x060, "IOCTRL_AFSELA0", 0, word<&C::IOCTRL_AFSELA0>())
             .with_hook(Hook::Alternate)
             .with_index(0)
             .with_description("IOCTRL alternate function select A register")},
        {word_row(0x064, "IOCTRL_AFSELB0", 0, word<&C::IOCTRL_AFSELB0>())
             .with_hook(Hook::Alternate)
             .with_index(1)
             .with_description("IOCTRL alternate function select B register")},
        {word_row(0x068, "IOCTRL_AFSELC0", 0, word<&C::IOCTRL_AFSELC0>())
             .with_hook(Hook::Alternate)
             .with_index(2)
             .with_description("IOCTRL alternate function select C register")},
        {word_row(0x06C, "IOCTRL_AFSELD0", 0, word<&C::IOCTRL_AFSELD0>())
             .with_hook(Hook::Alternate)
             .with_index(3)
             .with_description("IOCTRL alternate function select D register")},
        {word_row(0x070, "IOCTRL_AFSELE0", 0, word<&C::IOCTRL_AFSELE0>())
             .with_hook(Hook::Alternate)
             .with_index(4)
             .with_description("IOCTRL alternate function select E register")},
        {word_row(0x074, "IOCTRL_AFSELF0", 0, word<&C::IOCTRL_AFSELF0>())
             .with_hook(Hook::Alternate)
             .with_index(5)
             .with_description("IOCTRL alternate function select F register")},
        {word_row(0x078, "IOCTRL_AFSELG0", 0, word<&C::IOCTRL_AFSELG0>())
             .with_hook(Hook::Alternate)
             .with_index(6)
             .with_description("IOCTRL alternate function select G register")},
        {word_row(0x07C, "IOCTRL_AFSELGPIO0", 0, word<&C::IOCTRL_AFSELGPIO0>())
             .with_reset_from(&C::afselgpio)
             .with_mask_from(&C::reg_mask)
             .with_hook(Hook::GpioSelect)
             .with_description("IOCTRL alternate function select GPIO register")},
        {word_row(0x080, "IOCTRL_SEC0", 0, word<&C::IOCTRL_SEC0>()).with_description("IOCTRL Secure register"),
         "IOCTRL_SECS0", "IOCTRL_SECC0"},
        {word_row(0x090, "IOCTRL_SLPM0", 0, word<&C::IOCTRL_SLPM0>())
             .with_mask_from(&C::reg_mask)
             .with_description("IOCTRL Sleep Mode register"),
         "IOCTRL_SLPMS0", "IOCTRL_SLPMC0", &C::reg_mask},
        // The set variant of LOWEMI takes every bit, whatever reg_mask holds.
        {word_row(0x0A0, "IOCTRL_LOWEMI0", 0, word<&C::IOCTRL_LOWEMI0>())
             .with_mask_from(&C::reg_mask)
             .with_description("IOCTRL LOWEMI register"),
         "IOCTRL_LOWEMIS0", "IOCTRL_LOWEMIC0"},
        {word_row(0x0B0, "IOCTRL_LOWDRIVE0", 0, word<&C::IOCTRL_LOWDRIVE0>())
             .with_description("IOCTRL LOWDRIVE register"),
         "IOCTRL_LOWDRIVES0", "IOCTRL_LOWDRIVEC0"},
        {word_row(0x0C0, "IOCTRL_SPAREA0", 0, word<&C::IOCTRL_SPAREA0>())
             .with_reset_from(&C::ioctrl_sparea)
             .with_description("IOCTRL SPAREA register"),
         "IOCTRL_SPAREAS0", "IOCTRL_SPAREAC0"},
        {word_row(0x0D0, "IOCTRL_SPAREB0", 0, word<&C::IOCTRL_SPAREB0>())
             .with_reset_from(&C::ioctrl_spareb)
             .with_description("IOCTRL SPAREB register"),
         "IOCTRL_SPAREBS0", "IOCTRL_SPAREBC0"},
        {word_row(0x0E0, "IOCTRL_SPAREC0", 0, word<&C::IOCTRL_SPAREC0>())
             .with_reset_from(&C::ioctrl_sparec)
             .with_description("IOCTRL SPAREC register"),
         "IOCTRL_SPARECS0", "IOCTRL_SPARECC0"},
        {word_row(0x0F0, "IOCTRL_SPARED0", 0, word<&C::IOCTRL_SPARED0>())
             .with_reset_from(&C::ioctrl_spared)
             .with_description("IOCTRL SPARED register"),
         "IOCTRL_SPAREDS0", "IOCTRL_SPAREDC0"},
        {word_row(0x7E8, "IOCTRL_CLKDIV", 0, word<&C::IOCTRL_CLKDIV>())
             .with_mask(kClkdivBits)
             .with_hook(Hook::ClockDivider)
             .with_description("IOCTRL clock divider fact")},
    };
    // An entry with variants takes three consecutive words: IOCTRL_DAT0 at 0x000 also yields
    // IOCTRL_DATS0 at 0x004 and IOCTRL_DATC0 at 0x008, which is why the next register starts at
    // 0x00C. A new entry must leave the same room.
    for (const Register& entry : registers) {
      const RegisterRow<C>& row = entry.row;
      t.registers.push_back(row);
      if (entry.set_variant == nullptr) continue;
      // The hook is copied so that a write through a variant has the same effect as one to the
      // register: setting a bit through IOCTRL_DATS0 must also drive the pin. The mask source is
      // the entry's own, so IOCTRL_LOWEMIS0 has none and its writes are not checked for reserved
      // bits either.
      t.registers.push_back(alias_row(row.offset + 4, entry.set_variant, RegKind::Set, row.word)
                                .read_write()
                                .with_mask_from(entry.set_variant_mask_from)
                                .with_hook(row.hook));
      // The mask source comes from the register's row. It is null for registers such as
      // IOCTRL_SEC0, whose clear variant then takes every bit.
      t.registers.push_back(alias_row(row.offset + 8, entry.clear_variant, RegKind::Clear, row.word)
                                .read_write()
                                .with_mask_from(row.mask_from)
                                .with_hook(row.hook));
    }
    // Identification: constants, read only, without a word of their own: a
    // read returns the row's reset value.
    const struct {
      uint32_t offset;
      const char* name;
      uint32_t value;
    } identification[] = {
        {0xFE0, "IOCTRL_PERIPHID0", 0x60}, {0xFE4, "IOCTRL_PERIPHID1", 0x00}, {0xFE8, "IOCTRL_PERIPHID2", 0x38},
        {0xFEC, "IOCTRL_PERIPHID3", 0x1F}, {0xFF0, "IOCTRL_CELLID0", 0x0D},   {0xFF4, "IOCTRL_CELLID1", 0xF0},
        {0xFF8, "IOCTRL_CELLID2", 0x05},   {0xFFC, "IOCTRL_CELLID3", 0xB1},
    };
    // Having no word, these rows make accessed_word() come back empty in registerRead(), which
    // then takes the value given here.
    for (const auto& id : identification)
      t.registers.push_back(strobe_row<C>(id.offset, id.name).read_only().with_reset_value(id.value));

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
    // The bus port is published as pvbus, so the same name has to be given here as in bus_port()
    // above.
    t.connections = bus_joins("busslave", "pvbus");
    t.expected = {expect<sg::PVBusSlave>("busslave")};
    // The controller has no reset input, and the device state's doreset reaches nothing.
    t.wire(device_state_wiring(DeviceStateInputs{}.with_resetn(nullptr).with_doreset(nullptr)));
    // The interrupt output loops back to the interrupt input.
    t.connections.push_back({"", "intr_out", 0, "", "intr_in", 0});
    return t;
  }();
  return r;
}

uint32_t C::registerRead(uint32_t offset) {
  const Row* r = row_for_read(offset);
  // An unknown offset reads as 0 and is traced whatever verbose holds.
  if (r == nullptr) {
    trace(this, "%s Read register: Invalid address 0x%x\n", getInstancePath().c_str(), offset);
    return 0;
  }
  // A row without a word of its own is an identification constant.
  const uint32_t value = r->accessed_word() ? load(*r) : r->reset_value;
  if (verbose) trace(this, "%s: R %s 0x%x\n", getInstancePath().c_str(), r->name, value);
  return value;
}

// The result tells whether the offset named a writable row. A write with reserved bits still
// counts as a hit, because it is reported and then carried out.
bool C::registerWrite(uint32_t offset, uint32_t value) {
  const Row* r = row_for_write(offset);
  if (r == nullptr) {
    trace(this, "%s Write register: Invalid address 0x%x\n", getInstancePath().c_str(), offset);
    return false;
  }
  if (verbose) trace(this, "%s: W %s 0x%x\n", getInstancePath().c_str(), r->name, value);
  // Every row with a run-time mask takes it from reg_mask, so comparing with reg_mask directly is
  // enough. With reg_mask 0xFF, writing 0x1FF to IOCTRL_PUP0 is reported for bit 8 and stores
  // 0xFF. The alternate-function rows have no mask source and skip this check.
  if (r->mask_from != nullptr && (value & ~reg_mask) != 0) report_reserved(*this, offset);
  switch (r->hook) {
    case Hook::GpioSelect:
      // This path does not go through store(), so the row's mask has to be applied by hand.
      select_gpio(value & reg_mask);
      break;
    case Hook::ClockDivider:
      // Writing 5 is reported, and the row's mask then lets store() keep 1.
      if (value > kClkdivBits) report_reserved(*this, offset);
      store(*r, value);
      break;
    case Hook::LineUpdate:
      // The store comes first because update_io_lines() works from the registers and not from the
      // written value.
      store(*r, value);
      update_io_lines();
      break;
    case Hook::None:
      store(*r, value);
      break;
    case Hook::Alternate:
      // The row's index picks the function. The value is not stored as it stands: its 1 bits claim
      // lines and its 0 bits change nothing.
      select_alternate(r->index, value);
      break;
  }
  return true;
}

// Gives each line named by a 1 bit to one function and takes it from every other owner, so a line
// handled here ends with one selection bit set. With ioctrl_base 32, writing 0x5 to IOCTRL_AFSELB0
// sets bits 0 and 2 there, clears them in the other six registers and in IOCTRL_AFSELGPIO0, and
// sends 32 and 34 on ioctrl_alternate[1].
void C::select_alternate(unsigned function, uint32_t lines) {
  for (unsigned i = 0; i < kLines; ++i) {
    // A 0 bit does not release a line; it leaves this function only when another function or GPIO
    // claims it.
    if (!bit(lines, i)) continue;
    const uint32_t b = 1u << i;
    this->*kAlternate[function] |= b;
    // Sent for each 1 bit, also when the line already belonged to this function.
    ioctrl_alternate[function].setValue(ioctrl_base + i);
    for (unsigned other = 0; other < kFunctions; ++other)
      if (other != function) this->*kAlternate[other] &= ~b;
    IOCTRL_AFSELGPIO0 &= ~b;
  }
}

// The counterpart of select_alternate(): GPIO takes the named lines from all seven functions.
// Nothing is sent on ioctrl_alternate and no pin is driven; the data level goes out at the next
// write that reaches update_io_lines().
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
  // The range test must come first, since bit() cannot take a line of 32 or more. A set direction
  // bit means output, so the drives made by update_io_lines() are dropped here and do not show in
  // IOCTRL_LINEIN0.
  if (line >= kLines || !bit(IOCTRL_AFSELGPIO0, line) || bit(IOCTRL_DIR0, line)) return;
  // Any state other than Set counts as low.
  if (state == sg::Signal::Set)
    IOCTRL_LINEIN0 |= 1u << line;
  else
    IOCTRL_LINEIN0 &= ~(1u << line);
}

void C::abstract_port__tzsc__routeAccesses(TZSwitch_InputFilter filter, TZSwitch_RouteOption option) {
  // The flag follows the latest call alone: normal input with the ignore route sets it, and every
  // other pair of arguments clears it.
  normal_access_blocked = filter == TZINPUT_NORMAL && option == TZROUTE_IGNORE;
}

// A normal-world access while the normal world is blocked aborts; the
// not-working gate comes after it.
bool C::refuse_read(const pv::ReadTransaction& tx, uint32_t offset, pv::Tx_Result* result, uint32_t*) {
  // Debug accesses are never refused here. On a false return *result is left untouched; it is
  // filled in only together with a true return.
  if (tx.isDebug() || !blocks(tx)) return false;
  if (verbose) trace(this, "%s: r abort  @0x%x\n", getInstancePath().c_str(), offset);
  *result = pv::Tx_Result::Abort;
  return true;
}

bool C::refuse_write(const pv::WriteTransaction& tx, uint32_t offset, uint32_t value, pv::Tx_Result* result) {
  // Same rule as for reads, so a debugger can write while the normal world is blocked. The value
  // serves the trace only.
  if (tx.isDebug() || !blocks(tx)) return false;
  if (verbose) trace(this, "%s: w abort 0x%08x @0x%x\n", getInstancePath().c_str(), value, offset);
  *result = pv::Tx_Result::Abort;
  return true;
}

// A bus write that named no writable register is warned about before the
// layer applies the exit error level (1: stop, 2: abort).
void C::after_write(const pv::WriteTransaction& tx, uint32_t offset, bool hit) {
  // Debug writes that miss raise no warning.
  if (hit || tx.isDebug()) return;
  // The hook is not handed the written value, so the word is taken from the transaction again.
  zqm_tlm_message::tlm_message::global_warning_report(1, "%s: write invalid address: W 0x%x @0x%x\n",
                                                      getInstancePath().c_str(), lanes::written_word(tx), offset);
}

void C::reset(int level) {
  // Must run before the loop, which reads IOCTRL_DIR0 and IOCTRL_PUP0 and has to see their reset
  // values, not those from before the reset.
  RegisterDevice::reset(level);
  for (unsigned i = 0; i < kLines; ++i) {
    // A line that reset leaves out of GPIO is announced on function A,
    // although IOCTRL_AFSELA0 stays 0.
    if (!bit(afselgpio, i)) ioctrl_alternate[0].setValue(ioctrl_base + i);
    // Outputs get no pull. Unlike a level arriving on a pad, a pull is applied whether or not the
    // line is on GPIO.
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
      // A line without any of these pulls keeps the bit that the base reset left in
      // IOCTRL_LINEIN0.
      IOCTRL_LINEIN0 |= b;
    }
  }
  // Routing received before the reset is forgotten; the normal world stays unblocked until tzsc
  // sends an ignore route again.
  normal_access_blocked = false;
}

}  // namespace PRCMU_NMS
