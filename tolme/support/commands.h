// Command bodies that are not part of this build of tolme. Each one reports
// that and ends the program with status 1.
#pragma once

namespace tolme {

[[noreturn]] void TRS();
[[noreturn]] void Tan();
[[noreturn]] void TR();
[[noreturn]] void Cons();
[[noreturn]] void Annot();
[[noreturn]] void AnnotEdge();

}  // namespace tolme
