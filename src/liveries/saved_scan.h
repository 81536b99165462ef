#pragma once
// output/LiveriesScanned.xml: the list of the last scan, loaded by a start-up
// that does not scan. Start-up thread only.
namespace apv {

// Writes scannedLiveries (without priorities); nothing when it is empty.
void gf_saveScannedLiveries();
// Replaces scannedLiveries by the file's liveries (priority 0).
// UserErrorException 51 when the file cannot be loaded, 52 without a
// <liveries> element, 533 when it holds no livery.
void gf_readScannedLiveries();
// The file is only a cache of the scan: when it is there but cannot be read
// as one (cut off, garbled, empty, no livery, a folder), it is renamed to
// LiveriesScanned.xml.bad and true is returned, so that this start-up scans
// again. False when it reads, or is not there.
bool gf_setAsideSpoiltScan();

} // namespace apv
