// The loadable library is the model's code linked whole; its one exported symbol,
// PRCMU_NMS::PRCMU_GetFactory, is defined with the factories (model/factory_prcmu.cpp)
// and kept visible by exports.map.
