#pragma once
// The TBLO folder after a scan: generated stand files of thirdparty airports
// that suit offline learning, which the user is asked to send to the maker.
namespace apv {

// Makes the TBLO folder unless it is there; a failure is thrown as a file
// system error. Any thread.
void lf_createTbloFolder();

// Copies the fitting files of airports/my_thirdparty into TBLO, logs the
// request to mail it, or removes TBLO when it stays without a file. File
// system errors are thrown.
void lf_prepareTbloFolder();

} // namespace apv
