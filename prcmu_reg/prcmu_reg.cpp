// The register file's own reset and its output updates: which register bit
// drives which line, with which level, in which order, and which lines are
// tested for a connection first.
#include "prcmu_reg/prcmu_reg.h"

#include <cstddef>

namespace PRCMU_NMS {

namespace {

using C = Component__PRCMU_REG;
using rows_detail::port_at;

// Consecutive register bits driving consecutive elements of one port.
struct LineRange {
  unsigned first_bit;
  unsigned count;
  sg::Port* (*element)(C&, unsigned);
  const char* name;  // for the per-line trace
};

// How an update operation drives its lines.  A reset line is released
// (Clear) by a level other than 0; every other line is asserted (Set).
enum class LineSense : uint8_t { Asserted, ResetLine };
// EachDrive: "<name>.setValue(...)" before each drive of a connected line.
enum class LineTrace : uint8_t { None, EachDrive };

struct LineGroup {
  LineSense sense;
  LineTrace trace;
  const LineRange* ranges;
  size_t range_count;
};

template <size_t N>
constexpr LineGroup line_group(LineSense sense, LineTrace trace, const LineRange (&ranges)[N]) {
  return LineGroup{sense, trace, ranges, N};
}

const LineRange kM4ResetnLines[] = {
    {0, 1, &port_at<C, &C::CM4_PORESETnS>, "CM4_PORESETnS"},
    {1, 1, &port_at<C, &C::CM4_SYSRESETn>, "CM4_SYSRESETn"},
    {2, 1, &port_at<C, &C::CM4_DBGRESETn>, "CM4_DBGRESETn"},
};
// Bit 1 drives nothing.
const LineRange kSecureMemInitnLines[] = {
    {0, 1, &port_at<C, &C::esram01_initn>, "esram01_initn"}, {2, 1, &port_at<C, &C::prcmu_initn>, "prcmu_initn"},
    {3, 1, &port_at<C, &C::vusk_initn>, "vusk_initn"},       {4, 1, &port_at<C, &C::secper_initn>, "secper_initn"},
    {5, 1, &port_at<C, &C::bram_initn>, "bram_initn"},       {6, 1, &port_at<C, &C::boot_rom_initn>, "boot_rom_initn"},
};
const LineRange kAonIpsResetnLines[] = {{0, 32, &port_at<C, &C::aon_ips_resetn>, "aon_ips_resetn"}};
const LineRange kMboxCm4ItLines[] = {{0, 8, &port_at<C, &C::mbox_cm4_it>, "mbox_cm4_it"}};
const LineRange kSecMboxItLines[] = {
    {0, 4, &port_at<C, &C::sec_mbox_it>, "sec_mbox_it"},
    {4, 4, &port_at<C, &C::cm4_sec_it>, "cm4_sec_it"},
};
const LineRange kMboxCpuItLines[] = {
    {0, 8, &port_at<C, &C::mbox_cpu_it>, "mbox_cpu_it"},
    {8, 4, &port_at<C, &C::arm_fiq>, "arm_fiq"},
    {12, 4, &port_at<C, &C::arm_irq>, "arm_irq"},
};
const LineRange kTbmCtrlLines[] = {{0, 8, &port_at<C, &C::tbm_ctrl>, "tbm_ctrl"}};

const LineGroup kM4ResetnGroup = line_group(LineSense::ResetLine, LineTrace::EachDrive, kM4ResetnLines);
const LineGroup kSecureMemInitnGroup = line_group(LineSense::Asserted, LineTrace::EachDrive, kSecureMemInitnLines);
const LineGroup kAonIpsResetnGroup = line_group(LineSense::ResetLine, LineTrace::None, kAonIpsResetnLines);
const LineGroup kMboxCm4ItGroup = line_group(LineSense::Asserted, LineTrace::None, kMboxCm4ItLines);
const LineGroup kSecMboxItGroup = line_group(LineSense::Asserted, LineTrace::None, kSecMboxItLines);
const LineGroup kMboxCpuItGroup = line_group(LineSense::Asserted, LineTrace::None, kMboxCpuItLines);
const LineGroup kTbmCtrlGroup = line_group(LineSense::Asserted, LineTrace::None, kTbmCtrlLines);

const char* state_name(sg::Signal::State s) { return s == sg::Signal::Set ? "Set" : "Clear"; }

// Walks the group's ranges in ascending bit order; an unconnected element is
// skipped silently.
void drive_lines(C& c, const LineGroup& g, uint32_t bits, uint32_t level) {
  const bool high = level != 0;
  const sg::Signal::State state = (high == (g.sense == LineSense::ResetLine)) ? sg::Signal::Clear : sg::Signal::Set;
  for (size_t i = 0; i < g.range_count; ++i) {
    const LineRange& r = g.ranges[i];
    for (unsigned k = 0; k < r.count; ++k) {
      if (((bits >> (r.first_bit + k)) & 1u) == 0) continue;
      auto* line = static_cast<PRCMU__Signal*>(r.element(c, k));
      if (!line->setValue.implemented()) continue;
      if (g.trace == LineTrace::EachDrive && c.verbose != 0)
        trace(&c, "%s: %s.setValue(sg::Signal::%s)\n", c.getInstanceName().c_str(), r.name, state_name(state));
      line->setValue(state);
    }
  }
}

// Bits of prcm_non_secure_mem_ctrl_val driving the APE requests.
constexpr uint32_t kApeSleepBit = 1u << 14;
constexpr uint32_t kApeStandbyBit = 1u << 29;

sg::Signal::State level_of(bool bit) { return bit ? sg::Signal::Set : sg::Signal::Clear; }

// Value of prcm_m4_resetn_val after a reset: all three lines released, or
// the debug line alone marked released while all three are held.
constexpr uint32_t kM4Started = 0x7;
constexpr uint32_t kM4LeftOff = 0x4;

}  // namespace

void C::update_prcm_m4_resetn(uint32_t bits, uint32_t level) { drive_lines(*this, kM4ResetnGroup, bits, level); }
void C::update_secure_mem_initn(uint32_t bits, uint32_t level) { drive_lines(*this, kSecureMemInitnGroup, bits, level); }
void C::update_mbox_cm4_it(uint32_t bits, uint32_t level) { drive_lines(*this, kMboxCm4ItGroup, bits, level); }
void C::update_sec_mbox_it(uint32_t bits, uint32_t level) { drive_lines(*this, kSecMboxItGroup, bits, level); }
void C::update_mbox_cpu_it(uint32_t bits, uint32_t level) { drive_lines(*this, kMboxCpuItGroup, bits, level); }
void C::update_tbm_ctrl(uint32_t bits, uint32_t level) { drive_lines(*this, kTbmCtrlGroup, bits, level); }

void C::update_every_line(void (C::*update)(uint32_t, uint32_t), uint32_t value) {
  (this->*update)(~value, 0);
  (this->*update)(value, 1);
}

// One line before any drive, printed even when no element is driven.
void C::update_aon_ips_resetn(uint32_t bits, uint32_t level) {
  if (verbose != 0) {
    if (level != 0)
      trace(this, "Set p4: prcm_aon_ips_resetn_val = 0x%x\n", bits);
    else
      trace(this, "Clr p4: prcm_aon_ips_resetn_val = 0x%x\n", bits);
  }
  drive_lines(*this, kAonIpsResetnGroup, bits, level);
}

// Both requests are driven on every call, without a connection test; the
// trace follows each drive.
void C::update_non_secure_mem_ctrl() {
  const bool sleep = (prcm_non_secure_mem_ctrl_val & kApeSleepBit) != 0;
  ape_others_ss_sleep.setValue(level_of(sleep));
  if (verbose != 0) {
    if (sleep)
      trace(this, "%s: Setting signal ape_others_ss_sleep\n", getInstanceName().c_str());
    else
      trace(this, "%s: Clearing signal ape_others_ss_sleep\n", getInstanceName().c_str());
  }
  const bool standby = (prcm_non_secure_mem_ctrl_val & kApeStandbyBit) != 0;
  ape_others_ss_stdby.setValue(level_of(standby));
  if (verbose != 0) {
    if (standby)
      trace(this, "%s: Setting signal ape_others_ss_stdby\n", getInstanceName().c_str());
    else
      trace(this, "%s: Clearing signal ape_others_ss_stdby\n", getInstanceName().c_str());
  }
}

// The four protection lines from bits 4, 3, 1 and 0, in this order, each on
// every write and without a connection test.
void C::write_tzprot(uint32_t value) {
  tzprot_swedu.setValue(level_of((value & 0x10u) != 0));
  tzprot_tcomp.setValue(level_of((value & 0x08u) != 0));
  tzprot_config_regs.setValue(level_of((value & 0x02u) != 0));
  tzprot_timer.setValue(level_of((value & 0x01u) != 0));
}

void C::reset(int level) {
  RegisterDevice::reset(level);
  i2c_status_seen = prcm_hwi2c_sr;
  ddr_handshake_state = 0;
  for (unsigned n = 0; n < kTimers; ++n) timer_control(n).cancel();
  update_aon_ips_resetn(0xFFFFFFFFu, 0);
  prcm_m4_resetn_val = 0xFFFFFFFFu;
  if (prcmu_start != 0) {
    if (verbose != 0) trace(this, "%s: STARTING PRCMU\n", getInstanceName().c_str());
    prcm_m4_resetn_val = kM4Started;
    update_prcm_m4_resetn(0xFFFFFFFFu, 1);
  } else {
    if (verbose != 0) trace(this, "%s: LEAVING PRCMU OFF\n", getInstanceName().c_str());
    prcm_m4_resetn_val = kM4LeftOff;
    update_prcm_m4_resetn(0xFFFFFFFFu, 0);
  }
  update_every_line(&C::update_secure_mem_initn, prcm_secure_mem_initn_val);
  update_aon_ips_resetn(prcm_aon_ips_resetn_val, 1);
  update_every_line(&C::update_mbox_cpu_it, prcm_mbox_cpu_it_val);
  update_every_line(&C::update_sec_mbox_it, prcm_sec_mbox_it_val);
  update_every_line(&C::update_mbox_cm4_it, prcm_mbox_cm4_it_val);
  tzprot_swedu.setValue(sg::Signal::Set);
  tzprot_tcomp.setValue(sg::Signal::Set);
  tzprot_config_regs.setValue(sg::Signal::Set);
  tzprot_timer.setValue(sg::Signal::Set);
  update_non_secure_mem_ctrl();
}

}  // namespace PRCMU_NMS
