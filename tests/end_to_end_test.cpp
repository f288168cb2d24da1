// Runs the built program with its standard output set up in each of the ways a user or a script
// might, and checks what comes out, that standard error stays empty, and how the process ends.
//
// Usage: end_to_end_test [GoogleTest flags] <program>. A program whose name ends in ".exe" is run
// as `wine <program>`.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace {

std::string program_under_test;

bool under_wine() { return program_under_test.ends_with(".exe"); }

[[noreturn]] void throw_errno(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {
    if (fd_ < 0) throw_errno("opening a file descriptor");
  }
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  [[nodiscard]] int get() const { return fd_; }

 private:
  int fd_ = -1;
};

struct Pipe {
  Fd read_end;
  Fd write_end;
};

Pipe make_pipe() {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) throw_errno("pipe2");
  return {Fd{ends[0]}, Fd{ends[1]}};
}

std::string read_until_end(int fd) {
  std::string bytes;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      bytes.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0 || errno == EIO) {
      // The master side of a terminal reports EIO, not end of file, once the slave side is closed.
      return bytes;
    } else if (errno != EINTR) {
      throw_errno("read");
    }
  }
}

struct TemporaryFile {
  std::string path = testing::TempDir() + "end_to_end_XXXXXX";
  Fd fd{::mkostemp(path.data(), O_CLOEXEC)};

  TemporaryFile() = default;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() { ::unlink(path.c_str()); }

  [[nodiscard]] std::string contents() const {
    const Fd reader{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    return read_until_end(reader.get());
  }
};

enum class Stdout { file, pipe, null_device, full_device, closed, pipe_without_reader, terminal };

constexpr std::size_t file_size_limit = 100;

struct Launch {
  std::vector<std::string> command;
  Stdout stdout_to = Stdout::pipe;
  std::string standard_input = {};
  // Set in place of the inherited ones of the same names.
  std::vector<std::string> added_environment = {};
  bool file_size_limited = false;
};

struct Outcome {
  // -1 when a signal ended the process.
  int exit_status = -1;
  // 0 when the process exited.
  int signal = 0;
  std::string out;
  std::string err;
};

// The end the child writes to, and the end the harness reads from where there is one.
struct StdoutEnds {
  Fd child;
  Fd reader;
};

StdoutEnds open_stdout(Stdout kind, const TemporaryFile& file) {
  switch (kind) {
    case Stdout::file:
      return {Fd{::open(file.path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC)}, Fd{}};
    case Stdout::pipe: {
      Pipe pipe = make_pipe();
      return {std::move(pipe.write_end), std::move(pipe.read_end)};
    }
    case Stdout::null_device:
      return {Fd{::open("/dev/null", O_WRONLY | O_CLOEXEC)}, Fd{}};
    case Stdout::full_device:
      return {Fd{::open("/dev/full", O_WRONLY | O_CLOEXEC)}, Fd{}};
    case Stdout::closed:
      return {};
    case Stdout::pipe_without_reader:
      return {make_pipe().write_end, Fd{}};
    case Stdout::terminal: {
      int master = -1;
      int slave = -1;
      // Wine's console takes a terminal of no size as 80 columns wide; a real one has a size.
      winsize size{.ws_row = 24, .ws_col = 80, .ws_xpixel = 0, .ws_ypixel = 0};
      if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) throw_errno("openpty");
      StdoutEnds ends{Fd{slave}, Fd{master}};
      ::fcntl(master, F_SETFD, FD_CLOEXEC);
      ::fcntl(slave, F_SETFD, FD_CLOEXEC);
      return ends;
    }
  }
  return {};
}

