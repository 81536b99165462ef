#pragma once
// The start-up thread of a run: the set-up, the scans, the revisit hold, then
// the run itself on the same thread.

namespace apv {

// The reference data base is read once per process.
extern bool dbaseRead;

// The body of the start-up thread (started by the window on its start message).
void lf_startUpAPVA();

// The set-up steps; throws on failure.
void lf_setup();
// ALL_INSTALL_PATH from the edition's install path, else from the simulator's
// own settings (stored then); UserErrorException 150 when neither names one.
void lf_findInstallPath();
// Without the saved scan, or with a spoilt one (set aside as .bad), SCAN_LIVERIES
// is switched on (and stored) so that a new scan runs.
void lf_rescanWhenScanGone();
// The livery search (a new scan when scan is set, else the saved scan) with its log frame.
void lf_scanLiveries(bool scan);
// The add-on airport scan with its log frame.
void lf_scanAirports();

} // namespace apv
