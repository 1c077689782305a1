// Line input shared by darv and vorn.
#pragma once

#include <istream>
#include <new>
#include <string>

namespace gapfill {

// std::getline, except that memory running out while the line grows is
// thrown on as std::bad_alloc: std::getline itself catches it and reports
// it as a failed read, which a loader would take for a damaged file.
inline std::istream& getline_checked(std::istream& in, std::string& line) {
    if (!in.good()) return std::getline(in, line);
    const std::ios::iostate mask = in.exceptions();
    in.exceptions(mask | std::ios::badbit);
    try {
        std::getline(in, line);
    } catch (const std::bad_alloc&) {
        in.exceptions(mask);
        throw;
    } catch (...) {
        // Anything else leaves the stream bad, as std::getline would.
    }
    in.exceptions(mask);
    return in;
}

}  // namespace gapfill
