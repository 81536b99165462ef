/*
 * Holds the installed window layer in an atomic pointer that it does not own.
 */
#include "foundation/control_ops.h"

#include <atomic>

namespace apv {

namespace {
std::atomic<ControlOps*> installedOps{nullptr};
}

ControlOps* gf_controlOps() { return installedOps.load(); }
void gf_setControlOps(ControlOps* ops) { installedOps.store(ops); }

} // namespace apv
