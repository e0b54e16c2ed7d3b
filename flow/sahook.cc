#include "flow/sahook.h"

namespace kel {

// Interface only for now: the analysis itself follows in the next commits.
Sahook::Sahook(Console& console) : console_(console) {}
Sahook::~Sahook() = default;

int Sahook::Sentence(SentenceBlock& block) {
  (void)block;
  return code_;
}

int Sahook::Finish() { return code_; }

}  // namespace kel
