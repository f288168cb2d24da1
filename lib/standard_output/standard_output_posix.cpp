#include "standard_output/standard_output.hpp"

#include <unistd.h>
#include <cerrno>
#include <csignal>

// A terminal takes the same bytes as a file or a pipe, so unlike Windows this backend needs no
// console test: every kind of standard output goes out with write(2).

namespace standard_output {

void open() {
  // A reader that has gone, or a file-size limit, must come back from write(2) as an error to
  // report, not as a signal that kills the process before it can.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

WriteResult write(std::string_view text) {
  return write_fully(std::span{text}, [](std::span<const char> rest) -> WriteResult {
    const ssize_t taken = ::write(STDOUT_FILENO, rest.data(), rest.size());
    if (taken < 0) return {0, errno == EPIPE ? Error::reader_gone : Error::failed};
    return {static_cast<std::size_t>(taken), Error::none};
  });
}

}  // namespace standard_output
