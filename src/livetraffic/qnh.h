#pragma once
// The QNH the weather reader keeps current, and the rules an answer's QNH passes.
#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdint>
#include <string>

namespace apv {

// Hectopascals; 1013 until the weather reader has one. The engine reads it.
extern std::atomic<std::int32_t> currentQnh;

// Applies the QNH of a weather answer with status 200 (answerText is the whole
// answer, for the warnings): an accepted value goes to weatherClient,
// trafficClient, currentQnh and the header.
void gf_applyWeatherQnh(nlohmann::json& answer, const std::string& answerText);

} // namespace apv
