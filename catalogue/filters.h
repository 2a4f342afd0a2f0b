// Parameter filters: a parent's view of one child's parameters.  Each filter is
// a thin named class over the data of catalogue_data.cpp.
#pragma once

#include <memory>
#include <string>

#include "catalogue/catalogue_data.h"
#include "platform/sg_factory.h"

namespace PRCMU_NMS {

// A filter filled from one filter record of the catalogue.
class DataParameterFilter : public sg::ParameterFilter {
 public:
  // The filter of the catalogue's record named `name` (none: an empty filter).
  explicit DataParameterFilter(const char* name);
  explicit DataParameterFilter(const catalogue::FilterRow& row);
  const catalogue::FilterRow& row() const { return *row_; }

 private:
  const catalogue::FilterRow* row_;
};

// The filter named `name` (without the "ParameterFilter_" prefix), or null.
// Made once and shared; it lives as long as the library.
const DataParameterFilter* shared_filter(const std::string& name);

// The named filter classes, one per parent and child instance.
#define PRCMU_FILTER_LIST(X) \
  X(busslave_of_PVBusSlave_to_THSENS) \
  X(busslave_of_PVBusSlave_to_PWL) \
  X(busslave_of_PVBusSlave_to_SWEDU_SS) \
  X(pvbusslave_of_PVBusSlave_to_tcomp) \
  X(busslave_of_PVBusSlave_to_RTT) \
  X(busslave_of_PVBusSlave_to_tbm) \
  X(busslave_of_PVBusSlave_to_IOCTRL) \
  X(busslave_of_PVBusSlave_to_ICN_TRACKER) \
  X(bus_slave_of_PVBusSlave_to_ATTENTION_SLAVE) \
  X(busslave_of_PVBusSlave_to_RNG) \
  X(bus_slave_of_PVBusSlave_to_SCR) \
  X(busslave_of_PVBusSlave_to_RTC) \
  X(busslave_of_PVBusSlave_to_SEC_WATCHDOG) \
  X(busslave_of_PVBusSlave_to_PRCMU_REG) \
  X(busslave_of_PVBusSlave_to_PRCMU_CLKCTRL) \
  X(busslave_of_PVBusSlave_to_PRCMU_RESET_CTRL) \
  X(busslave_of_PVBusSlave_to_PMB) \
  X(busslave_of_PVBusSlave_to_SWEDU) \
  X(bus_slave_of_PVBusSlave_to_STUB_FM) \
  X(bus_slave_of_PVBusSlave_to_ramdevice_fm) \
  X(bus_slave_of_PVBusSlave_to_RAMDevice) \
  X(ip_state_of_DeviceState_wr_to_PWL) \
  X(ip_state_of_DeviceState_wr_to_RTT) \
  X(ip_state_of_DeviceState_wr_to_tcomp) \
  X(ip_state_of_DeviceState_wr_to_ATTENTION_SLAVE) \
  X(ip_state_of_DeviceState_wr_to_IOCTRL) \
  X(ip_state_of_DeviceState_wr_to_SCR) \
  X(CLK_DIVIDER_of_ClockDivider_to_tbm) \
  X(CLK38_4MZ_of_ClockDivider_to_tbm) \
  X(CLK32KZ_of_ClockDivider_to_tbm) \
  X(Clock_10_Divider_of_ClockDivider_to_SCR) \
  X(CMP_0_of_comparator_to_tbm) \
  X(CMP_1_of_comparator_to_tbm) \
  X(CMP_2_of_comparator_to_tbm) \
  X(CMP_3_of_comparator_to_tbm) \
  X(CMP_4_of_comparator_to_tbm) \
  X(CMP_5_of_comparator_to_tbm) \
  X(CMP_6_of_comparator_to_tbm) \
  X(CMP_7_of_comparator_to_tbm) \
  X(SWEDU_0_of_SWEDU_to_SWEDU_SS) \
  X(SWEDU_1_of_SWEDU_to_SWEDU_SS) \
  X(SWEDU_2_of_SWEDU_to_SWEDU_SS) \
  X(SWEDU_3_of_SWEDU_to_SWEDU_SS) \
  X(SWEDU_4_of_SWEDU_to_SWEDU_SS) \
  X(SWEDU_5_of_SWEDU_to_SWEDU_SS) \
  X(SWEDU_6_of_SWEDU_to_SWEDU_SS) \
  X(SWEDU_7_of_SWEDU_to_SWEDU_SS) \
  X(SWEDU_8_of_SWEDU_to_SWEDU_SS) \
  X(SWEDU_9_of_SWEDU_to_SWEDU_SS) \
  X(SWEDU_10_of_SWEDU_to_SWEDU_SS) \
  X(SWEDU_11_of_SWEDU_to_SWEDU_SS) \
  X(SWEDU_12_of_SWEDU_to_SWEDU_SS) \
  X(SWEDU_13_of_SWEDU_to_SWEDU_SS) \
  X(SWEDU_14_of_SWEDU_to_SWEDU_SS) \
  X(SWEDU_15_of_SWEDU_to_SWEDU_SS) \
  X(PRCMU_REG_of_PRCMU_REG_to_prcmu_p2) \
  X(RST_CTRL_of_PRCMU_RESET_CTRL_to_prcmu_p2) \
  X(CLK_CTRL_of_PRCMU_CLKCTRL_to_prcmu_p2) \
  X(IOCTRL_0_of_IOCTRL_to_prcmu_p2) \
  X(BackupRAM_of_RAMDevice_to_periph_prcmu) \
  X(RTT0_of_RTT_to_periph_prcmu) \
  X(RTT1_of_RTT_to_periph_prcmu) \
  X(TZS_SCR_FUSES_of_TZSwitch_to_periph_prcmu) \
  X(DAP_of_STUB_FM_to_periph_prcmu) \
  X(TCM_PRGM_of_ramdevice_fm_to_PRCMU) \
  X(TCM_DATA_of_ramdevice_fm_to_PRCMU) \
  X(prcmu_p2_of_prcmu_p2_to_PRCMU) \

#define PRCMU_DECLARE_FILTER(n)                                       \
  class ParameterFilter_##n final : public DataParameterFilter {      \
   public:                                                            \
    ParameterFilter_##n() : DataParameterFilter(#n) {}                \
  };
PRCMU_FILTER_LIST(PRCMU_DECLARE_FILTER)
#undef PRCMU_DECLARE_FILTER

}  // namespace PRCMU_NMS
