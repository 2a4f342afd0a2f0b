/*
 * Keeps the register words of a four-way comparator module in step with its child comparators.
 * Register writes store a word and push the mask or the compare value on to the children, while
 * counter values are split into two words and fanned out to the same children. What a comparator
 * raises travels over the connections laid in the rows to a Timer_int output, whose behaviour
 * updates the fired word. The children are reached through cmp_, which connect_ports fills; before
 * that its entries are null, and the loops here pass over null entries.
 */
#include "timebase/tcomp.h"

#include "common/device_state_wr.h"
#include "timebase/compare_block.h"

namespace PRCMU_NMS {

namespace {

using C = Component__tcomp;
using O = C::Offset;
using sg::Signal;

// Index k here is the same k as in cmp_[k], in the mask and fired bits and in the compare words,
// so the order of these names must not change.
constexpr const char* kCmp[C::kComparators] = {"comparator0", "comparator1", "comparator2", "comparator3"};

}  // namespace

const ComponentRows<C>& C::rows() {
  // Built once, on the first call, and shared by every instance: the table holds pointers to
  // members and names, never the values of one instance.
  static const ComponentRows<C> r = [] {
    using P = Ports<C>;
    ComponentRows<C> t;
    t.params = {{"verbose", &C::verbose}, {"COMP_NBR", &C::COMP_NBR}};
    t.registers = {
        word_row(O::TCOMP_CR, "TCOMP_CR", 0, word<&C::TCOMP_CR>()),
        word_row(O::TCOMP_CNTR_VAL_LSB, "TCOMP_CNTR_VAL_LSB", 0, word<&C::TCOMP_CNTR_VAL_LSB>()).read_only(),
        word_row(O::TCOMP_CNTR_VAL_MSB, "TCOMP_CNTR_VAL_MSB", 0, word<&C::TCOMP_CNTR_VAL_MSB>()).read_only(),
        word_row(O::TCOMP_COMPARATOR_INTR_MASK, "TCOMP_COMPARATOR_INTR_MASK", 0,
                 word<&C::TCOMP_COMPARATOR_INTR_MASK>()),
        word_row(O::TCOMP_COMPARATOR_FIRED, "TCOMP_COMPARATOR_FIRED", 0, word<&C::TCOMP_COMPARATOR_FIRED>())
            .read_only(),
    };
    compare_block::append_rows<&C::TCOMP_COMP_VAL_LSB, &C::TCOMP_COMP_VAL_MSB, &C::TCOMP_DELTA_VAL>(
        t.registers, "TCOMP", kComparators, kCompareReset, compare_block::Listing::ByWord);
    t.ports = {
        P::slave<&C::ip_bus_clk>("ip_bus_clk"),
        P::slave<&C::ip_resetn>("ip_resetn"),
        P::slave<&C::ip_power>("ip_power"),
        P::slave<&C::tbm_counter_value, &C::abstract_port__tbm_counter_value__setValue>("tbm_counter_value"),
        P::slave<&C::tbm_counter_valid, &C::abstract_port__tbm_counter_valid__setValue>("tbm_counter_valid"),
        P::master<&C::Timer_int_1, &C::abstract_port__Timer_int__setValue<0>>("Timer_int_1"),
        P::master<&C::Timer_int_2, &C::abstract_port__Timer_int__setValue<1>>("Timer_int_2"),
        P::master<&C::Timer_int_3, &C::abstract_port__Timer_int__setValue<2>>("Timer_int_3"),
        P::master<&C::Timer_int_4, &C::abstract_port__Timer_int__setValue<3>>("Timer_int_4"),
        bus_port(),
        device_port(),
        P::internal<&C::doreset, &C::abstract_port__doreset__setValue>("doreset"),
    };
    t.connections = bus_joins("pvbusslave");
    t.wire(device_state_wiring());
    // Children count from 0 and outputs from 1: comparator0 feeds Timer_int_1, whose behaviour
    // above is setValue<0> and so keeps bit 0 of the fired word.
    const ConnectionRow interrupts[] = {
        {"comparator0", "intr", 0, "", "Timer_int_1", 0},
        {"comparator1", "intr", 0, "", "Timer_int_2", 0},
        {"comparator2", "intr", 0, "", "Timer_int_3", 0},
        {"comparator3", "intr", 0, "", "Timer_int_4", 0},
    };
    append_rows(t.connections, interrupts);
    for (unsigned k = 0; k < kComparators; ++k) t.expected.push_back(expect<Component__comparator>(kCmp[k]));
    t.connect_ports = &C::connect_ports;
    return t;
  }();
  return r;
}

void C::connect_ports() {
  // Looks the children up by name once, so that counter values and register writes can use plain
  // pointers.
  for (unsigned k = 0; k < kComparators; ++k) cmp_[k] = child_as<Component__comparator>(kCmp[k]);
}

// Needs k below kComparators; there is no check, and a larger k would read past the end of the
// array.
PRCMU__Signal& C::timer_int(unsigned k) {
  PRCMU__Signal* const out[kComparators] = {&Timer_int_1, &Timer_int_2, &Timer_int_3, &Timer_int_4};
  return *out[k];
}

uint32_t C::mask_width(int32_t comp_nbr) {
  // No shift by a negative count or by the word's width or more.
  if (comp_nbr <= 0) return 0;
  if (comp_nbr >= 32) return 0xFFFFFFFFu;
  // For 4 this gives 0x10 - 1 = 0xF, for 31 it gives 0x7FFFFFFF.
  return (1u << comp_nbr) - 1u;
}

// ---- lifecycle ------------------------------------------------------------------

void C::init() {
  if (verbose) trace(this, "%s: init\n", getInstancePath().c_str());
  RegisterDevice::init();
}

void C::reset(int level) {
  if (verbose) trace(this, "%s: reset\n", getInstancePath().c_str());
  RegisterDevice::reset(level);
  // Each output holds the module's own behaviour, so these drives never fall
  // to the platform's diagnostic, bound or not.
  for (unsigned k = 0; k < kComparators; ++k) timer_int(k).setValue(Signal::Clear);
}

void C::abstract_port__doreset__setValue(Signal::State state) {
  // Traced for every state and whatever verbose says; only Set goes on to reset, so releasing the
  // line changes nothing.
  trace(this, "%s: Do reset!\n", getInstancePath().c_str());
  // The registers stay: only the comparators and ip_state are reset.
  if (state == Signal::Set) reset(0);
}

// ---- registers ------------------------------------------------------------------

uint32_t C::registerRead(uint64_t offset) {
  // The range is tested before the cast: 0x100000000 cut to 32 bits would be 0 and would read
  // TCOMP_CR. An offset without a readable row gives 0.
  const Row* r = offset <= 0xFFFFFFFFu ? row_for_read(static_cast<uint32_t>(offset)) : nullptr;
  return r != nullptr ? load(*r) : 0u;
}

// The two plain writable words are handled in the switch, everything else is tried as a compare
// block. Writes to the read-only words at 0x04, 0x08 and 0x10 match neither and are dropped.
void C::registerWrite(uint64_t offset, int32_t value) {
  const uint32_t v = static_cast<uint32_t>(value);
  switch (offset) {
    case O::TCOMP_CR:
      TCOMP_CR = v & 1u;
      return;
    case O::TCOMP_COMPARATOR_INTR_MASK:
      TCOMP_COMPARATOR_INTR_MASK = v & mask_width(COMP_NBR);
      // The argument is the inverse of the mask bit: with 0x5 stored, comparators 0 and 2 get
      // false, 1 and 3 get true. All four are told on each write, whether their bit changed or
      // not.
      for (unsigned k = 0; k < kComparators; ++k)
        if (cmp_[k] != nullptr) cmp_[k]->mask_interupt(((TCOMP_COMPARATOR_INTR_MASK >> k) & 1u) == 0);
      return;
    default:
      break;
  }
  unsigned k = 0;
  compare_block::Word w = compare_block::Word::Lsb;
  // The range test comes first and stops the cast from folding a high offset onto a block. On
  // success k and w say which comparator and which of its words is meant; offset 0x5C, for
  // instance, lies in block 1.
  if (offset > 0xFFFFFFFFu || !compare_block::decode(static_cast<uint32_t>(offset), kComparators, &k, &w)) return;
  uint64_t compare = 0;
  // A false result ends the write before the comparator is reprogrammed or a fired bit is touched;
  // compare is used only after true.
  if (!compare_block::write({TCOMP_COMP_VAL_LSB[k], TCOMP_COMP_VAL_MSB[k], TCOMP_DELTA_VAL[k]}, w, v, &compare))
    return;
  if (cmp_[k] != nullptr) cmp_[k]->abstract_port__programmed_value__setValue(compare);
  // A delta commit clears the fired bit after the reprogramming, so a
  // comparator that fired again at once keeps its line raised with the bit 0.
  if (w == compare_block::Word::Delta) TCOMP_COMPARATOR_FIRED &= ~(1u << k);
}

// ---- counter ----------------------------------------------------------------------

void C::abstract_port__tbm_counter_value__setValue(uint64_t value) {
  if (verbose)
    trace(this, "%s: tbm_counter_value.setValue %lx\n", getInstancePath().c_str(), static_cast<unsigned long>(value));
  // Latched ahead of the test below, so the count stays readable while the comparators are held.
  // 0x100000005 leaves 5 in the low word and 1 in the high word.
  TCOMP_CNTR_VAL_LSB = static_cast<uint32_t>(value);
  TCOMP_CNTR_VAL_MSB = static_cast<uint32_t>(value >> 32);
  if (TCOMP_CR != 0 || !counter_valid) return;
  for (Component__comparator* c : cmp_)
    if (c != nullptr) c->abstract_port__counter_value__setValue(value);
}

void C::abstract_port__tbm_counter_valid__setValue(Signal::State state) {
  // Only the flag changes. The count latched meanwhile is not replayed to the comparators; they
  // wait for the next counter value.
  if (state == Signal::Set) {
    counter_valid = true;
    if (verbose) trace(this, "%s: tbm_counter_valid.setValue to true\n", getInstancePath().c_str());
  } else {
    counter_valid = false;
    if (verbose) trace(this, "%s: tbm_counter_valid.setValue to false\n", getInstancePath().c_str());
  }
}

}  // namespace PRCMU_NMS
