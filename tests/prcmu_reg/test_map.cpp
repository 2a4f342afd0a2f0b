// The register map as software sees it: the 151 registers with their reset
// values, the write masks, the misses of each kind, the traces, and how
// widths and byte lanes reach the registers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/prcmu_reg/reg_fixture.h"

namespace prcmu_reg_test {
namespace {

// Checks the register map along two routes: the CADI register view, by position, and bus accesses,
// by offset. The list of registers gives the expected names, order and reset values for the view,
// while the other tests carry their own small tables of accesses and results. Each test makes a
// fresh register file, but the rows of a table run one after another on the same instance, so
// earlier rows can set the state for later ones. Because a miss still answers with result 1, hits
// and misses are told apart by the returned data and the traces.
struct Listed {
  // Compared with the identifier that the view reports, and used to find the position for view
  // writes.
  uint32_t offset;
  // Compared character by character with the name in the view.
  const char* name;
  // Expected with prcmu_start 0, both after the first start and after a later reset.
  uint32_t reset;
};

// Every register with a word of its own, in view order.
const Listed kRegisters[] = {
    {0x00b4, "prcm_timer_0_ref", 0x0},
    {0x00b8, "prcm_timer_0_downcount", 0x0},
    {0x00bc, "prcm_timer_0_mode", 0x0},
    {0x00c0, "prcm_timer_1_ref", 0x0},
    {0x00c4, "prcm_timer_1_downcount", 0x0},
    {0x00c8, "prcm_timer_1_mode", 0x0},
    {0x00cc, "prcm_timer_2_ref", 0x0},
    {0x00d0, "prcm_timer_2_downcount", 0x0},
    {0x00d4, "prcm_timer_2_mode", 0x0},
    {0x00f8, "prcm_soc_clk_req", 0x1},
    {0x00fc, "prcm_mbox_cm4_it_val", 0x0},
    {0x0130, "prcm_cpustandby_status", 0x0},
    {0x0134, "prcm_cgating_bypass", 0x0},
    {0x013c, "prcm_lemi1", 0x0},
    {0x0140, "prcm_compcr", 0x0},
    {0x0144, "prcm_compsta", 0x14150000},
    {0x0148, "prcm_sdmmc_compcr", 0x42},
    {0x014c, "prcm_sdmmc_compsta", 0xa0501},
    {0x0150, "prcm_sass_compcr", 0x42},
    {0x0154, "prcm_sass_compsta", 0xa0501},
    {0x0190, "prcm_debug_ctrl_req", 0x0},
    {0x0194, "prcm_debug_nopwrdown_val", 0x0},
    {0x0198, "prcm_debug_ctrl_ack", 0x0},
    {0x019c, "prcm_cpu_pl_force_clken", 0x1},
    {0x01a0, "prcm_tpiu_flushin_req", 0x0},
    {0x01a4, "prcm_tpiu_flushin_ack", 0x0},
    {0x01a8, "prcm_stp_flushin_req", 0x0},
    {0x01ac, "prcm_stp_flushin_ack", 0x0},
    {0x01b0, "prcm_hwi2c_div", 0x0},
    {0x01b8, "prcm_hwi2c_cmd", 0x800},
    {0x01bc, "prcm_hwi2c_data123", 0x0},
    {0x01c0, "prcm_hwi2c_sr", 0x0},
    {0x01cc, "prcm_clkocr", 0x1450145},
    {0x025c, "prcm_power_state_val", 0xe0a0011},
    {0x0270, "prcm_redun_load", 0x0},
    {0x0274, "prcm_redun_status", 0x5},
    {0x02c8, "prcm_tnd_spare", 0x1},
    {0x02d8, "prcm_non_secure_mem_ctrl_val", 0x62aac455},
    {0x0308, "prcm_cpu_sram_ctl", 0x0},
    {0x0310, "prcm_iocr", 0x1f0000},
    {0x0338, "prcm_timer_3_ref", 0x0},
    {0x033c, "prcm_timer_3_downcount", 0x0},
    {0x0340, "prcm_timer_3_mode", 0x0},
    {0x0400, "prcm_sem", 0x0},
    {0x0408, "prcm_ddr_epod_cfg", 0x3},
    {0x0418, "prcm_ape_epod_ctrl_val", 0x800},
    {0x0438, "prcm_ddr_ape_mem_freq", 0x2},
    {0x043c, "prcm_ddr_status", 0x40},
    {0x0440, "prcm_ddr_control", 0x0},
    {0x0448, "prcm_ddr_config_req", 0x0},
    {0x044c, "prcm_ddr_config_ack", 0x0},
    {0x0450, "prcm_timer_4_ref", 0x0},
    {0x0454, "prcm_timer_4_downcount", 0x0},
    {0x0458, "prcm_timer_4_mode", 0x0},
    {0x045c, "prcm_timer_5_ref", 0x0},
    {0x0460, "prcm_timer_5_downcount", 0x0},
    {0x0464, "prcm_timer_5_mode", 0x0},
    {0x0470, "prcm_ape_mem_req", 0x0},
    {0x0474, "prcm_dbg_forces_ape_mem_req", 0x0},
    {0x0478, "prcm_ape_mem_wfx_en", 0x0},
    {0x047c, "prcm_ape_mem_latency", 0x1},
    {0x0480, "prcm_ape_mem_ack", 0x0},
    {0x0494, "prcm_mbox_cpu_it_val", 0xff00},
    {0x04ac, "prcm_dbg_pwr_ctrl", 0x3},
    {0x04b0, "prcm_hwobs_h", 0x0},
    {0x04b4, "prcm_hwobs_l", 0x0},
    {0x0528, "prcm_sass_ctrl_val", 0x0},
    {0x05c8, "prcm_cpu_fct_ctrl_val", 0xffff0000},
    {0x05e8, "prcm_gpu_ctrl_val", 0xffff0000},
    {0x0820, "prcm_ape_epod1_cfg", 0x3030300},
    {0x0824, "prcm_ape_epod2_cfg", 0x3030300},
    {0x0828, "prcm_ape_epod3_cfg", 0x3030300},
    {0x0840, "prcm_ape_epod1_status", 0x0},
    {0x0844, "prcm_ape_epod2_status", 0x0},
    {0x0848, "prcm_ape_epod3_status", 0x1000000},
    {0x0850, "prcm_ape_epod1_cfg1", 0x0},
    {0x0854, "prcm_ape_epod2_cfg1", 0x0},
    {0x0858, "prcm_ape_epod3_cfg1", 0x0},
    {0x0900, "prcm_sdcd_eims", 0x0},
    {0x0904, "prcm_sdcd_rims", 0x1},
    {0x0908, "prcm_sdcd_fims", 0x1},
    {0x090c, "prcm_sdcd_rthreshold", 0xfff},
    {0x0910, "prcm_sdcd_fthreshold", 0xfff},
    {0x0914, "prcm_sdcd_ic", 0x0},
    {0x0918, "prcm_sdcd_is", 0x0},
    {0x091c, "prcm_sdcd_ddata", 0x0},
    {0x0920, "prcm_dbg_pwr_status", 0x3},
    {0x1038, "prcm_i2c_secure", 0x0},
    {0x103c, "prcm_reset_status", 0x20},
    {0x1048, "prcm_aon_ips_resetn_val", 0xc97dbb77},
    {0x10e8, "prcm_sec_mbox_it_val", 0x0},
    {0x1620, "prcm_m4_status", 0x18},
    {0x1638, "prcm_adss_ceva_ctrl_1_val", 0x0},
    {0x1640, "prcm_adss_ceva_ctrl_2", 0x0},
    {0x1808, "prcm_secure_mem_initn_val", 0x75},
    {0x1818, "prcm_m4_ctrl1_val", 0x80001},
    {0x1828, "prcm_secure_mem_ctrl_val", 0x0},
    {0x184c, "prcm_spareout_sec", 0x38},
    {0x1858, "prcm_cm4_nmi_ctrl_val", 0x0},
    {0x1c08, "prcm_m4_resetn_val", 0x4},
    {0x1c24, "prcm_cm4_service_modules_tzprot", 0x1f},
    {0x1c28, "prcm_m4_cid", 0x0},
    {0x1cb0, "prcm_fuseclk_mgt", 0x0},
    {0x2070, "prcm_reg_spare_out", 0xffff0000},
    {0x2074, "prcm_reg_spare_in", 0x0},
    {0x225c, "prcm_power_state1_val", 0x0},
    {0x2260, "prcm_ddrphy_deskew_control", 0x0},
    {0x2268, "prcm_ddr_dcs_muxsel", 0x0},
    {0x2270, "prcm_ddrphy_epod_cfg", 0x3},
    {0x2274, "prcm_ddr_epod_status", 0x0},
    {0x2278, "prcm_ddrphy_epod_status", 0x0},
    {0x2808, "prcm_soc_clamp_val", 0x4e},
    {0x283c, "prcm_tbm_ctrl_val", 0x1},
    {0x2848, "prcm_dss_ctrl_val", 0xffff0000},
    {0x2858, "prcm_vss_ctrl_val", 0xffff0000},
    {0x2868, "prcm_non_secure_mem_ctrl_1_val", 0x2b},
    {0x2870, "prcm_ddrphy_spare_in", 0x0},
    {0x2874, "prcm_ddrphy_spare_out", 0x0},
    {0x2880, "prcm_debug_pwrup_ctrl", 0x0},
    {0x2884, "prcm_debug_pwrup_status", 0x0},
    {0x2888, "prcm_debug_rst_ctrl", 0x0},
    {0x288c, "prcm_debug_rst_status", 0x0},
    {0x2898, "prcm_debug_nopwrdown_ctrl", 0x0},
    {0x289c, "prcm_debug_nopwrdown_status", 0x0},
    {0x28a8, "prcm_debug_spare0_ctrl", 0x0},
    {0x28ac, "prcm_debug_spare0_status", 0x0},
    {0x28b0, "prcm_debug_spare1_ctrl", 0x0},
    {0x28b4, "prcm_debug_spare1_status", 0x0},
    {0x28b8, "prcm_tstamp0_value_l", 0x0},
    {0x28bc, "prcm_tstamp0_value_h", 0x0},
    {0x28c8, "prcm_tstamp0_it_mask_val", 0x0},
    {0x28e8, "prcm_usbss_ctrl_val", 0xffff0000},
    {0x2900, "prcm_prcmu_it_mask_1", 0x0},
    {0x2904, "prcm_prcmu_it_mask_2", 0x0},
    {0x2908, "prcm_prcmu_it_mask_3", 0x0},
    {0x290c, "prcm_prcmu_it_mask_4", 0x0},
    {0x2910, "prcm_prcmu_it_mask_5", 0x0},
    {0x2914, "prcm_prcmu_it_mask_6", 0x0},
    {0x2918, "prcm_prcmu_it_mask_7", 0x0},
    {0x291c, "prcm_prcmu_it_mask_8", 0x0},
    {0x2920, "prcm_sass_status", 0x0},
    {0x2930, "prcm_pcie_operation_mode", 0x100},
    {0x2934, "prcm_pcie_status", 0x0},
    {0x2940, "prcm_cpu_2_prcmu_it_mask_1", 0x0},
    {0x2944, "prcm_cpu_2_prcmu_it_mask_2", 0x0},
    {0x2948, "prcm_cpu_2_prcmu_it_mask_3", 0x0},
    {0x294c, "prcm_cpu_2_prcmu_it_mask_4", 0x0},
    {0x2950, "prcm_cpu_2_prcmu_it_mask_5", 0x0},
    {0x2954, "prcm_cpu_2_prcmu_it_mask_6", 0x0},
    {0x2958, "prcm_cpu_2_prcmu_it_mask_7", 0x0},
    {0x295c, "prcm_cpu_2_prcmu_it_mask_8", 0x0},
};

class Map : public RegTest {};

TEST_F(Map, EveryRegisterHoldsItsResetValueInViewOrder) {
  // The parameter is fixed at 0 because prcm_m4_resetn_val depends on it: the list has 0x4, while
  // a started PRCMU would read 0x7.
  make(harness::params({{"prcmu_start", "0"}}));
  const std::vector<eslapi::CADIRegInfo_t> regs = view_map(0);
  // A fatal check, because the loops below index kRegisters with positions taken from the view and
  // would run past its end if the view were longer.
  ASSERT_EQ(regs.size(), std::size(kRegisters));
  for (size_t i = 0; i < regs.size(); ++i) {
    SCOPED_TRACE(kRegisters[i].name);
    EXPECT_STREQ(regs[i].name, kRegisters[i].name);
    EXPECT_EQ(regs[i].identifier, kRegisters[i].offset);
    // The view numbers its registers from 0 without gaps, so a register's number is also its row
    // in the list. Inserting a register shifts the number of every later one.
    EXPECT_EQ(regs[i].regNumber, i);
    EXPECT_EQ(view_read(regs[i].regNumber), kRegisters[i].reset);
  }
  // After writes, a reset restores every word.
  for (const Listed& r : kRegisters) view_write(position_of(r.offset), 0x5A5A5A5A);
  // The pattern 0x5A5A5A5A is not the reset value of any listed register, so a word that took the
  // write and was not restored shows up in the next loop.
  reset();
  for (size_t i = 0; i < regs.size(); ++i)
    EXPECT_EQ(view_read(regs[i].regNumber), kRegisters[i].reset) << kRegisters[i].name;
}

TEST_F(Map, WritesKeepOnlyTheirRegistersBits) {
  make();
  const struct {
    // An offset may occur twice, as 0x00bc does: the first row leaves 1 there, and the second
    // writes 0x2 and expects 0. That shows a write replaces the old value instead of adding bits
    // to it.
    uint32_t offset;
    uint32_t written;
    // Writing all ones exposes the kept bits directly. For example, 0x01b8 reads 0xffff0bff, so
    // bits 10 and 12 to 15 are dropped, and 0x00f8 reads 0x9, so only bits 0 and 3 remain.
    uint32_t reads;
  } cases[] = {
      {0x0134, 0xffffffff, 0x3f1fbff},
      {0x0140, 0xffffffff, 0x78f00f8},
      {0x0148, 0xffffffff, 0xf0f00ff},
      {0x0150, 0xffffffff, 0xf0f00ff},
      {0x0198, 0xffffffff, 0x10e},
      {0x019c, 0xffffffff, 0x5},
      {0x00f8, 0xffffffff, 0x9},
      {0x00fc, 0xffffffff, 0xff},
      {0x00bc, 0xffffffff, 0x1},
      {0x00bc, 0x2, 0x0},
      {0x0464, 0x3, 0x1},
      {0x01a0, 0xffffffff, 0x1},
      {0x01a8, 0xffffffff, 0x1},
      {0x01b0, 0xffffffff, 0x7},
      {0x01b8, 0xffffffff, 0xffff0bff},
      {0x103c, 0xffffffff, 0x100fc},
      {0x013c, 0xffffffff, 0xffffffff},
      {0x1638, 0x12345678, 0x12345678},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "0x" << c.offset << " <- 0x" << c.written);
    // The result is 1 even when bits are dropped, so software gets no sign of the masking other
    // than reading the register back.
    EXPECT_EQ(write(c.offset, c.written).result, 1u);
    EXPECT_EQ(value(c.offset), c.reads);
  }
  // prcm_reset_status keeps every bit; only its read shows 0x100fc of them.
  EXPECT_EQ(reg().prcm_reset_status, 0xffffffffu);
  // Besides restoring prcm_reset_status, this returns the groups below to their reset values,
  // which their first rows build on: 0x0e0a0011 at 0x025c and 0xff00 at 0x0494.
  reset();
  EXPECT_EQ(value(0x103c), 0x20u);

