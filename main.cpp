#include "format/format.hpp"
#include "sha256/sha256.hpp"
#include "standard_output/standard_output.hpp"

#include <cstdlib>
#include <span>
#include <string_view>

using sha256::Digest;

namespace {

// Each text is digested as exactly its own bytes, with no terminator.
std::span<const std::byte> bytes_of(std::string_view text) { return std::as_bytes(std::span{text}); }

void init() {
  // The digest needs no readying: its tables are compile-time constants.
  standard_output::open();
}

// The language runs this before main, as it initialises the namespace-scope objects of main's own
// unit; that is how init runs once, ahead of main, without main calling it.
[[maybe_unused]] const bool initialised = (init(), true);

}  // namespace

int main() {
  const Digest c1 = sha256::digest(bytes_of("a"));
  const Digest c2 = sha256::digest(bytes_of("A"));
  const auto report = format::render("%x\n%x\n%t\n%T\n", c1, c2, c1 == c2, c1);
  const auto written = standard_output::write(report.view());
  // A reader that stopped reading is no failure of ours; a report the system refused is.
  return written.error == standard_output::Error::failed ? EXIT_FAILURE : EXIT_SUCCESS;
}