std::vector<char*> pointers_to(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  pointers.reserve(strings.size() + 1);
  for (std::string& string : strings) pointers.push_back(string.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Runs in the forked child, which has a copy of the harness's memory to itself.
[[noreturn]] void become(char* const* command, char** environment, int stdin_fd, int stdout_fd, int stderr_fd,
                         bool file_size_limited) {
  ::dup2(stdin_fd, STDIN_FILENO);
  if (stdout_fd >= 0) {
    ::dup2(stdout_fd, STDOUT_FILENO);
  } else {
    ::close(STDOUT_FILENO);
  }
  ::dup2(stderr_fd, STDERR_FILENO);
  if (file_size_limited) {
    const rlimit limit{file_size_limit, file_size_limit};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Whatever the harness inherited, the program meets these signals with their default, fatal
  // action unless it handles them itself.
  std::signal(SIGPIPE, SIG_DFL);
  std::signal(SIGXFSZ, SIG_DFL);
  sigset_t no_signals;
  sigemptyset(&no_signals);
  sigprocmask(SIG_SETMASK, &no_signals, nullptr);

  environ = environment;
  ::execvp(command[0], command);
  // Left on the captured standard error, so that the failing expectation shows it.
  for (const std::string_view part :
       {std::string_view{"end_to_end_test: cannot start "}, std::string_view{command[0]}, std::string_view{"\n"}}) {
    [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, part.data(), part.size());
  }
  ::_exit(127);
}

Outcome run(Launch launch) {
  Pipe standard_input = make_pipe();
  if (!launch.standard_input.empty() &&
      ::write(standard_input.write_end.get(), launch.standard_input.data(), launch.standard_input.size()) < 0) {
    throw_errno("write");
  }
  standard_input.write_end = Fd{};

  const TemporaryFile stdout_file;
  const TemporaryFile stderr_file;
  StdoutEnds stdout_ends = open_stdout(launch.stdout_to, stdout_file);
  const Fd stderr_fd{::open(stderr_file.path.c_str(), O_WRONLY | O_CLOEXEC)};

  std::vector<std::string> environment = launch.added_environment;
  // Not just ahead of them: a shell between the harness and the program, as in the wine command,
  // keeps the last of two entries of one name.
  const auto set_by_launch = [&](std::string_view entry) {
    return std::ranges::any_of(launch.added_environment, [&](const std::string& added) {
      return added.substr(0, added.find('=') + 1) == entry.substr(0, entry.find('=') + 1);
    });
  };
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!set_by_launch(*entry)) environment.emplace_back(*entry);
  }
  const std::vector<char*> command_pointers = pointers_to(launch.command);
  std::vector<char*> environment_pointers = pointers_to(environment);

  const pid_t child = ::fork();
  if (child < 0) throw_errno("fork");
  if (child == 0) {
    become(command_pointers.data(), environment_pointers.data(), standard_input.read_end.get(), stdout_ends.child.get(),
           stderr_fd.get(), launch.file_size_limited);
  }
  // Without the harness's copy of the child's end, the reader sees the end once the child is done.
  stdout_ends.child = Fd{};

  Outcome outcome;
  if (stdout_ends.reader.get() >= 0) outcome.out = read_until_end(stdout_ends.reader.get());
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) throw_errno("waitpid");
  }
  if (WIFEXITED(status)) outcome.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
  if (launch.stdout_to == Stdout::file) outcome.out = stdout_file.contents();
  outcome.err = stderr_file.contents();
  return outcome;
}

std::string digest_by_sha256sum(std::string_view message) {
  const Outcome outcome = run({.command = {"sha256sum"}, .standard_input = std::string{message}});
  // sha256sum prints the digest in hexadecimal, then two blanks and "-" for standard input.
  return outcome.out.substr(0, 64);
}

std::string expected_report() {
  return digest_by_sha256sum("a") + "\n" + digest_by_sha256sum("A") + "\nfalse\n[32]uint8\n";
}

enum class Shows { report, report_up_to_file_size_limit, report_with_terminal_line_ends, console_text, nothing };

std::string expected_stdout(Shows shows, const std::string& report) {
  switch (shows) {
    case Shows::report:
      return report;
    case Shows::report_up_to_file_size_limit:
      return report.substr(0, file_size_limit);
    case Shows::report_with_terminal_line_ends: {
      // The terminal's output processing (ONLCR) puts a CR before each LF on its way to the
      // master side; a CR of the program's own would show as a second one.
      std::string shown;
      for (const char byte : report) shown += byte == '\n' ? "\r\n" : std::string(1, byte);
      return shown;
    }
    case Shows::console_text:
      return report;
    case Shows::nothing:
      return "";
  }
  return "";
}

// Wine's console draws on the terminal by itself: it hides and shows the cursor with escape
// sequences and ends each line with CR CR LF. What a user sees is the text without them.
std::string visible_text(std::string_view terminal) {
  std::string shown;
  for (std::size_t i = 0; i < terminal.size(); ++i) {
    if (terminal[i] == '\r') continue;
    if (terminal[i] != '\x1b') {
      shown += terminal[i];
      continue;
    }
    if (++i == terminal.size()) break;
    if (terminal[i] == '[') {
      // A control sequence ends at its first byte from '@' to '~'.
      while (++i < terminal.size() && (terminal[i] < '@' || terminal[i] > '~')) {
      }
    } else if (terminal[i] == ']') {
      // An operating-system command ends at BEL or at ESC backslash.
      while (++i < terminal.size() && terminal[i] != '\a' && terminal.substr(i, 2) != "\x1b\\") {
      }
      if (i < terminal.size() && terminal[i] == '\x1b') ++i;
    }
  }
  return shown;
}

