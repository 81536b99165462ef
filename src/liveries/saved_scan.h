#pragma once
// output/LiveriesScanned.xml: the list of the last scan, loaded by a start-up
// that does not scan.
namespace apv {

// Writes scannedLiveries; nothing when it is empty.
void gf_saveScannedLiveries();
// Replaces scannedLiveries by the file's liveries (priority 0).
void gf_readScannedLiveries();

} // namespace apv
