// The top component of the model: it creates the M4 hub, the M4's two tightly
// coupled memories, the address decoders and bus mappers, the three assemblies
// and two stub targets; lays the address map; joins the children to each other
// and to the model's published ports; and answers the routing questions of its
// three mappers (TrustZone gate, access filter by master identity, stamping of
// the M4's master identity).
#pragma once

#include <cstdint>

#include "catalogue/skeleton.h"
#include "platform/protocols.h"
#include "platform/pv_protocols.h"
#include "platform/pv_remap.h"

namespace PRCMU_NMS {

class Component__PRCMU : public Skeleton<Component__PRCMU> {
 public:
  static constexpr const char* kClassName = "Component__PRCMU";

  using Skeleton::Skeleton;
  static const ComponentRows<Component__PRCMU>& rows();

  // ---- own parameters: the start values handed to prcmu_p2 at its creation --
  uint32_t prcmu_start = 0;
  uint32_t ca53x4_start = 0xF;
  uint32_t sass_start = 0;

  // ---- routing state --------------------------------------------------------
  // The last value received on m4_cid_val; its low four bits are the M4's
  // identity code.  Starts at 0 until the register file sends one.
  uint32_t m4_cid = 0;
  // Bit 0 TIMER, bit 1 CONFIG REGS, bit 2 TCOMP, bit 3 SWEDU: 1 opens the
  // window to normal-world accesses.  Starts at 0: every protected window is
  // closed to the normal world until the register file opens it.
  uint8_t tzprot_allow_mask = 0;
  pv::RemapDecisionGroup swedu_decisions;
  pv::RemapDecisionGroup tcomp_decisions;
  pv::RemapDecisionGroup timer_decisions;
  pv::RemapDecisionGroup config_regs_decisions;
  pv::RemapDecisionGroup m4_cid_decisions;
  pv::RemapDecisionGroup caf_decisions;

  // ---- published port with a behaviour of the top's own (the other -------
  // published ports pass through to the children) ----------------------------
  PRCMU__Signal pvdg_prcmu_caf;

  // ---- internal routing ports ------------------------------------------------
  PRCMU__Signal tz_swedu;
  PRCMU__Signal tz_tcomp;
  PRCMU__Signal tz_regs;
  PRCMU__Signal tz_timer;
  PRCMU__Value m4_cid_val;
  PRCMU__PVBusMapperControl security_control;
  PRCMU__PVBusMapperControl set_m4_identifier;
  PRCMU__PVBusMapperControl AHB_CAF_FILTER;

  // ---- routing behaviours ---------------------------------------------------
  void abstract_port__pvdg_prcmu_caf__setValue(sg::Signal::State state);
  void abstract_port__tz_swedu__setValue(sg::Signal::State state);
  void abstract_port__tz_tcomp__setValue(sg::Signal::State state);
  void abstract_port__tz_regs__setValue(sg::Signal::State state);
  void abstract_port__tz_timer__setValue(sg::Signal::State state);
  void abstract_port__m4_cid_val__setValue(uint32_t value);
  unsigned int abstract_port__security_control__remap(pv::RemapRequest& request);
  unsigned int abstract_port__set_m4_identifier__remap(pv::RemapRequest& request);
  unsigned int abstract_port__AHB_CAF_FILTER__remap(pv::RemapRequest& request);

  // The master identity stamped on accesses leaving the M4.
  uint32_t m4_master_id() const;

  // Resets the children, then forgets the M4 identity received before.
  void reset(int level) override;

 private:
  // Opens (Set) or closes a protected window of the gate and revokes its decisions.
  void follow_protection_line(size_t window, sg::Signal::State state);
};

// The skeleton of this type is instantiated once, with its factory
// (model/factory_*.cpp); every other file uses that instantiation.
extern template class Skeleton<Component__PRCMU>;

}  // namespace PRCMU_NMS
