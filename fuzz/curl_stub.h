#pragma once
// Transfers without a network for the fuzz targets of the network readers:
// this file's curl_easy_init, curl_easy_setopt, curl_easy_perform and
// curl_easy_cleanup take the place of libcurl's, so the readers run
// unchanged and each transfer hands the answer to the write callback the
// reader registered. Everything else (escaping, error texts) stays libcurl's.
#include <functional>
#include <string>
#include <string_view>

namespace apv::fuzz {

// The next count transfers answer with answer (in two pieces, as a network
// delivers); those after them fail as an unreachable service does. afterLast
// runs once the last answer has been delivered (a target stops its reader there).
void gf_answerTransfers(std::string_view answer, int count, std::function<void()> afterLast = {});

// Transfers made since the last gf_answerTransfers.
int gf_transfersMade();

} // namespace apv::fuzz
