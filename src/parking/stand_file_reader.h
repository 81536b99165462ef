#pragma once
// The reader of the park airport's stand file: its stands with their options
// and adjacency, its parameters, the merge of its learned file, and what the
// window shows of it. Main-loop thread.
#include "records/stands.h"

#include <pugixml.hpp>

#include <string>
#include <utility>
#include <vector>

namespace apv {

// Reads the stand file at path (local, beginning with "airports", or on the
// download server, beginning with "archive/") and its learned file into
// stands, which the caller has emptied. "" on success, "no stands found" for
// a file without stands, else the error text. UserErrorException 65 (no
// altitude) and 94 (a stand name twice) leave it for the caller.
std::string gf_readApf(const std::string& path, ApfInfo& apfInfo, QualityFactors& qualityFactors);

// Appends one stand per parkpos of the document's parkpositions to into;
// UserErrorException 94 on a repeated stand name.
void lf_readParkPositions(const pugi::xml_node& document, std::vector<Stand>& into);
// One opt element as an option with this id. Airline and type come from the
// data base when it knows the registration.
StandOption gf_readOptionElement(const pugi::xml_node& opt, std::int32_t id, bool learned);

} // namespace apv
