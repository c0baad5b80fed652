// The teaching routes, unit by unit: in each unit's section, for home teaching, then visiting teaching, a block
// per pair of teachers (ordered by the first teacher's name), each a table of the unit's households it is
// assigned to, with the heading, address, city line, phone and the members assigned, in the directory's order,
// so that the sheet serves as a route and as a phone tree; a pair that visits households of two units has a
// block in each. Then the unit's households that no home teacher visits; last, on a sheet of its own, the
// assignments that named no member. A withheld household has no row at all, and a pair that visits only
// withheld households no block; a teacher whose name is that of a member of a withheld household is shown,
// and sorted, as "(withheld)".
#pragma once

#include <string>

#include "model/stake.h"
#include "model/withheld.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"

namespace rollcard {

// Writes the routes to `path`, dated `today`; when no teachers file was read (`teachersRead` false) the page
// says so and lists nothing. Throws FileError when the file cannot be opened or written.
void WriteTeachingRoutes(const Stake& stake, const WithheldHouseholds& withheld, bool teachersRead, Files& files,
                         const std::string& path, const Date& today, Console& console);

}  // namespace rollcard
