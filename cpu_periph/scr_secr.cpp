// The SECR block of the secure control registers: what each write stores and
// drives (DDR controller protection, decoder and SRAM protection routes,
// region sizes, general-purpose words), and the secure watchdog counter.
#include "cpu_periph/scr.h"

#include "platform/register_bank.h"
#include "platform/tlm_message.h"

namespace PRCMU_NMS {

namespace {

using C = Component__SCR;
using O = C::Offset;

constexpr unsigned int kWarningLevel = 10;

// SECR_SR bit 31: the general-purpose words only gain bits.
constexpr uint32_t kSrGpSetOnly = 1u << 31;

// SECR_WCR bits.
constexpr uint32_t kWcrHold = 1u << 0;        // the count holds
constexpr uint32_t kWcrNoLoad = 1u << 1;      // no load of the counter at all
constexpr uint32_t kWcrLocked = 1u << 2;      // SECR_WCR takes no write
constexpr uint32_t kWcrNoWlrLoad = 1u << 3;   // a SECR_WLR write does not load
// The count a watchdog expiry reloads, whatever SECR_WLR holds.
constexpr uint32_t kWatchdogReload = 192;

// SECR_ROSZ: two 10-bit region sizes.
constexpr unsigned kR2SizeShift = 12;
constexpr uint32_t kRegionSize = 0x3FF;

// The DDR controller's bank: one address range of each of its five AXI ports.
struct DdrPort {
  const char* start_reg;
  const char* start_field;
  const char* end_reg;
  const char* end_field;
  const char* prot_reg;
  const char* prot_field;
  const char* id_reg;
  const char* rid_field;
  const char* wid_field;
  const char* whole_reg;  // written whole by SECR_DDR_SEC_EN
};
constexpr DdrPort kDdrPorts[] = {
    {"DENALI_CTL_202", "AXI0_START_ADDR_0", "DENALI_CTL_203", "AXI0_END_ADDR_0", "DENALI_CTL_281",
     "AXI0_RANGE_PROT_BITS_0", "DENALI_CTL_282", "AXI0_RANGE_RID_CHECK_BITS_0", "AXI0_RANGE_WID_CHECK_BITS_0",
     "DENALI_CTL_283"},
    {"DENALI_CTL_218", "AXI1_START_ADDR_0", "DENALI_CTL_219", "AXI1_END_ADDR_0", "DENALI_CTL_301",
     "AXI1_RANGE_PROT_BITS_0", "DENALI_CTL_302", "AXI1_RANGE_RID_CHECK_BITS_0", "AXI1_RANGE_WID_CHECK_BITS_0",
     "DENALI_CTL_303"},
    {"DENALI_CTL_234", "AXI2_START_ADDR_0", "DENALI_CTL_235", "AXI2_END_ADDR_0", "DENALI_CTL_321",
     "AXI2_RANGE_PROT_BITS_0", "DENALI_CTL_322", "AXI2_RANGE_RID_CHECK_BITS_0", "AXI2_RANGE_WID_CHECK_BITS_0",
     "DENALI_CTL_323"},
    {"DENALI_CTL_250", "AXI3_START_ADDR_0", "DENALI_CTL_251", "AXI3_END_ADDR_0", "DENALI_CTL_341",
     "AXI3_RANGE_PROT_BITS_0", "DENALI_CTL_342", "AXI3_RANGE_RID_CHECK_BITS_0", "AXI3_RANGE_WID_CHECK_BITS_0",
     "DENALI_CTL_343"},
    {"DENALI_CTL_266", "AXI4_START_ADDR_0", "DENALI_CTL_267", "AXI4_END_ADDR_0", "DENALI_CTL_361",
     "AXI4_RANGE_PROT_BITS_0", "DENALI_CTL_362", "AXI4_RANGE_RID_CHECK_BITS_0", "AXI4_RANGE_WID_CHECK_BITS_0",
     "DENALI_CTL_363"},
};
constexpr const char* kAddrProtReg = "DENALI_CTL_202";
constexpr const char* kAddrProtField = "PORT_ADDR_PROTECTION_EN";
constexpr unsigned long kDdrSecureWhole = 0xF000F000ul;
// The address fields take 18 of the 19 stored bits.
constexpr uint32_t kDdrAddressBits = 0x3FFFF;

}  // namespace

bool C::secr_write(uint32_t offset, uint32_t v) {
  switch (offset) {
    case O::SECR_CR:
    case O::SECR_CR2:
    case O::SECR_SPR0:
    case O::SECR_SPR1:
    case O::SECR_KEK_SELECT:
    case O::SECR_KEK_REVOKE:
    case O::SECR_TEST_REPORT:
    case O::SECR_HW_STATUS:
      store(*row_for_write(offset), v);
      return true;
    case O::SECR_WLR:
      SECR_WLR = v;
      if ((SECR_WCR & (kWcrNoLoad | kWcrNoWlrLoad)) == 0) load_counter(v);
      return true;
    case O::SECR_WCR:
      if ((SECR_WCR & kWcrLocked) == 0) SECR_WCR = (SECR_WCR & ~kWcrHold) | (v & kWcrHold);
      return true;
    case O::SECR_SRAMPROT:
      write_sramprot(v);
      return true;
    case O::SECR_ROSZ:
      write_rosz(v);
      return true;
    case O::SECR_DECPROT:
      write_decprot(v);
      return true;
    case O::SECR_GP0:
    case O::SECR_GP1:
    case O::SECR_GP2:
    case O::SECR_GP3: {
      uint32_t& gp = row_for_write(offset)->word.of(*this);
      gp = (SECR_SR & kSrGpSetOnly) != 0 ? gp | v : v;
      return true;
    }
    case O::SECR_DDR_SEC_EN:
    case O::SECR_DDR_ADDR_PROT_EN:
    case O::SECR_DDRA_START_ADDR:
    case O::SECR_DDRA_END_ADDR:
    case O::SECR_DDRA_RANGE_RID:
    case O::SECR_DDRA_RANGE_WID:
      write_ddr(offset, v);
      return true;
    default:
      return false;
  }
}

// ---- protection routes and region sizes ---------------------------------------------

void C::write_decprot(uint32_t v) {
  const uint32_t mask = row_for_write(O::SECR_DECPROT)->mask;
  const uint32_t next = (SECR_DECPROT & ~mask) | (v & mask);
  const uint32_t changed = next ^ SECR_DECPROT;
  for (unsigned i = 0; i < 32; ++i)
    if (((changed >> i) & 1u) != 0) route_decprot(i, ((next >> i) & 1u) != 0);
  SECR_DECPROT = next;
}

void C::send_decprot_routes() {
  for (unsigned i = 0; i < 32; ++i) route_decprot(i, ((SECR_DECPROT >> i) & 1u) != 0);
}

// A set bit opens the controlled window to both worlds; a clear one keeps the
// secure world and has the normal world's accesses ignored.
void C::route_decprot(unsigned i, bool on) {
  if (on) {
    if (verbose) trace(this, "%s: set DECPROT[%d]\n", name(), static_cast<int>(i));
    dec_prot_ctrl[i].routeAccesses(TZINPUT_ANY, TZROUTE_TO_PORT_A);
  } else {
    if (verbose) trace(this, "%s: clear DECPROT[%d]\n", name(), static_cast<int>(i));
    dec_prot_ctrl[i].routeAccesses(TZINPUT_SECURE, TZROUTE_TO_PORT_A);
    dec_prot_ctrl[i].routeAccesses(TZINPUT_NORMAL, TZROUTE_IGNORE);
  }
}

void C::write_sramprot(uint32_t v) {
  const uint32_t changed = v ^ SECR_SRAMPROT;
  for (unsigned i = 0; i < 4; ++i) {
    if (((changed >> i) & 1u) == 0) continue;
    // The routes go only to a control that is bound; the signal goes always.
    const bool route = sram_prot_ctrl[i].routeAccesses.implemented();
    if (((v >> i) & 1u) != 0) {
      sram_prot_sig[i].setValue(sg::Signal::Set);
      if (route) sram_prot_ctrl[i].routeAccesses(TZINPUT_ANY, TZROUTE_TO_PORT_A);
    } else {
      sram_prot_sig[i].setValue(sg::Signal::Clear);
      if (route) {
        sram_prot_ctrl[i].routeAccesses(TZINPUT_SECURE, TZROUTE_TO_PORT_A);
        sram_prot_ctrl[i].routeAccesses(TZINPUT_NORMAL, TZROUTE_ABORT);
      }
    }
  }
  SECR_SRAMPROT = v;
}

void C::write_rosz(uint32_t v) {
  store(*row_for_write(O::SECR_ROSZ), v);
  send_region_sizes();
}

void C::send_region_sizes() {
  SCR_R2SIZE.setValue((SECR_ROSZ >> kR2SizeShift) & kRegionSize);
  SCR_R0SIZE.setValue(SECR_ROSZ & kRegionSize);
}

// ---- DDR controller protection ---------------------------------------------------------

void C::write_ddr(uint32_t offset, uint32_t v) {
  const Row& row = *row_for_write(offset);
  store(row, v);
  const uint32_t stored = load(row);
  // SECR_DDR_SEC_EN sends only with its bit 1.
  if (offset == O::SECR_DDR_SEC_EN && (stored & 2u) == 0) return;
  if (ddr_caf_rbank == nullptr) {
    zqm_tlm_message::tlm_message::global_warning_report(
        kWarningLevel, "%s: no DDR controller register bank: %s not sent\n", name(), row.name);
    return;
  }
  zqm_tlm_register_bank::tlm_register_bank& bank = *ddr_caf_rbank;
  if (offset == O::SECR_DDR_ADDR_PROT_EN) bank(kAddrProtReg)(kAddrProtField) = stored & 1u;
  for (const DdrPort& p : kDdrPorts) {
    switch (offset) {
      case O::SECR_DDR_SEC_EN:
        bank(p.whole_reg) = kDdrSecureWhole;
        break;
      case O::SECR_DDR_ADDR_PROT_EN:
        bank(p.prot_reg)(p.prot_field) = (stored >> 1) & 3u;
        break;
      case O::SECR_DDRA_START_ADDR:
        bank(p.start_reg)(p.start_field) = stored & kDdrAddressBits;
        break;
      case O::SECR_DDRA_END_ADDR:
        bank(p.end_reg)(p.end_field) = stored & kDdrAddressBits;
        break;
      case O::SECR_DDRA_RANGE_RID:
        bank(p.id_reg)(p.rid_field) = stored;
        break;
      case O::SECR_DDRA_RANGE_WID:
        bank(p.id_reg)(p.wid_field) = stored;
        break;
      default:
        break;
    }
  }
}

// ---- watchdog ------------------------------------------------------------------------------

void C::load_counter(uint32_t count) {
  if (count == 0 || (SECR_WCR & kWcrNoLoad) != 0) return;
  SECR_WDR = count;
  secure_watchdog_control.set(1);
  if (verbose) trace(this, "%s: Loading secure watchdog counter with value %i\n", name(), static_cast<int>(count));
}

uint32_t C::abstract_port__secure_watchdog_callback__signal() {
  if ((SECR_WCR & kWcrHold) == 0) {
    --SECR_WDR;  // a count of 0 (only a debugger can leave one) wraps to 0xFFFFFFFF
    if (verbose)
      trace(this, "%s: Watchdog counting down : counter is %i\n", name(), static_cast<int>(SECR_WDR));
  }
  if (SECR_WDR == 0) {
    if (fully_works(ip_state_)) reset_platform();
    SECR_WDR = kWatchdogReload;
  }
  return 1;
}

}  // namespace PRCMU_NMS
