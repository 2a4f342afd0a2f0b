/*
 * Binds the two protocol interfaces to the connectors of their port objects. A port's constructor
 * registers its connectors under text names; a call on the port's implementation object then goes
 * through port_ to the connector of the same name, and the connector's status is returned as it
 * is. The forwarders keep no state and add no checks, so the outcome of a call rests with the
 * connector.
 */
#include "catalogue/protocols_inhouse.h"

namespace PRCMU_NMS {

using kvq_tlm_tac::tac_error_reason;
using kvq_tlm_tac::tac_metadata;
using kvq_tlm_tac::tac_status;

// The connectors are members, so they are already constructed when the body takes their addresses.
// The texts repeat the member names, and a new operation needs its own line here as well as a
// forwarder below.
PRCMU__TAC::PRCMU__TAC() : sg::Port("TAC") {
  addConnector("read", &read);
  addConnector("write", &write);
  addConnector("read_block", &read_block);
  addConnector("write_block", &write_block);
  addConnector("get_target_info", &get_target_info);
  addConnector("set_target_info", &set_target_info);
  addConnector("get_routing_info", &get_routing_info);
  addConnector("set_routing_info", &set_routing_info);
}

tac_status protocol_TAC__Implementation::read(const uint32_t& address, uint32_t& data, tac_error_reason& reason,
                                              uint32_t byte_enable, uint32_t a, uint32_t b) {
  // The name read here is the port's connector object being called, not this method again, so
  // nothing recurses.
  return port_->read(address, data, reason, byte_enable, a, b);
}
tac_status protocol_TAC__Implementation::write(const uint32_t& address, const uint32_t& data, tac_error_reason& reason,
                                               uint32_t byte_enable, uint32_t a, uint32_t b) {
  return port_->write(address, data, reason, byte_enable, a, b);
}
tac_status protocol_TAC__Implementation::read_block(const uint32_t& address, uint32_t* data, uint32_t length,
                                                    tac_error_reason& reason, uint32_t* done, uint32_t a, uint32_t b,
                                                    uint32_t c) {
  // The buffer pointer, length and done pass on exactly as given, so any limit on them is set by
  // whoever serves the connector.
  return port_->read_block(address, data, length, reason, done, a, b, c);
}
tac_status protocol_TAC__Implementation::write_block(const uint32_t& address, const uint32_t* data, uint32_t length,
                                                     tac_error_reason& reason, uint32_t* done, uint32_t a, uint32_t b,
                                                     uint32_t c) {
  return port_->write_block(address, data, length, reason, done, a, b, c);
}
tac_status protocol_TAC__Implementation::get_target_info(const uint32_t& address, tac_metadata& meta,
                                                         tac_error_reason& reason, uint32_t a) {
  return port_->get_target_info(address, meta, reason, a);
}
tac_status protocol_TAC__Implementation::set_target_info(const uint32_t& address, const tac_metadata& meta,
                                                         tac_error_reason& reason, uint32_t a) {
  return port_->set_target_info(address, meta, reason, a);
}
tac_status protocol_TAC__Implementation::get_routing_info(tac_metadata& meta, tac_error_reason& reason, uint32_t a) {
  return port_->get_routing_info(meta, reason, a);
}
tac_status protocol_TAC__Implementation::set_routing_info(const tac_metadata& meta, tac_error_reason& reason,
                                                          uint32_t a) {
  return port_->set_routing_info(meta, reason, a);
}

PRCMU__tlm_frequency::PRCMU__tlm_frequency() : sg::Port("tlm_frequency") {
  addConnector("init_frequency", &init_frequency);
  addConnector("update_frequency", &update_frequency);
}

void protocol_tlm_frequency__Implementation::init_frequency(const zqm_rational_number::rational_number& f) {
  port_->init_frequency(f);
}
void protocol_tlm_frequency__Implementation::update_frequency(const zqm_rational_number::rational_number& f) {
  port_->update_frequency(f);
}

}  // namespace PRCMU_NMS
