#pragma once
// Whether the livery indexes of this process are built.
namespace apv {

// False at program start; the window clears it when a rescan or a change of
// edition makes the next start build them again.
extern bool liveryIndexesBuilt;

} // namespace apv
