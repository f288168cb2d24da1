#pragma once

// The process's standard output, looked up once and then written with as few system calls as the
// system allows: one in the normal case. Each platform has its own backend behind this header.

#include <cstddef>
#include <span>
#include <string_view>

namespace standard_output {

enum class Error {
  none,
  // The reading end of a pipe was closed: the reader chose to stop, which is no fault of the writer.
  reader_gone,
  // There is no standard output, or the system refused the write.
  failed,
};

struct WriteResult {
  // How much of the text the system took: bytes, or UTF-16 code units where it went to a console.
  std::size_t written = 0;
  Error error = Error::none;
};

// Looks up standard output; call once, before the first write.
void open();

// Hands the whole text to standard output, offering the rest again after a partial write.
WriteResult write(std::string_view text);

// The loop that every backend writes through: `system_write` takes a span of the units still to go
// and tells how many it took, or the error that stopped it.
template <typename Unit, typename SystemWrite>
WriteResult write_fully(std::span<const Unit> units, SystemWrite system_write) {
  std::size_t written = 0;
  while (written < units.size()) {
    const WriteResult attempt = system_write(units.subspan(written));
    if (attempt.error != Error::none) return {written, attempt.error};
    // A system that takes nothing without saying why would be offered the same text forever.
    if (attempt.written == 0) return {written, Error::failed};
    written += attempt.written;
  }
  return {written, Error::none};
}

}  // namespace standard_output
