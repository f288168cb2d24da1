// Times sha256::digest beside OpenSSL's one-shot SHA256(), the same shape of call over the same
// bytes, and prints how each size compares.

#include "sha256/sha256.hpp"

#include <benchmark/benchmark.h>
#include <openssl/sha.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace {

// Registers two benchmarks for each message size, one per implementation, runs them through a
// reporter that records their times, and prints a table of ratios. The benchmark's name ties the
// stages together: main builds it once to register and again to look up the recorded time, so both
// must come from benchmark_name. The table can be filled only after the run has ended.
struct MessageSize {
  std::size_t bytes;
  const char* label;
};

// The largest size must stay last: main allocates its buffer from back() and takes every message
// as a prefix of it.
constexpr std::array message_sizes = {
    MessageSize{1, "1 B"},
    MessageSize{64, "64 B"},
    MessageSize{std::size_t{1} << 20, "1 MiB"},
};

constexpr const char* ours = "sha256::digest";
constexpr const char* openssl = "OpenSSL SHA256";

std::string benchmark_name(const char* implementation, const MessageSize& size) {
  return std::string{implementation} + " " + size.label;
}

void count_bytes(benchmark::State& state, std::size_t message_size) {
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(message_size));
}

void time_ours(benchmark::State& state, std::span<const unsigned char> message) {
  for ([[maybe_unused]] auto iteration : state) {
    benchmark::DoNotOptimize(sha256::digest(std::as_bytes(message)));
  }
  count_bytes(state, message.size());
}

void time_openssl(benchmark::State& state, std::span<const unsigned char> message) {
  std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
  for ([[maybe_unused]] auto iteration : state) {
    benchmark::DoNotOptimize(SHA256(message.data(), message.size(), digest.data()));
    // The digest is written through a pointer and not read here, so this makes the compiler treat
    // those stores as observed.
    benchmark::ClobberMemory();
  }
  count_bytes(state, message.size());
}

// Prints as usual, without colours, and keeps each benchmark's time per call: the median where runs
// are repeated.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  RecordingReporter() : ConsoleReporter(OO_None) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // With repetitions, the single runs are passed over and only the median aggregate is kept.
      // Its function_name carries no "_median" suffix, so the key is the registered name either
      // way.
      const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (!run.error_occurred && (single || median)) times_[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
  }

  [[nodiscard]] const std::map<std::string, double>& times() const { return times_; }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<unsigned char> message(message_sizes.back().bytes);
  for (std::size_t i = 0; i < message.size(); ++i) message[i] = static_cast<unsigned char>(i * 131 + 7);

  for (const MessageSize& size : message_sizes) {
    // The spans point into `message`, which must therefore outlive the benchmark run.
    const auto prefix = std::span<const unsigned char>{message}.first(size.bytes);
    benchmark::RegisterBenchmark(benchmark_name(ours, size).c_str(), time_ours, prefix);
    benchmark::RegisterBenchmark(benchmark_name(openssl, size).c_str(), time_openssl, prefix);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\n%-6s  %-34s  %s\n", "size", "time per call, ours / OpenSSL's", "throughput, ours / OpenSSL's");
  for (const MessageSize& size : message_sizes) {
    const auto our_time = reporter.times().find(benchmark_name(ours, size));
    const auto openssl_time = reporter.times().find(benchmark_name(openssl, size));
    // A command-line filter can leave out either benchmark of a pair; that size then gets no row.
    if (our_time == reporter.times().end() || openssl_time == reporter.times().end()) continue;
    // Both sides hash the same number of bytes, so throughput is the inverse of time: 150 ns
    // against 100 ns prints 1.50 and 0.67.
    const double ratio = our_time->second / openssl_time->second;
    std::printf("%-6s  %-34.2f  %.2f\n", size.label, ratio, 1 / ratio);
  }
  return 0;
}
