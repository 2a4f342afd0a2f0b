// The model's own port protocols: TAC (register-style transfers to an
// addressed target) and tlm_frequency (a clock frequency as a rational number
// of hertz).
#pragma once

#include <cstdint>

#include "platform/rational_number.h"
#include "platform/sg_port.h"
#include "platform/tac_types.h"

namespace PRCMU_NMS {

// Abstract face of the TAC protocol, so callers need not know the port class behind it. Each
// operation returns a tac_status and takes a tac_error_reason by non-const reference, through
// which the serving side can add detail. An operation added here also needs an override in the
// implementation class, a connector in the port and a registration in the port's constructor.
class protocol_TAC {
 public:
  virtual ~protocol_TAC() = default;
  virtual kvq_tlm_tac::tac_status read(const uint32_t& address, uint32_t& data, kvq_tlm_tac::tac_error_reason& reason,
                                       uint32_t byte_enable, uint32_t a, uint32_t b) = 0;
  virtual kvq_tlm_tac::tac_status write(const uint32_t& address, const uint32_t& data,
                                        kvq_tlm_tac::tac_error_reason& reason, uint32_t byte_enable, uint32_t a,
                                        uint32_t b) = 0;
  // A bare pointer carries no size, so length travels beside data; the interface itself does not
  // fix the unit of length.
  virtual kvq_tlm_tac::tac_status read_block(const uint32_t& address, uint32_t* data, uint32_t length,
                                             kvq_tlm_tac::tac_error_reason& reason, uint32_t* done, uint32_t a,
                                             uint32_t b, uint32_t c) = 0;
  virtual kvq_tlm_tac::tac_status write_block(const uint32_t& address, const uint32_t* data, uint32_t length,
                                              kvq_tlm_tac::tac_error_reason& reason, uint32_t* done, uint32_t a,
                                              uint32_t b, uint32_t c) = 0;
  // The get operations take meta by non-const reference, so the answer lands in the caller's
  // object; the set operations take it const.
  virtual kvq_tlm_tac::tac_status get_target_info(const uint32_t& address, kvq_tlm_tac::tac_metadata& meta,
                                                  kvq_tlm_tac::tac_error_reason& reason, uint32_t a) = 0;
  virtual kvq_tlm_tac::tac_status set_target_info(const uint32_t& address, const kvq_tlm_tac::tac_metadata& meta,
                                                  kvq_tlm_tac::tac_error_reason& reason, uint32_t a) = 0;
  // Unlike the target information pair, the routing pair takes no address.
  virtual kvq_tlm_tac::tac_status get_routing_info(kvq_tlm_tac::tac_metadata& meta,
                                                   kvq_tlm_tac::tac_error_reason& reason, uint32_t a) = 0;
  virtual kvq_tlm_tac::tac_status set_routing_info(const kvq_tlm_tac::tac_metadata& meta,
                                                   kvq_tlm_tac::tac_error_reason& reason, uint32_t a) = 0;
};

// Declared ahead because the implementation class stores a pointer to the port, while the port
// holds an implementation object by value and so needs that class complete first.
class PRCMU__TAC;

// Forwards every operation to the matching connector of its port.
class protocol_TAC__Implementation : public protocol_TAC {
 public:
  // Only stores the address, which matters because the port is still under construction when it
  // passes itself in.
  explicit protocol_TAC__Implementation(PRCMU__TAC* port) : port_(port) {}
  // The forwarding bodies sit in the source file, since the port's connectors are unknown until
  // PRCMU__TAC is complete below.
  kvq_tlm_tac::tac_status read(const uint32_t& address, uint32_t& data, kvq_tlm_tac::tac_error_reason& reason,
                               uint32_t byte_enable, uint32_t a, uint32_t b) override;
  kvq_tlm_tac::tac_status write(const uint32_t& address, const uint32_t& data, kvq_tlm_tac::tac_error_reason& reason,
                                uint32_t byte_enable, uint32_t a, uint32_t b) override;
  kvq_tlm_tac::tac_status read_block(const uint32_t& address, uint32_t* data, uint32_t length,
                                     kvq_tlm_tac::tac_error_reason& reason, uint32_t* done, uint32_t a, uint32_t b,
                                     uint32_t c) override;
  kvq_tlm_tac::tac_status write_block(const uint32_t& address, const uint32_t* data, uint32_t length,
                                      kvq_tlm_tac::tac_error_reason& reason, uint32_t* done, uint32_t a, uint32_t b,
                                      uint32_t c) override;
  kvq_tlm_tac::tac_status get_target_info(const uint32_t& address, kvq_tlm_tac::tac_metadata& meta,
                                          kvq_tlm_tac::tac_error_reason& reason, uint32_t a) override;
  kvq_tlm_tac::tac_status set_target_info(const uint32_t& address, const kvq_tlm_tac::tac_metadata& meta,
                                          kvq_tlm_tac::tac_error_reason& reason, uint32_t a) override;
  kvq_tlm_tac::tac_status get_routing_info(kvq_tlm_tac::tac_metadata& meta, kvq_tlm_tac::tac_error_reason& reason,
                                           uint32_t a) override;
  kvq_tlm_tac::tac_status set_routing_info(const kvq_tlm_tac::tac_metadata& meta,
                                           kvq_tlm_tac::tac_error_reason& reason, uint32_t a) override;

