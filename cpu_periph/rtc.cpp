/*
 * Models a calendar clock, a pattern-driven periodic timer and a sleep mode behind one register
 * bank. Register writes update the fields and program three timer controls. The timers' callbacks
 * then advance the calendar, raise the periodic interrupt or end sleep, and each returns the ticks
 * until its next call, 0 meaning none. Both interrupt sources meet in RTC_RIS, from which
 * update_interrupts derives RTC_MIS and the three outputs, so code that changes RTC_RIS or
 * RTC_IMSC has to call it afterwards. The sleep bit of RTC_TCR is shared state: while it is set,
 * register writes are dropped and interrupts are counted instead of signalled.
 */
#include "cpu_periph/rtc.h"

#include "platform/pv_components.h"

namespace PRCMU_NMS {

namespace {

using C = Component__RTC;
using O = C::Offset;
using P = Ports<C>;

// The words at 0xFE0, 0xFE4, ... 0xFFC.
constexpr uint32_t kIdentificationWords[8] = {0x31, 0x00, 0x28, 0x00, 0x0D, 0xF0, 0x05, 0xB1};

// Fields of a clockwatch value, and the range a load accepts; the day of the
// month is judged apart, against the month of the result.
struct Field {
  unsigned shift;
  uint32_t mask;  // after the shift
  uint32_t low;
  uint32_t high;
};
// The six fields lie side by side from bit 0 to bit 28. The table's start value 0x02120000 reads
// as 00:00:00, day of week 1, day 1, month 1.
constexpr Field kSeconds{0, 0x3F, 0, 59};
constexpr Field kMinutes{6, 0x3F, 0, 59};
constexpr Field kHours{12, 0x1F, 0, 23};
constexpr Field kDayOfWeek{17, 0x7, 1, 7};
constexpr Field kDayOfMonth{20, 0x1F, 1, 31};
constexpr Field kMonth{25, 0xF, 1, 12};
// Taken from a load in this order, before the day of the month.
constexpr Field kLoadFields[] = {kSeconds, kMinutes, kHours, kDayOfWeek, kMonth};
constexpr uint32_t kClockwatchBits = 0x1FFFFFFF;  // bits 31:29 are always 0

// Field f of a clockwatch value, and the value with field f replaced by x.
uint32_t field_of(uint32_t v, const Field& f) { return (v >> f.shift) & f.mask; }
// Masking x keeps an oversized value from spilling into the neighbouring field.
uint32_t with_field(uint32_t v, const Field& f, uint32_t x) {
  return (v & ~(f.mask << f.shift)) | ((x & f.mask) << f.shift);
}

// The four BCD digits of a year register as a number (digits above 9 count
// as they stand).
uint32_t bcd_year(uint32_t v) {
  // 0x2024 gives 2 * 1000 + 0 * 100 + 2 * 10 + 4 = 2024.
  return ((v >> 12) & 0xF) * 1000 + ((v >> 8) & 0xF) * 100 + ((v >> 4) & 0xF) * 10 + (v & 0xF);
}

bool leap_year(uint32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The next year in four BCD digits; after 3999 comes 0000.
uint32_t next_bcd_year(uint32_t v) {
  uint32_t out = 0;
  // The carry starts true because it is the increment itself. From 0x2009, digit 0 goes from 9 to
  // 0 and carries, digit 1 becomes 1, and the result is 0x2010.
  bool carry = true;
  for (unsigned k = 0; k < 4; ++k) {
    uint32_t d = (v >> (4 * k)) & 0xF;
    if (carry) {
      ++d;
      carry = d > 9;
      if (carry) d = 0;
    }
    out |= d << (4 * k);
  }
  // A carry left over means 0x9999 was passed; the comparison catches 0x3999, whose successor
  // 0x4000 also becomes 0.
  return carry || out > 0x3999 ? 0 : out;
}

}  // namespace

// Built once, on the first call, and shared by all instances, so the rows hold member pointers
// rather than values. The strings used in the wiring have to match the port names listed here.
const ComponentRows<C>& C::rows() {
  static const ComponentRows<C> r = [] {
    ComponentRows<C> t;
    t.params = {{"verbose", &C::verbose}};
    // In the order of the debug view.
    t.registers = {
        word_row(O::RTC_CWDR, "RTC_CWDR", 0x02120000u, word<&C::RTC_CWDR>())
            .read_only()
            .with_description("clockwatch data register"),
        word_row(O::RTC_CWDMR, "RTC_CWDMR", 0, word<&C::RTC_CWDMR>())
            .with_description("clockwatch data match register"),
        word_row(O::RTC_CWDLR, "RTC_CWDLR", 0, word<&C::RTC_CWDLR>()).with_description("clockwatch data load register"),
        word_row(O::RTC_CTCR, "RTC_CTCR", 0x7FFF, word<&C::RTC_CTCR>())
            .with_description("counter trim and control register"),
        word_row(O::RTC_IMSC, "RTC_IMSC", 0, word<&C::RTC_IMSC>()).with_description("interrupt mask register"),
        word_row(O::RTC_RIS, "RTC_RIS", 0, word<&C::RTC_RIS>())
            .read_only()
            .with_description("raw interrupt status register"),
        word_row(O::RTC_MIS, "RTC_MIS", 0, word<&C::RTC_MIS>())
            .read_only()
            .with_description("masked interrupt status register"),
        word_row(O::RTC_ICR, "RTC_ICR", 0, word<&C::RTC_ICR>())
            .write_only()
            .with_description("interrupt clear register"),
        word_row(O::RTC_TDR, "RTC_TDR", 0xFFFFFFFFu, word<&C::RTC_TDR>())
            .read_only()
            .with_description("timer data register"),
        word_row(O::RTC_TLR1, "RTC_TLR1", 0, word<&C::RTC_TLR1>()).with_description("timer first load register"),
        word_row(O::RTC_TCR, "RTC_TCR", 0, word<&C::RTC_TCR>()).with_description("timer control register"),
        word_row(O::RTC_TLR2, "RTC_TLR2", 0, word<&C::RTC_TLR2>()).with_description("timer second load register"),
        word_row(O::RTC_TPR1, "RTC_TPR1", 0, word<&C::RTC_TPR1>()).with_description("timer pattern register[31:0]"),
        word_row(O::RTC_TPR2, "RTC_TPR2", 0, word<&C::RTC_TPR2>()).with_description("timer pattern register[63:32]"),
        word_row(O::RTC_TPR3, "RTC_TPR3", 0, word<&C::RTC_TPR3>()).with_description("timer pattern register[95:64]"),
        word_row(O::RTC_TPR4, "RTC_TPR4", 0, word<&C::RTC_TPR4>()).with_description("timer pattern register[127:96]"),
        word_row(O::RTC_TIN, "RTC_TIN", 0, word<&C::RTC_TIN>())
            .read_only()
            .with_description("timer interrupt number register"),
        word_row(O::RTC_TWK, "RTC_TWK", 0, word<&C::RTC_TWK>()).with_description("timer wake up register"),
        word_row(O::RTC_SMIN, "RTC_SMIN", 0, word<&C::RTC_SMIN>())
            .read_only()
            .with_description("timer sleep mode interrupts number"),
        word_row(O::RTC_CWYR, "RTC_CWYR", 0x2000, word<&C::RTC_CWYR>())
            .read_only()
            .with_description("clockwatch year register"),
        word_row(O::RTC_CWYMR, "RTC_CWYMR", 0x2000, word<&C::RTC_CWYMR>())
            .with_description("clockwatch year match register"),
        word_row(O::RTC_CWYLR, "RTC_CWYLR", 0, word<&C::RTC_CWYLR>()).with_description("clockwatch year load register"),
        word_row(O::RTC_ITCR, "RTC_ITCR", 0, word<&C::RTC_ITCR>()).with_description("ITCR"),
        word_row(O::RTC_ITIP, "RTC_ITIP", 0, word<&C::RTC_ITIP>()).with_description("ITIP"),
        word_row(O::RTC_ITOP, "RTC_ITOP", 0, word<&C::RTC_ITOP>()).with_description("ITOP"),
    };
    t.ports = {
        P::master<&C::rtcintr>("rtcintr"),
        P::master<&C::rttintr>("rttintr"),
        P::master<&C::rtuintr>("rtuintr"),
        P::slave<&C::clock>("clock"),
        P::slave<&C::ip_bus_clk>("ip_bus_clk"),
        P::slave<&C::ip_ker_clk>("ip_ker_clk"),
        P::slave<&C::ip_resetn>("ip_resetn"),
        P::slave<&C::ip_power>("ip_power"),
        bus_port("pvbus"),
        device_port(),
        P::internal<&C::doreset, &C::abstract_port__doreset__setValue>("doreset"),
        P::internal<&C::timer_callback_handler, &C::abstract_port__timer_callback_handler__signal>(
            "timer_callback_handler"),
        P::internal<&C::timert_callback_handler, &C::abstract_port__timert_callback_handler__signal>(
            "timert_callback_handler"),
        P::internal<&C::timerwk_callback_handler, &C::abstract_port__timerwk_callback_handler__signal>(
            "timerwk_callback_handler"),
        P::internal<&C::timer_ck_control>("timer_ck_control"),
        P::internal<&C::timer_t_control>("timer_t_control"),
        P::internal<&C::timer_wk_control>("timer_wk_control"),
        P::internal<&C::clk_ck_rate>("clk_ck_rate"),
        P::internal<&C::clk_t_rate>("clk_t_rate"),
    };
    t.connections = bus_joins("busslave", "pvbus");
    t.expected = {expect<sg::PVBusSlave>("busslave")};
    // The clockwatch's timer counts clock divided by RTC_CTCR's trim + 1, the
    // pattern timer counts clock through a divider kept at 1:1, and the
    // wake-up timer counts clock itself.
    t.wire(divider_wiring("clk_ck_divider", this_port("clock"), "clk_ck_rate"));
    t.wire(divider_wiring("clk_t_divider", this_port("clock"), "clk_t_rate"));
    // The callback sees divided ticks because this timer counts the divider's output; changing
    // clk_ck_rate therefore changes the calendar's pace without touching the timer.
    t.wire(timer_wiring("timer_ck", child_port("clk_ck_divider", "clk_out"), "timer_ck_control",
                        "timer_callback_handler"));
    t.wire(timer_wiring("timer_t", child_port("clk_t_divider", "clk_out"), "timer_t_control",
                        "timert_callback_handler"));
    t.wire(timer_wiring("timer_wk", this_port("clock"), "timer_wk_control", "timerwk_callback_handler"));
    t.wire(device_state_wiring(DeviceStateInputs{}.with_kernel_clock("ip_ker_clk")));
    return t;
  }();
  return r;
}

// ---- registers ------------------------------------------------------------------------

uint32_t C::registerRead(uint32_t offset) {
  // These words are answered before the register table is consulted and are not traced. Offset
  // 0xFE8 gives index 2, the word 0x28; an unaligned offset falls through to the switch.
  if (offset >= O::kIdentificationFirst && offset <= O::kIdentificationLast && offset % 4 == 0)
    return kIdentificationWords[(offset - O::kIdentificationFirst) / 4];
  uint32_t v = 0;
  switch (offset) {
    case O::RTC_ICR:
      if (verbose) trace(this, "%s: RTCICR -> (Write Only)\n", name());
      return 0;
    case O::RTC_TDR:
      // The count is taken from the running timer at the moment of the read, not from the RTC_TDR
      // field.
      v = timer_t_control.remaining();
      break;
    case O::RTC_TCR:
      // A read that finds the control word 0 ends a timer run for good.
      if (RTC_TCR == 0) {
        // load_rtc_tdr starts the timer only while this flag is false, so clearing it here lets
        // the next enable start a fresh run.
        timer_running = false;
        timer_t_control.set(0);
        timer_t_control.cancel();
      }
      v = RTC_TCR;
      break;
    default: {
      const Row* r = row_for_read(offset);
      if (r == nullptr) {
        if (verbose) trace(this, "%s: Read from unimplemented register at 0x%x\n", name(), offset);
        return 0;
      }
      // The remaining registers have no side effect on a read here; their value comes through the
      // table row.
      v = load(*r);
      break;
    }
  }
  // Each case that breaks out to here needs a readable row in the table, because the row's name is
  // used directly.
  if (verbose) trace(this, "%s: %s -> 0x%x\n", name(), row_for_read(offset)->name, v);
  return v;
}

void C::registerWrite(uint32_t offset, uint32_t v) {
  // This also drops writes to RTC_TCR itself, so software cannot end sleep by clearing the bit;
  // the wake-up callback does that. RTC_TWK has to be written before sleep is entered for the same
  // reason.
  if ((RTC_TCR & kSleepMode) != 0) {
    if (verbose) trace(this, "%s: Sleep Mode no W 0x%x @0x%x\n", name(), v, offset);
    return;
  }
  // The row, for the name in the traces (every register has one).
  const Row* row = row_for_write(offset);
  // Read-only registers take their name from the read row. An unknown offset may leave the row
  // null, which is harmless because the default case does not use it.
  if (row == nullptr) row = row_for_read(offset);
  auto written = [&] {
    if (verbose) trace(this, "%s: %s <- 0x%x\n", name(), row->name, v);
  };
  switch (offset) {
    case O::RTC_CWDR:
    case O::RTC_RIS:
    case O::RTC_MIS:
    case O::RTC_TDR:
    case O::RTC_TIN:
      if (verbose) trace(this, "%s: %s <- 0x%x (Read Only)\n", name(), row->name, v);
      return;
    case O::RTC_CWYR:
    case O::RTC_SMIN:
      written();
      return;
    case O::RTC_CWDMR:
      written();
      RTC_CWDMR = v & kClockwatchBits;
      return;
    case O::RTC_CWDLR:
      written();
      // The leap year is judged on the year before the load copies the new one.
      RTC_CWDR = RTC_CWDLR = checkCWDLR(v, RTC_CWDR);
      // The year takes effect only through this copy, so RTC_CWYLR has to be written before
      // RTC_CWDLR. If it still holds its table value 0, loading a date also sets the year to 0000.
      RTC_CWYR = RTC_CWYLR;
      return;
    case O::RTC_CTCR:
      written();
      if ((RTC_CTCR & kClockwatchEnable) != 0) return;  // fixed while the clockwatch runs
      RTC_CTCR = v & 0x0FFFFFFFu;
      // The trim counts from zero, and the added 1 keeps the divisor from ever being 0. A trim of
      // 0x7FFF divides by 32768, so a 32768 Hz clock would tick once a second.
      clk_ck_rate.set(1, (v & 0xFFFFu) + 1);
      if ((v & kClockwatchEnable) != 0) {
        if (verbose) trace(this, "%s: Timer Set\n", name());
        // One divided tick ahead; from then on the callback keeps the timer going by returning 1.
        timer_ck_control.set(1);
      } else {
        if (verbose) trace(this, "%s: Timer cancel\n", name());
        timer_ck_control.cancel();
      }
      return;
    case O::RTC_IMSC:
      written();
      RTC_IMSC = v & 0x3u;
      update_interrupts();
      return;
    case O::RTC_ICR:
      written();
      RTC_ICR = v & 0x3u;
      // Writing 1 to a bit clears it: with RTC_RIS at 3, writing 1 leaves 2. The outputs are then
      // recomputed, otherwise a cleared interrupt would stay signalled.
      if (v != 0) {
        RTC_RIS &= ~v;
        update_interrupts();
      }
      return;
    case O::RTC_TLR1:
    case O::RTC_TLR2:
    case O::RTC_TPR1:
    case O::RTC_TPR2:
    case O::RTC_TPR3:
    case O::RTC_TPR4:
      if (timer_t_control.isSet()) return;  // fixed while the timer runs, silently
      row->word.of(*this) = v;
      written();
      // With the start-on-load bit set, a write to any of these six registers enables the timer,
      // and later ones are refused while it is set. The other periods and patterns therefore have
      // to be in place before RTC_TCR gains that bit.
      if ((RTC_TCR & kStartOnLoad) != 0 && (RTC_TCR & kTimerEnable) == 0) {
        RTC_TCR |= kTimerEnable;
        load_rtc_tdr();
      }
      return;
    case O::RTC_TCR:
      RTC_TCR = v & 0x1FFFu;
      clk_t_rate.set(1, 1);
      if (verbose) trace(this, "%s: clock_t set\n", name());
      // If a run is already in progress, this only chooses the following period and moves the
      // pattern on by one; the current count is not restarted.
      if ((RTC_TCR & kTimerEnable) != 0) load_rtc_tdr();
      else timer_t_control.cancel();
      // Entering sleep keeps RTC_TIN, while any RTC_TCR write without the sleep bit clears it. The
      // wake-up delay is taken from RTC_TWK at this moment.
      if ((RTC_TCR & kSleepMode) != 0) {
        timer_wk_control.set(RTC_TWK);
      } else {
        RTC_TIN = 0;
        timer_wk_control.cancel();
      }
      written();
      return;
    case O::RTC_CWYMR:
    case O::RTC_CWYLR:
      // The mask limits the thousands digit to 3, so 0x6024 is stored as 0x2024. A value with a
      // digit above 9, such as 0x201A, leaves the register as it was, though the write is still
      // traced.
      if (checkBCDvalue(v & 0x3FFFu, 32)) row->word.of(*this) = v & 0x3FFFu;
      written();
      return;
    case O::RTC_TWK:
      written();
      RTC_TWK = v;
      return;
    case O::RTC_ITCR:
      // This register and the next two just store their masked bits, with no effect on the
      // outputs; the traces show the value before masking.
      RTC_ITCR = v & 0x3u;
      if (verbose) trace(this, "%s: W RTC_ITCR 0x%x\n", name(), v);
      return;
    case O::RTC_ITIP:
      RTC_ITIP = v & 0x1u;
      if (verbose) trace(this, "%s: W RTC_ITIP 0x%x\n", name(), v);
      return;
    case O::RTC_ITOP:
      RTC_ITOP = v & 0x1Bu;
      if (verbose) trace(this, "%s: W RTC_ITOP 0x%x\n", name(), v);
      return;
    default:
      if (verbose) trace(this, "%s: write to unimplemented register at 0x%x <- 0x%x\n", name(), offset, v);
      return;
  }
}

// ---- clockwatch -------------------------------------------------------------------------

uint32_t C::days_in_month(uint32_t month) const {
  switch (month) {
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    case 2:
      // Uses the current year register: 0x2024 gives 29 days and 0x2100 gives 28. Year 0000,
      // reached after 3999, counts as a leap year because 0 divides by 400.
      return leap_year(bcd_year(RTC_CWYR)) ? 29 : 28;
    default:
      return 31;  // months 0 and 13 to 15 included
  }
}

// Merges a load into the current value field by field: a field out of range is ignored and keeps
// its current content, without rejecting the rest. Loading 12:30:60 over 08:15:20 gives 12:30:20.
uint32_t C::checkCWDLR(uint32_t load, uint32_t current) {
  uint32_t out = current & kClockwatchBits;
  for (const Field& f : kLoadFields) {
    const uint32_t x = field_of(load, f);
    if (x >= f.low && x <= f.high) out = with_field(out, f, x);
  }
  const uint32_t day = field_of(load, kDayOfMonth);
  // Has to follow the loop, because the month in the result may have just been replaced. Day 30
  // loaded together with month 2 is refused, while the month is taken.
  if (day >= kDayOfMonth.low && day <= days_in_month(field_of(out, kMonth))) out = with_field(out, kDayOfMonth, day);
  return out;
}

// Checks whole digits from the lowest up; the limit of 8 keeps the shift below 32 whatever the
// caller passes. 0x2019 passes and 0x201A fails at its first digit.
bool C::checkBCDvalue(uint32_t value, uint32_t bits) {
  for (uint32_t k = 0; k < bits / 4 && k < 8; ++k)
    if (((value >> (4 * k)) & 0xF) > 9) return false;
  return true;
}

// Runs once per divided tick and moves the calendar on by one second. It returns 1 on every path,
// so the timer stays armed until it is cancelled.
uint32_t C::abstract_port__timer_callback_handler__signal() {
  if (verbose) trace(this, "%s: RTC Clock EN!!!!!\n", getInstancePath().c_str());
  if ((RTC_CTCR & kClockwatchEnable) == 0) {
    if (RTC_CWDR == RTC_CWDMR) update_interrupts();
    return 1;
  }
  // The seconds advance by adding 1 to the whole value.
  const uint32_t sum = RTC_CWDR + 1;
  // Loads accept at most 59 seconds, so the sum reaches at most 60, which still fits the 6-bit
  // field and cannot carry into the minutes.
  uint32_t sec = field_of(sum, kSeconds), min = field_of(sum, kMinutes), hour = field_of(sum, kHours);
  uint32_t dow = field_of(sum, kDayOfWeek), day = field_of(sum, kDayOfMonth), month = field_of(sum, kMonth);
  // Each unit wraps only when the one below it has wrapped. From 23:59:59 on day 31 of month 12 in
  // year 0x2023, all of them do, giving 00:00:00 on day 1 of month 1 in year 0x2024.
  if (sec == 60) {
    sec = 0;
    if (++min == 60) {
      min = 0;
      if (++hour == 24) {
        hour = 0;
        if (++dow == 8) dow = 1;
        // The month's length is looked up before the month or year advances, so February is judged
        // by its own year. The test for 31 also ends a shorter month, keeping the day within its
        // 5-bit field.
        if (day == days_in_month(month) || day == 31) {
          day = 1;
          if (++month == 13) {
            // A new year: the year register advances with the calendar.
            month = 1;
            RTC_CWYR = next_bcd_year(RTC_CWYR);
          }
        } else {
          ++day;
        }
      }
    }
  }
  uint32_t next = 0;
  next = with_field(next, kSeconds, sec);
  next = with_field(next, kMinutes, min);
  next = with_field(next, kHours, hour);
  next = with_field(next, kDayOfWeek, dow);
  next = with_field(next, kDayOfMonth, day);
  next = with_field(next, kMonth, month);
  RTC_CWDR = next;
  // All fields have to agree, day of week included. The running day of week stays within 1 to 7,
  // so a match value that leaves that field 0 never fires.
  if (RTC_CWDR == RTC_CWDMR) {
    RTC_RIS |= 1u;
    update_interrupts();
  }
  return 1;
}

// ---- pattern timer and sleep ----------------------------------------------------------

void C::load_rtc_tdr() {
  // Chooses the length of the next period, then starts the timer only if no run is in progress.
  // One-shot mode ignores the pattern and uses RTC_TLR1.
  if ((RTC_TCR & kOneShot) != 0) {
    next_period = RTC_TLR1;
  } else {
    // Positions count from 1 and select bit p % 32: position 1 reads bit 1 of RTC_TPR1, 32 reads
    // bit 0 of RTC_TPR1, and 33 reads bit 1 of RTC_TPR2. A set bit selects RTC_TLR2.
    const uint32_t p = ++pattern_position;
    const uint32_t pattern = p <= 32 ? RTC_TPR1 : p <= 64 ? RTC_TPR2 : p <= 96 ? RTC_TPR3 : RTC_TPR4;
    next_period = ((pattern >> (p % 32)) & 1u) != 0 ? RTC_TLR2 : RTC_TLR1;
    // Bits 10:4 of RTC_TCR hold the last position before the pattern repeats; with 3 there, the
    // positions run 1, 2, 3, 1, 2, 3.
    if (p == ((RTC_TCR >> 4) & 0x7Fu)) pattern_position = 0;
  }
  if (timer_running) return;  // the period is used at the next expiry
  timer_running = true;
  if (verbose) trace(this, "%s: Timer start %d\n", name(), static_cast<int>(next_period));
  timer_t_control.set(next_period);
}

// Handles an expiry of the pattern timer: it counts and signals the interrupt first, then either
// ends a one-shot run or supplies the next period.
uint32_t C::abstract_port__timert_callback_handler__signal() {
  if (verbose) trace(this, "%s: RTC T callback!!! %d\n", name(), static_cast<int>(timer_t_control.remaining()));
  ++RTC_TIN;
  RTC_RIS |= 2u;
  update_interrupts();
  if ((RTC_TCR & kOneShot) != 0) {
    RTC_TCR &= ~kTimerEnable;
    timer_running = false;
    return 0;
  }
  // The running flag is still true here, so this call only computes next_period; returning that
  // value is what re-arms the timer.
  load_rtc_tdr();
  return next_period;  // 0 stops the timer and leaves the running flag set
}

uint32_t C::abstract_port__timerwk_callback_handler__signal() {
  if (verbose) trace(this, "%s: RTC WK callback!!! %d\n", name(), static_cast<int>(timer_wk_control.remaining()));
  if ((RTC_TCR & kSleepMode) != 0) {
    // Register writes are accepted again from here on. Returning 0 makes the wake-up happen once
    // per entry into sleep.
    RTC_TCR &= ~kSleepMode;
    return 0;
  }
  return RTC_TWK;
}

// Recomputes everything from RTC_IMSC and RTC_RIS and drives all three outputs on each call, so a
// source that has gone away is lowered too. With RTC_RIS at 3 and RTC_IMSC at 2, rttintr and
// rtuintr are set and rtcintr is cleared.
void C::update_interrupts() {
  RTC_MIS = RTC_IMSC & RTC_RIS;
  sg::Signal::State c = sg::Signal::Clear, t = sg::Signal::Clear, u = sg::Signal::Clear;
  if (RTC_MIS != 0) {
    if ((RTC_TCR & kSleepMode) != 0) {
      // Asleep: the interrupt is counted, not signalled.
      ++RTC_SMIN;
      // RTC_RIS keeps its bits, so the first call after sleep signals whatever is still pending
      // and enabled.
      RTC_MIS = 0;
    } else {
      c = (RTC_MIS & 1u) != 0 ? sg::Signal::Set : sg::Signal::Clear;
      t = (RTC_MIS & 2u) != 0 ? sg::Signal::Set : sg::Signal::Clear;
      u = sg::Signal::Set;
    }
  }
  rtcintr.setValue(c);
  rttintr.setValue(t);
  rtuintr.setValue(u);
}

// ---- lifecycle --------------------------------------------------------------------------

void C::common_reset() {
  // Same trim + 1 rule as a write to RTC_CTCR, applied here because init and reset set up the
  // dividers without such a write.
  const uint32_t divisor = (RTC_CTCR & 0xFFFFu) + 1;
  clk_t_rate.set(1, 1);
  clk_ck_rate.set(1, divisor);
  if (verbose) trace(this, "%s: clock rate is %d\n", getInstancePath().c_str(), static_cast<int>(divisor));
}

void C::init() {
  RegisterDevice::init();
  common_reset();
}

void C::reset(int level) {
  RegisterDevice::reset(level);
  // Follows the base class's reset because the divisor is derived from RTC_CTCR as it stands at
  // that point.
  common_reset();
  // Cancelling all three keeps a period begun before the reset from calling back after it.
  timer_ck_control.cancel();
  timer_t_control.cancel();
  timer_wk_control.cancel();
  update_interrupts();
}

void C::abstract_port__doreset__setValue(sg::Signal::State state) {
  // Only the rising side resets; releasing the signal does nothing.
  if (state == sg::Signal::Set) reset(0);
}

}  // namespace PRCMU_NMS