  // Set, clear and value registers of one group, and the eight-bit mailbox group.
  const struct {
    // The order of aliases differs between groups: 0x0254 sets and 0x0258 clears, but 0x0490 sets
    // and 0x048c clears, so the address alone does not tell the two apart.
    uint32_t offset;
    uint32_t written;
    uint32_t group;  // offset of the value register
    // The group's value after this row, building on the rows before it, so rows of one group
    // cannot be reordered.
    uint32_t reads;
  } groups[] = {
      {0x0254, 0x0000f000, 0x025c, 0x0e0af011}, {0x0258, 0x00000011, 0x025c, 0x0e0af000},
      {0x025c, 0x00000000, 0x025c, 0x00000000}, {0x0100, 0x000001f0, 0x00fc, 0x000000f0},
      {0x0104, 0xffffff30, 0x00fc, 0x000000c0}, {0x0490, 0x00010000, 0x0494, 0x0001ff00},
      {0x048c, 0x0000ff00, 0x0494, 0x00010000}, {0x2834, 0x00000000, 0x283c, 0x00000001},
      {0x2838, 0x00000000, 0x283c, 0x00000001},
  };
  // At 0x025c, setting 0xf000 turns 0x0e0a0011 into 0x0e0af011, and clearing 0x11 then gives
  // 0x0e0af000. In the eight-bit group, setting 0x1f0 loses bit 8 and leaves 0xf0, and clearing
  // 0x30 leaves 0xc0. Writing 0 to 0x2834 or 0x2838 changes nothing.
  for (const auto& g : groups) {
    SCOPED_TRACE(testing::Message() << std::hex << "0x" << g.offset << " <- 0x" << g.written);
    EXPECT_EQ(write(g.offset, g.written).result, 1u);
    EXPECT_EQ(value(g.group), g.reads);
  }
}

TEST_F(Map, MissesOfEveryKind) {
  make();
  // A recognisable pattern on the data bus shows which bytes an access really replaces.
  bus.fill = 0xEEEEEEEEEEEEEEEEull;
  const struct {
    uint32_t offset;
    // Reading and writing are decided separately: an alias may accept writes yet miss on reads,
    // and a constant does the reverse.
    bool read_hits;
    bool write_hits;
  } cases[] = {
      {0x0000, false, false},                          // below the first register
      {0x0008, false, false},                          // a hole
      {0x00b5, false, false},                          // not a multiple of 4 beside a register
      {0x0100, false, true},                           // set alias: write only
      {0x0104, false, true},                           // clear alias
      {0x01b4, false, true},                           // go
      {0x046c, false, true},                           // semaphore interrupt clear
      {0x05d8, false, true},                           // I2C interrupt clear
      {0x11b4, false, true},                           // secure go
      {0x0144, true, false},                           // constant
      {0x01c0, true, false},                           // I2C status
      {0x11c0, true, false},                           // secure I2C status
      {0x043c, true, false},                           // DDR status
      {0x0130, true, false},                           // standby status
      {0x2ffc, false, false}, {0x3000, false, false},  // beyond the register map, inside the window
      {0xfffc, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "0x" << c.offset);
    // Read before the traces are cleared, so this extra access leaves nothing in the comparison.
    // The value is used only for registers that can be read but not written.
    const uint32_t before = static_cast<uint32_t>(read(c.offset).data);
    traces.clear();
    const Answer r = read(c.offset);
    EXPECT_EQ(r.result, 1u);
    if (!c.read_hits) {
      // A miss puts 0xDEADBEEF in the low 32 bits and leaves the upper half of the fill pattern
      // alone.
      EXPECT_EQ(r.data, 0xEEEEEEEEDEADBEEFull);
      char miss[64], error[96];
      // The trace of a missed read shows 0x0, although the bus receives 0xDEADBEEF.
      std::snprintf(miss, sizeof miss, "PRCMU_REG: R 0x0 @0x%x\n", c.offset);
      std::snprintf(error, sizeof error, "PRCMU_REG: TRANSACTION ERROR. Attempt to read @0x%x failed\n", c.offset);
      EXPECT_EQ(traces.take(), (std::vector<std::string>{miss, error}));
    } else {
      // Hits leave no trace with the default parameters, whereas misses are reported regardless.
      EXPECT_TRUE(traces.take().empty());
    }
    // An accepted write can have effects, such as a go register starting a transfer, so only
    // refused writes are tried here.
    if (c.write_hits) continue;
    const Answer w = write(c.offset, 0x77);
    EXPECT_EQ(w.result, 1u);
    char miss[64], error[96];
    std::snprintf(miss, sizeof miss, "PRCMU_REG: W 0x77 @0x%x\n", c.offset);
    std::snprintf(error, sizeof error, "PRCMU_REG: TRANSACTION ERROR. Attempt to write @0x%x failed\n", c.offset);
    EXPECT_EQ(traces.take(), (std::vector<std::string>{miss, error}));
    // A refused write must leave a readable register as it was: 0x0144 still reads 0x14150000
    // after 0x77 was written to it.
    if (c.read_hits) {
      EXPECT_EQ(static_cast<uint32_t>(read(c.offset).data), before);
    }
  }
  EXPECT_EQ(value(0x0144), 0x14150000u);
  // A byte read at 0x1b1 reads byte 1 of 0xdeadbeef.
  EXPECT_EQ(read(0x1b1, 8).data, 0xEEEEEEEEEEEEEEBEull);
}

TEST_F(Map, TracesNameEachRegisterAndPrintValuesAsWrittenAndRead) {
  make(harness::params({{"verbose", "1"}}));
  // Discards the messages from making the register file, so the list below starts with the first
  // write.
  traces.clear();
  // The write trace shows the value as it came from the bus, 0x123, before the mask is applied;
  // the read after it shows the stored 0x23.
  write(0x00fc, 0x123);
  read(0x00fc);
  write(0x0100, 0);     // a set alias written with 0: a hit that changes nothing
  write(0x1828, 0x11);  // the value register of a group whose read has another name
  read(0x1828);
  // The trace names the alias that was accessed and its operand 0x3, not the value register or its
  // result. The effect appears in the next read: 0x23 without bits 0 and 1 is 0x20.
  write(0x0104, 0x3);
  read(0x00fc);
  EXPECT_EQ(traces.take(), (std::vector<std::string>{
                               "PRCMU_REG: W prcm_mbox_cm4_it_val 0x123 @0xfc\n",
                               "PRCMU_REG: R prcm_mbox_cm4_it_val 0x23 @0xfc\n",
                               "PRCMU_REG: W prcm_mbox_cm4_it_set 0x0 @0x100\n",
                               "PRCMU_REG: W prcm_secure_mem_ctrl_val 0x11 @0x1828\n",
                               "PRCMU_REG: R prcm_secure_ctrl_val 0x11 @0x1828\n",
                               "PRCMU_REG: W prcm_mbox_cm4_it_clr 0x3 @0x104\n",
                               "PRCMU_REG: R prcm_mbox_cm4_it_val 0x20 @0xfc\n",
                           }));
}

TEST_F(Map, WidthsAndLanes) {
  make();
  bus.fill = 0xEEEEEEEEEEEEEEEEull;
  // This register keeps all 32 bits, so four different bytes make each lane recognisable in the
  // results.
  write(0x013c, 0x11223344);
  const struct {
    // Not rounded down to a multiple of 4. An address inside a word does not select that word's
    // register, so 0x013e misses even though 0x013c exists.
    uint32_t offset;
    // In bits. Bytes beyond this width keep the fill pattern, and a 64-bit read fills the upper
    // word with zeros.
    unsigned width;
    uint64_t data;
  } reads[] = {
      {0x013c, 32, 0xEEEEEEEE11223344ull}, {0x013c, 16, 0xEEEEEEEEEEEE3344ull},
      {0x013c, 8, 0xEEEEEEEEEEEEEE44ull},  {0x013c, 64, 0x0000000011223344ull},  // the word low, zero above
      {0x013e, 16, 0xEEEEEEEEEEEEDEADull},                                       // no register answers at 0x13e
      {0x013f, 16, 0xEEEEEEEEEEEE00DEull},
  };
  for (const auto& r : reads) {
    SCOPED_TRACE(testing::Message() << std::hex << "0x" << r.offset << "/" << std::dec << r.width);
    const Answer a = read(r.offset, r.width);
    EXPECT_EQ(a.result, 1u);
    // The last row starts at byte 3 of the miss value 0xDEADBEEF, which is 0xDE. Its second byte
    // lies past the 32-bit word and reads as 0, which gives 0x00DE.
    EXPECT_EQ(a.data, r.data);
  }
  // A narrow write hands over its bytes zero-extended, without merging.
  EXPECT_EQ(bus.write(0x013c, 0xFFFFFFFFFFFFFFABull, 8, harness::secure(kA53)).result, 1u);
  // The register held 0x11223344. Merging would have left 0x112233ab, but the other three bytes
  // become 0, and the ones on the bus above bit 7 are ignored.
  EXPECT_EQ(value(0x013c), 0xabu);
  EXPECT_EQ(bus.write(0x013c, 0xFFFFFFFFFFFF1234ull, 16, harness::secure(kA53)).result, 1u);
  EXPECT_EQ(value(0x013c), 0x1234u);
  EXPECT_EQ(bus.write(0x013c, 0xAAAAAAAA87654321ull, 64, harness::secure(kA53)).result, 1u);
  // A 64-bit write stores the low word and drops the upper one, 0xAAAAAAAA.
  EXPECT_EQ(value(0x013c), 0x87654321u);
}

}  // namespace
}  // namespace prcmu_reg_test
