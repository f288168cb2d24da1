// Built only by tests that expect the build to fail: each REJECTED_CASE is a literal template that
// must not compile with its arguments. Case 0 must compile, which shows that
// the failures come from the check and not from elsewhere in this file.

#include "format/format.hpp"

#include <array>
#include <cstdint>

int main() {
  [[maybe_unused]] const std::array<std::uint8_t, 32> digest{};
#if REJECTED_CASE == 1
  const auto text = format::render("%t\n%x\n", digest, true);
#elif REJECTED_CASE == 2
  const auto text = format::render("%x\n%x\n", digest);
#elif REJECTED_CASE == 3
  const auto text = format::render("%x\n", digest, true);
#elif REJECTED_CASE == 4
  const std::array<std::uint8_t, 200> too_long_for_the_buffer{};
  const auto text = format::render("%x\n", too_long_for_the_buffer);
#else
  const auto text = format::render("%x\n%t\n", digest, true);
#endif
  return text.view().empty() ? 1 : 0;
}