struct Case {
  std::string_view name;
  Stdout stdout_to;
  int exit_status;
  Shows shows;
  std::vector<std::string> arguments = {};
  std::vector<std::string> environment = {};
  std::string standard_input = {};
  bool file_size_limited = false;
  bool count_writes = false;
  bool native_only = false;
  bool wine_only = false;
  // The one kernel32 write call that Wine's relay trace must show, with the report's 146 units.
  std::string_view wine_write_call = {};
};

const Case cases[] = {
    {.name = "a regular file", .stdout_to = Stdout::file, .exit_status = 0, .shows = Shows::report},
    {.name = "a pipe", .stdout_to = Stdout::pipe, .exit_status = 0, .shows = Shows::report},
    {.name = "the null device", .stdout_to = Stdout::null_device, .exit_status = 0, .shows = Shows::nothing},
    {.name = "a full device", .stdout_to = Stdout::full_device, .exit_status = 1, .shows = Shows::nothing},
    {.name = "fd 1 closed", .stdout_to = Stdout::closed, .exit_status = 1, .shows = Shows::nothing},
    {.name = "a pipe whose reader has gone",
     .stdout_to = Stdout::pipe_without_reader,
     .exit_status = 0,
     .shows = Shows::nothing},
    {.name = "a file-size limit below the report's length",
     .stdout_to = Stdout::file,
     .exit_status = 1,
     .shows = Shows::report_up_to_file_size_limit,
     .file_size_limited = true,
     // Under Wine the limit stops Wine itself.
     .native_only = true},
    {.name = "a terminal",
     .stdout_to = Stdout::terminal,
     .exit_status = 0,
     .shows = Shows::report_with_terminal_line_ends,
     .native_only = true},
    {.name = "arguments",
     .stdout_to = Stdout::file,
     .exit_status = 0,
     .shows = Shows::report,
     .arguments = {"--help", "-v", "", "a b", "%x%n"}},
    {.name = "environment variables",
     .stdout_to = Stdout::file,
     .exit_status = 0,
     .shows = Shows::report,
     .environment = {"LC_ALL=tr_TR.UTF-8", "LANG=tr_TR.UTF-8", "POSIXLY_CORRECT=1", "TERM=dumb"}},
    {.name = "data on standard input",
     .stdout_to = Stdout::pipe,
     .exit_status = 0,
     .shows = Shows::report,
     .standard_input = "A\na\n%x\n"},
    {.name = "one write system call",
     .stdout_to = Stdout::file,
     .exit_status = 0,
     .shows = Shows::report,
     .count_writes = true,
     .native_only = true},
    // Under a terminal, Wine gives the program a console of its own.
    {.name = "a console",
     .stdout_to = Stdout::terminal,
     .exit_status = 0,
     .shows = Shows::console_text,
     .wine_only = true},
    {.name = "one WriteConsoleW to a console",
     .stdout_to = Stdout::terminal,
     .exit_status = 0,
     .shows = Shows::console_text,
     .wine_only = true,
     .wine_write_call = "WriteConsoleW"},
    {.name = "one WriteFile to a file",
     .stdout_to = Stdout::file,
     .exit_status = 0,
     .shows = Shows::report,
     .wine_only = true,
     .wine_write_call = "WriteFile"},
};

std::vector<std::string> program_command(const std::vector<std::string>& arguments) {
  std::vector<std::string> command;
  if (under_wine()) command.emplace_back("wine");
  command.push_back(program_under_test);
  command.insert(command.end(), arguments.begin(), arguments.end());
  return command;
}

std::vector<std::string> command_for(const Case& test_case, const std::string& trace_path) {
  std::vector<std::string> command = program_command(test_case.arguments);
  if (!test_case.count_writes) return command;
  std::vector<std::string> traced = {"strace", "-f", "-e", "trace=write,writev", "-o", trace_path, "--"};
  traced.insert(traced.end(), command.begin(), command.end());
  return traced;
}

std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::string_view line = text.substr(0, text.find('\n'));
    text.remove_prefix(std::min(line.size() + 1, text.size()));
    lines.push_back(line);
  }
  return lines;
}

