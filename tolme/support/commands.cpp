/*
 * Stub bodies for commands absent from this build; each calls NotBuilt, which names the option and
 * ends the program through Quit.
 */
#include "support/commands.h"

#include "support/messages.h"

namespace tolme {

namespace {
[[noreturn]] void NotBuilt(const char* option) { Quit("The command -%s is not part of this build of tolme", option); }
}  // namespace

void TRS() { NotBuilt("trs"); }
void Tan() { NotBuilt("tan"); }
void TR() { NotBuilt("tr"); }
void Cons() { NotBuilt("cons"); }
void Annot() { NotBuilt("annot"); }
void AnnotEdge() { NotBuilt("annotedge"); }

}  // namespace tolme
