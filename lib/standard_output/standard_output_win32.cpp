#include "standard_output/standard_output.hpp"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>

namespace standard_output {

namespace {

enum class Kind { missing, file, console };

struct Output {
  HANDLE handle = nullptr;
  Kind kind = Kind::missing;
};

constinit Output output{};

// Windows says a reader has gone with ERROR_NO_DATA or ERROR_BROKEN_PIPE; Wine says it with
// ERROR_PIPE_NOT_CONNECTED.
Error error_of_last_call() {
  switch (GetLastError()) {
    case ERROR_NO_DATA:
    case ERROR_BROKEN_PIPE:
    case ERROR_PIPE_NOT_CONNECTED:
      return Error::reader_gone;
    default:
      return Error::failed;
  }
}

// The system calls count in DWORD; a longer rest goes in more than one call.
DWORD clamped_count(std::size_t units) {
  return static_cast<DWORD>(std::min<std::size_t>(units, std::numeric_limits<DWORD>::max()));
}

WriteResult write_to_file(std::string_view text) {
  return write_fully(std::span{text}, [](std::span<const char> rest) -> WriteResult {
    DWORD taken = 0;
    if (WriteFile(output.handle, rest.data(), clamped_count(rest.size()), &taken, nullptr) == FALSE) {
      return {0, error_of_last_call()};
    }
    return {taken, Error::none};
  });
}

// A UTF-8 sequence of n bytes never gives more than n UTF-16 code units, so a chunk of this many bytes
// always fits a buffer of this many units. The report fits one chunk, and so goes in one call.
constexpr std::size_t console_chunk = 1024;

constexpr bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0U) == 0x80U; }

// The longest head of `text` that fits one chunk and ends at a boundary of UTF-8 sequences, so that
// no character is split between two conversions.
std::size_t chunk_length(std::string_view text) {
  if (text.size() <= console_chunk) return text.size();
  // A sequence is at most four bytes long, so at most three of them follow its first.
  constexpr std::size_t most_continuation_bytes = 3;
  std::size_t length = console_chunk;
  for (std::size_t back = 0; back < most_continuation_bytes && is_continuation_byte(text[length]); ++back) --length;
  return length;
}

// A console takes characters, not bytes: WriteFile would hand it the bytes in the console's code
// page, so the text goes to it as UTF-16 through WriteConsoleW.
WriteResult write_to_console(std::string_view text) {
  std::size_t written = 0;
  while (!text.empty()) {
    const std::size_t length = chunk_length(text);
    std::array<wchar_t, console_chunk> units{};
    const int unit_count = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(length), units.data(),
                                               static_cast<int>(units.size()));
    if (unit_count <= 0) return {written, Error::failed};
    const WriteResult chunk = write_fully(
        std::span<const wchar_t>{units.data(), static_cast<std::size_t>(unit_count)},
        [](std::span<const wchar_t> rest) -> WriteResult {
          DWORD taken = 0;
          if (WriteConsoleW(output.handle, rest.data(), clamped_count(rest.size()), &taken, nullptr) == FALSE) {
            return {0, error_of_last_call()};
          }
          return {taken, Error::none};
        });
    written += chunk.written;
    if (chunk.error != Error::none) return {written, chunk.error};
    text.remove_prefix(length);
  }
  return {written, Error::none};
}

}  // namespace

void open() {
  output.handle = GetStdHandle(STD_OUTPUT_HANDLE);
  if (output.handle == INVALID_HANDLE_VALUE) {
    output.kind = Kind::missing;
    return;
  }
  // Only a console has a console mode: a file, a pipe, the null device and a null or closed handle
  // all fail here, and each of them takes bytes through WriteFile.
  DWORD mode = 0;
  output.kind = GetConsoleMode(output.handle, &mode) != FALSE ? Kind::console : Kind::file;
}

WriteResult write(std::string_view text) {
  switch (output.kind) {
    case Kind::console:
      return write_to_console(text);
    case Kind::file:
      return write_to_file(text);
    case Kind::missing:
      break;
  }
  return {0, Error::failed};
}

}  // namespace standard_output
