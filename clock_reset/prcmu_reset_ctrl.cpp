#include "clock_reset/prcmu_reset_ctrl.h"

#include <algorithm>
#include <deque>
#include <string>

#include "platform/pv_components.h"

namespace PRCMU_NMS {

namespace {

using C = Component__PRCMU_RESET_CTRL;
using O = C::Offset;
using Hook = C::Hook;
using P = Ports<C>;
using sg::Signal;

// One bank: its registers, the reset value of its value register, its lines
// and the level a 1 bit written to the set or value register drives (the
// clear register drives the other one).
struct ResetBank {
  const char* prefix;
  uint32_t set;
  uint32_t clr;
  uint32_t val;
  uint32_t reset_value;
  PRCMU__Signal (C::*lines)[C::kLines];
  const char* array;
  Signal::State level;
};

const ResetBank kResetBanks[] = {
    {"prcm_soc_resetn_1", O::prcm_soc_resetn_1_set, O::prcm_soc_resetn_1_clr, O::prcm_soc_resetn_1_val, 0x80000000,
     &C::soc_resetn_1, "soc_resetn_1", Signal::Clear},
    {"prcm_a53_resetn", O::prcm_a53_resetn_set, O::prcm_a53_resetn_clr, O::prcm_a53_resetn_val, 0x7f87, &C::a53_resetn,
     "a53_resetn", Signal::Clear},
    {"prcm_gpio_resetn", O::prcm_gpio_resetn_set, O::prcm_gpio_resetn_clr, O::prcm_gpio_resetn_val, 0, &C::gpio_resetn,
     "gpio_resetn", Signal::Clear},
    {"prcm_ab_resetn", O::prcm_ab_resetn_set, O::prcm_ab_resetn_clr, O::prcm_ab_resetn_val, 0x1, &C::ab_resetn,
     "ab_resetn", Signal::Clear},
    {"prcm_soc_resetn_2", O::prcm_soc_resetn_2_set, O::prcm_soc_resetn_2_clr, O::prcm_soc_resetn_2_val, 0x10001,
     &C::soc_resetn_2, "soc_resetn_2", Signal::Clear},
    {"prcm_dsi_sw_reset", O::prcm_dsi_sw_reset_set, O::prcm_dsi_sw_reset_clr, O::prcm_dsi_sw_reset_val, 0,
     &C::dsi_sw_resetn, "dsi_sw_resetn", Signal::Clear},
    {"prcm_aud_sen_resetn", O::prcm_aud_sen_resetn_set, O::prcm_aud_sen_resetn_clr, O::prcm_aud_sen_resetn_val, 0,
     &C::aud_sen_resetn, "aud_sen_resetn", Signal::Clear},
    {"prcm_soc_resetn_3", O::prcm_soc_resetn_3_set, O::prcm_soc_resetn_3_clr, O::prcm_soc_resetn_3_val, 0,
     &C::soc_resetn_3, "soc_resetn_3", Signal::Clear},
    {"prcm_prcmu_ss_resetn", O::prcm_prcmu_ss_resetn_set, O::prcm_prcmu_ss_resetn_clr, O::prcm_prcmu_ss_resetn_val,
     0xffff0000, &C::prcmu_ss_resetn, "prcmu_ss_resetn", Signal::Clear},
    {"prcm_smmu_resetn", O::prcm_smmu_resetn_set, O::prcm_smmu_resetn_clr, O::prcm_smmu_resetn_val, 0, &C::smmu_resetn,
     "smmu_resetn", Signal::Clear},
    {"prcm_non_secure_mem_initn", O::prcm_non_secure_mem_initn_set, O::prcm_non_secure_mem_initn_clr,
     O::prcm_non_secure_mem_initn_val, 0x300, &C::non_secure_mem_initn, "non_secure_mem_initn", Signal::Set},
};
static_assert(sizeof kResetBanks / sizeof kResetBanks[0] == C::kBanks, "one row per bank");

// What the A53 and the audio and sensor banks hold after a reset that
// starts them.
constexpr uint32_t kA53Started = 0x7f87;  // lines 0-2 and 7-14 released
constexpr uint32_t kSassStarted = 0x38;   // lines 3-5 released

constexpr Signal::State opposite(Signal::State s) { return s == Signal::Set ? Signal::Clear : Signal::Set; }
const char* level_name(Signal::State s) { return s == Signal::Set ? "Set" : "Clear"; }

unsigned bank_of(PRCMU__Signal (C::*lines)[C::kLines]) {
  for (unsigned b = 0; b < C::kBanks; ++b)
    if (kResetBanks[b].lines == lines) return b;
  return 0;
}

}  // namespace

const ComponentRows<C>& C::rows() {
  static const ComponentRows<C> r = [] {
    ComponentRows<C> t;
    t.params = {{"verbose", &C::verbose}, {"ca53x4_start", &C::ca53x4_start}, {"sass_start", &C::sass_start}};
    // The names of the bank registers, made once from the prefixes.
    static std::deque<std::string> names;
    auto register_name = [](const char* prefix, const char* suffix) {
      names.push_back(std::string(prefix) + suffix);
      return names.back().c_str();
    };
    std::vector<RegisterRow<C>> regs;
    for (unsigned b = 0; b < kBanks; ++b) {
      const ResetBank& k = kResetBanks[b];
      const WordRef<C> value = word<&C::bank_value>(b);
      regs.push_back(
          alias_row(k.set, register_name(k.prefix, "_set"), RegKind::Set, value).with_hook(Hook::Bank).with_index(b));
      regs.push_back(
          alias_row(k.clr, register_name(k.prefix, "_clr"), RegKind::Clear, value).with_hook(Hook::Bank).with_index(b));
      regs.push_back(
          word_row(k.val, register_name(k.prefix, "_val"), k.reset_value, value).with_hook(Hook::Bank).with_index(b));
    }
    regs.push_back(word_row(O::prcm_cpu_reset_status, "prcm_cpu_reset_status", 0x2, word<&C::prcm_cpu_reset_status>())
                       .read_only());
    regs.push_back(strobe_row<C>(O::prcm_soc_softrst, "prcm_soc_softrst").with_hook(Hook::SoftReset));
    regs.push_back(word_row(O::prcm_swd_rst_tempo, "prcm_swd_rst_tempo", 0x300, word<&C::prcm_swd_rst_tempo>()));
    regs.push_back(word_row(O::prcm_ab_rst_tempo, "prcm_ab_rst_tempo", 0x2e0, word<&C::prcm_ab_rst_tempo>()));
    // In offset order, which is also the order of the debug view.
    std::stable_sort(regs.begin(), regs.end(),
                     [](const RegisterRow<C>& a, const RegisterRow<C>& b) { return a.offset < b.offset; });
    t.registers = std::move(regs);
    t.ports = {
        bus_port(),
        P::master<&C::soc_resetn_1>("soc_resetn_1"),
        P::master<&C::a53_resetn>("a53_resetn"),
        P::master<&C::gpio_resetn>("gpio_resetn"),
        P::master<&C::ab_resetn>("ab_resetn"),
        P::master<&C::soc_resetn_2>("soc_resetn_2"),
        P::master<&C::dsi_sw_resetn>("dsi_sw_resetn"),
        P::master<&C::aud_sen_resetn>("aud_sen_resetn"),
        P::master<&C::soc_resetn_3>("soc_resetn_3"),
        P::master<&C::prcmu_ss_resetn>("prcmu_ss_resetn"),
        P::master<&C::smmu_resetn>("smmu_resetn"),
        P::master<&C::non_secure_mem_initn>("non_secure_mem_initn"),
        P::master<&C::ape_softrst>("ape_softrst"),
        device_port(),
    };
    t.connections = bus_joins();
    t.expected = {expect<sg::PVBusSlave>("busslave")};
    return t;
  }();
  return r;
}

// Misses are traced whatever verbose says.
bool C::registerRead(uint32_t offset, uint32_t& value) {
  return read_row(offset, value, verbose != 0, true) != nullptr;
}

bool C::registerWrite(uint32_t offset, uint32_t value) {
  const Row* r = write_row(offset, value, verbose != 0, true);
  if (r == nullptr) return false;
  // Set ORs, clear AND-NOTs, value and storage registers assign.
  store(*r, value);
  if (r->hook == Hook::Bank) {
    // A set or value write drives the lines of its 1 bits only; a value
    // write leaves the lines of its 0 bits as they were.
    update_lines(r->index, value, r->kind != RegKind::Clear);
  } else if (r->hook == Hook::SoftReset) {
    prcm_soc_softrst = value;
    if (ape_softrst.setValue.implemented()) ape_softrst.setValue((value & 1u) != 0 ? Signal::Set : Signal::Clear);
  }
  return true;
}

void C::update_lines(unsigned bank, uint32_t mask, bool set) {
  const ResetBank& k = kResetBanks[bank];
  if (verbose != 0) {
    if (set)
      trace(this, "%s: Set: %s = 0x%x\n", getInstancePath().c_str(), k.array, mask);
    else
      trace(this, "%s: Clear: %s = 0x%x\n", getInstancePath().c_str(), k.array, mask);
  }
  const Signal::State level = set ? k.level : opposite(k.level);
  PRCMU__Signal* lines = this->*k.lines;
  for (unsigned i = 0; i < kLines; ++i) {
    if ((mask & (1u << i)) == 0 || !lines[i].setValue.implemented()) continue;
    if (verbose != 0)
      trace(this, "%s: %s %s[%d]\n", getInstanceName().c_str(), level_name(level), k.array, static_cast<int>(i));
    lines[i].setValue(level);
  }
}

void C::reset(int level) {
  // The A53 cluster: released or held as the parameter says, every line
  // driven from the new value, without header or line traces.
  const unsigned a53 = bank_of(&C::a53_resetn);
  bank_value[a53] = ca53x4_start != 0 ? kA53Started : 0;
  if (verbose != 0) {
    if (ca53x4_start != 0)
      trace(this, "%s: START CPU: prcm_a53_resetn_val = 0x%x\n", getInstancePath().c_str(), bank_value[a53]);
    else
      trace(this, "%s: STOP CPU: prcm_a53_resetn_val = 0x%x\n", getInstancePath().c_str(), bank_value[a53]);
  }
  for (unsigned i = 0; i < kLines; ++i) {
    if (!a53_resetn[i].setValue.implemented()) continue;
    a53_resetn[i].setValue((bank_value[a53] & (1u << i)) != 0 ? Signal::Clear : Signal::Set);
  }
  // The audio and sensor subsystem: its value only; its lines follow below.
  const unsigned aud = bank_of(&C::aud_sen_resetn);
  bank_value[aud] = sass_start != 0 ? kSassStarted : 0;
  if (verbose != 0) {
    if (sass_start != 0)
      trace(this, "%s: START AUDIO: prcm_aud_sen_resetn_val = 0x%x\n", getInstancePath().c_str(), bank_value[aud]);
    else
      trace(this, "%s: STOP AUDIO: prcm_aud_sen_resetn_val = 0x%x\n", getInstancePath().c_str(), bank_value[aud]);
  }
  // Every other bank: all lines to the clear direction, then the lines of
  // the value's 1 bits to the set direction.  ape_softrst keeps its level.
  for (unsigned b = 0; b < kBanks; ++b)
    if (b != a53) update_lines(b, 0xFFFFFFFFu, false);
  for (unsigned b = 0; b < kBanks; ++b)
    if (b != a53) update_lines(b, bank_value[b], true);
  // The bus slave last.
  RegisterDevice::reset(level);
}

}  // namespace PRCMU_NMS
