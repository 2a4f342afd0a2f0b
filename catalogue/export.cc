// The loadable library is the model's code linked whole; its one exported symbol,
// PRCMU_NMS::PRCMU_GetFactory, is defined with the factories and kept visible by exports.map.
