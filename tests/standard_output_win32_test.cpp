/*
 * Runs the real write function against Windows handles: none at all, a file, and a pipe with and
 * without a reader. A scoped object installs each handle as the process's standard output and puts
 * the earlier one back afterwards. What arrived is then read back through the file or the pipe's
 * other end.
 */
#include "standard_output/standard_output.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <string>
#include <string_view>

namespace {

using standard_output::Error;

// The newline makes a translation to CR LF visible, since 17 bytes would become 18.
constexpr std::string_view text = "0123456789abcdef\n";

// Points standard output at a handle of the test's choosing for one case, as a parent process would.
class StandardOutputHandle {
 public:
  // The old handle is saved before the new one replaces it, and open() runs last so that it meets
  // the new one.
  explicit StandardOutputHandle(HANDLE handle) : saved_{GetStdHandle(STD_OUTPUT_HANDLE)} {
    SetStdHandle(STD_OUTPUT_HANDLE, handle);
    standard_output::open();
  }
  ~StandardOutputHandle() { SetStdHandle(STD_OUTPUT_HANDLE, saved_); }
  // A copy would restore the saved handle a second time, perhaps in the middle of another case.
  StandardOutputHandle(const StandardOutputHandle&) = delete;
  StandardOutputHandle& operator=(const StandardOutputHandle&) = delete;

 private:
  HANDLE saved_;
};

std::string read_all(HANDLE handle) {
  std::array<char, 256> buffer{};
  DWORD taken = 0;
  std::string received;
  // A file ends with a successful read of zero bytes, a pipe with a failed read once its writers
  // are closed.
  while (ReadFile(handle, buffer.data(), static_cast<DWORD>(buffer.size()), &taken, nullptr) != FALSE && taken > 0) {
    received.append(buffer.data(), taken);
  }
  return received;
}

TEST(Win32StandardOutput, NoHandleDropsTheTextAsAFailure) {
  for (HANDLE handle : {INVALID_HANDLE_VALUE, HANDLE{}}) {
    SCOPED_TRACE(handle == INVALID_HANDLE_VALUE ? "INVALID_HANDLE_VALUE" : "null handle");
    const StandardOutputHandle output{handle};
    const auto result = standard_output::write(text);
    EXPECT_EQ(result.error, Error::failed);
    EXPECT_EQ(result.written, 0U);
  }
}

TEST(Win32StandardOutput, FileReceivesExactlyTheBytes) {
  // The share mode of 0 rules out a second open, so the test reads back through this same handle,
  // and closing it deletes the file.
  HANDLE file = CreateFileW(L"standard_output_win32_test.out", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  {
    const StandardOutputHandle output{file};
    const auto result = standard_output::write(text);
    EXPECT_EQ(result.error, Error::none);
    EXPECT_EQ(result.written, text.size());
  }
  // Reads and writes share one file position, which the write left at the end.
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  EXPECT_EQ(read_all(file), text);
  CloseHandle(file);
}

TEST(Win32StandardOutput, PipeReceivesTheBytesAndAGoneReaderIsNoFailure) {
  HANDLE reader = nullptr;
  HANDLE writer = nullptr;
  ASSERT_TRUE(CreatePipe(&reader, &writer, nullptr, 0));
  {
    const StandardOutputHandle output{writer};
    const auto result = standard_output::write(text);
    EXPECT_EQ(result.error, Error::none);
    // The writer must be closed before reading, or read_all would wait for more bytes after the
    // text.
    CloseHandle(writer);
    EXPECT_EQ(read_all(reader), text);
  }
  CloseHandle(reader);

  ASSERT_TRUE(CreatePipe(&reader, &writer, nullptr, 0));
  // With its only reader closed, the pipe refuses the first write, hence a count of zero.
  CloseHandle(reader);
  {
    const StandardOutputHandle output{writer};
    const auto result = standard_output::write(text);
    EXPECT_EQ(result.error, Error::reader_gone);
    EXPECT_EQ(result.written, 0U);
  }
  CloseHandle(writer);
}

}  // namespace