 private:
  PRCMU__TAC* port_;
};

// Concrete TAC port: one connector per operation, plus an object that presents them as a
// protocol_TAC. Calling a connector directly or going through implementation reaches the same
// connector.
class PRCMU__TAC : public sg::Port {
 public:
  PRCMU__TAC();
  ~PRCMU__TAC() override = default;

  // The signature follows protocol_TAC::read argument for argument, since the forwarder passes its
  // parameters on in that order.
  sg::SlaveConnector<kvq_tlm_tac::tac_status(const uint32_t&, uint32_t&, kvq_tlm_tac::tac_error_reason&, uint32_t,
                                             uint32_t, uint32_t)>
      read;
  sg::SlaveConnector<kvq_tlm_tac::tac_status(const uint32_t&, const uint32_t&, kvq_tlm_tac::tac_error_reason&,
                                             uint32_t, uint32_t, uint32_t)>
      write;
  // Of the two uint32_t pointers the first is data and the second is done; swapping them in a call
  // would still compile.
  sg::SlaveConnector<kvq_tlm_tac::tac_status(const uint32_t&, uint32_t*, uint32_t, kvq_tlm_tac::tac_error_reason&,
                                             uint32_t*, uint32_t, uint32_t, uint32_t)>
      read_block;
  sg::SlaveConnector<kvq_tlm_tac::tac_status(const uint32_t&, const uint32_t*, uint32_t,
                                             kvq_tlm_tac::tac_error_reason&, uint32_t*, uint32_t, uint32_t, uint32_t)>
      write_block;
  sg::SlaveConnector<kvq_tlm_tac::tac_status(const uint32_t&, kvq_tlm_tac::tac_metadata&,
                                             kvq_tlm_tac::tac_error_reason&, uint32_t)>
      get_target_info;
  sg::SlaveConnector<kvq_tlm_tac::tac_status(const uint32_t&, const kvq_tlm_tac::tac_metadata&,
                                             kvq_tlm_tac::tac_error_reason&, uint32_t)>
      set_target_info;
  sg::SlaveConnector<kvq_tlm_tac::tac_status(kvq_tlm_tac::tac_metadata&, kvq_tlm_tac::tac_error_reason&, uint32_t)>
      get_routing_info;
  sg::SlaveConnector<kvq_tlm_tac::tac_status(const kvq_tlm_tac::tac_metadata&, kvq_tlm_tac::tac_error_reason&,
                                             uint32_t)>
      set_routing_info;

  // Declared after the connectors, so it is built after them and destroyed before them. It holds
  // the port's address, which ties the port to the place where it was constructed.
  protocol_TAC__Implementation implementation{this};
};

// Abstract face of the frequency protocol. Both calls return void and take the value by const
// reference, so the caller gets no status back.
class protocol_tlm_frequency {
 public:
  virtual ~protocol_tlm_frequency() = default;
  // This call and update_frequency share one signature, so mixing them up compiles; a receiver
  // tells them apart only by which connector was called.
  virtual void init_frequency(const zqm_rational_number::rational_number& f) = 0;
  virtual void update_frequency(const zqm_rational_number::rational_number& f) = 0;
};

class PRCMU__tlm_frequency;

class protocol_tlm_frequency__Implementation : public protocol_tlm_frequency {
 public:
  explicit protocol_tlm_frequency__Implementation(PRCMU__tlm_frequency* port) : port_(port) {}
  void init_frequency(const zqm_rational_number::rational_number& f) override;
  void update_frequency(const zqm_rational_number::rational_number& f) override;

 private:
  PRCMU__tlm_frequency* port_;
};

// Built like the TAC port: connectors first, then the implementation object that points back at
// their owner.
class PRCMU__tlm_frequency : public sg::Port {
 public:
  PRCMU__tlm_frequency();
  ~PRCMU__tlm_frequency() override = default;

  // The value arrives by reference, so a receiver that needs it beyond the call has to copy it.
  sg::SlaveConnector<void(const zqm_rational_number::rational_number&)> init_frequency;
  sg::SlaveConnector<void(const zqm_rational_number::rational_number&)> update_frequency;

  protocol_tlm_frequency__Implementation implementation{this};
};

}  // namespace PRCMU_NMS
