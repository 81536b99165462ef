#pragma once
// How well the park airport's stands are covered by learnt options, real and
// soft, as numbers 0..100. Main-loop thread.
#include "records/stands.h"

#include <string>
#include <vector>

namespace apv {

// Both factors of the stands; -1 and -1 when no stand has any option, 0 and 0
// (logged) when the computation fails.
QualityFactors lf_QualityFactor(const std::vector<Stand>& of = stands);
// "  " without factors, the real one alone from 45 on, else "real/soft".
std::string lf_qualityFactorText(QualityFactors factors);

} // namespace apv