// Wine's relay trace names each call into a DLL, one line each, as
//   "<process>:<thread>:Call KERNEL32.WriteFile(0000000c,0061fd3c,00000092,0061fc6c,00000000) ret=004048ef".
// The program's own process is the first to write to the trace; Wine's console, which the program
// starts, writes to it too. These are the program's calls to kernel32's write functions.
std::vector<std::string_view> program_write_calls(std::string_view trace) {
  const std::string_view program = trace.substr(0, trace.find(':') + 1);
  constexpr std::string_view call = "Call KERNEL32.Write";
  std::vector<std::string_view> calls;
  for (const std::string_view line : lines_of(trace)) {
    const std::size_t at = line.find(call);
    if (line.starts_with(program) && at != std::string_view::npos) calls.push_back(line.substr(at));
  }
  return calls;
}

// The lines of strace's log that tell of a write to fd 1.
std::vector<std::string_view> writes_to_stdout(std::string_view log) {
  std::vector<std::string_view> writes;
  for (const std::string_view line : lines_of(log)) {
    // strace -f puts the process id in front of each call.
    const bool writes_to_fd_1 =
        line.find(" write(1, ") != std::string_view::npos || line.find(" writev(1, ") != std::string_view::npos;
    if (writes_to_fd_1) writes.push_back(line);
  }
  return writes;
}

void check(const Case& test_case, const std::string& report) {
  SCOPED_TRACE(test_case.name);
  const TemporaryFile trace;
  const bool traced_by_wine = !test_case.wine_write_call.empty();
  std::vector<std::string> environment = test_case.environment;
  // The relay trace goes to standard error, with the process and thread of each call.
  if (traced_by_wine) environment.emplace_back("WINEDEBUG=+pid,+relay");
  const Outcome outcome = run({.command = command_for(test_case, trace.path),
                               .stdout_to = test_case.stdout_to,
                               .standard_input = test_case.standard_input,
                               .added_environment = environment,
                               .file_size_limited = test_case.file_size_limited});
  EXPECT_EQ(outcome.signal, 0) << "killed by " << strsignal(outcome.signal);
  EXPECT_EQ(outcome.exit_status, test_case.exit_status);
  const std::string shown = test_case.shows == Shows::console_text ? visible_text(outcome.out) : outcome.out;
  EXPECT_EQ(shown, expected_stdout(test_case.shows, report)) << testing::PrintToString(outcome.out);
  if (traced_by_wine) {
    const std::vector<std::string_view> calls = program_write_calls(outcome.err);
    ASSERT_EQ(calls.size(), 1U) << testing::PrintToString(calls);
    const std::string expected_call = "Call KERNEL32." + std::string{test_case.wine_write_call} + "(";
    EXPECT_TRUE(calls.front().starts_with(expected_call)) << calls.front();
    // The third argument, after two of eight hexadecimal digits each, is the count: 146 bytes to a
    // file, 146 UTF-16 code units to a console.
    EXPECT_EQ(calls.front().substr(expected_call.size() + 18, 9), "00000092,") << calls.front();
  } else {
    EXPECT_EQ(outcome.err, "");
  }
  if (test_case.count_writes) {
    const std::string log = trace.contents();
    const std::vector<std::string_view> writes = writes_to_stdout(log);
    ASSERT_EQ(writes.size(), 1U) << log;
    EXPECT_TRUE(writes.front().ends_with(" = 146")) << writes.front();
  }
}

TEST(EndToEnd, EachWayOfRunningTheProgram) {
  const std::string report = expected_report();
  ASSERT_EQ(report.size(), 146U) << "sha256sum gave no digest: " << report;
  for (const Case& test_case : cases) {
    if ((test_case.native_only && under_wine()) || (test_case.wine_only && !under_wine())) continue;
    check(test_case, report);
  }
}

TEST(EndToEnd, TwoRunsInARowGiveTheSameOutcome) {
  const Launch launch{.command = program_command({}), .stdout_to = Stdout::file};
  const Outcome first = run(launch);
  const Outcome second = run(launch);
  EXPECT_FALSE(first.out.empty());
  EXPECT_EQ(first.out, second.out);
  EXPECT_EQ(first.err, second.err);
  EXPECT_EQ(first.exit_status, second.exit_status);
  EXPECT_EQ(first.signal, second.signal);
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s [GoogleTest flags] <program under test>\n", argv[0]);
    return 2;
  }
  program_under_test = argv[1];
  return RUN_ALL_TESTS();
}
