#include "catalogue/placeholders.h"

namespace PRCMU_NMS {

// Every type of the catalogue is modelled: no placeholder has ports to
// publish for its neighbours.
std::vector<OwnedPort> placeholder_ports(const char*) { return {}; }

}  // namespace PRCMU_NMS
