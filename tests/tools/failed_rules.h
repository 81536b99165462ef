#pragma once
// The rules a motion check failed, each once, in the order of their first failure.
#include "motion_check/motion_checker.h"

#include <algorithm>
#include <string>
#include <vector>

namespace apv::motion {

inline std::vector<std::string> lf_rulesOf(const Report& r)
{
    std::vector<std::string> rules;
    for (const Failure& f : r.failures)
        if (std::find(rules.begin(), rules.end(), f.rule) == rules.end())
            rules.push_back(f.rule);
    return rules;
}

} // namespace apv::motion
