#pragma once

// A typed template formatter: "%x" prints a byte array as lower-case hexadecimal, "%t" a bool as
// "true" or "false", and "%T" the name of a byte array's type, such as "[32]uint8". A literal template
// is checked against the argument types while compiling, and the text is rendered into a fixed buffer.

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

namespace format {

inline constexpr std::size_t capacity = 256;

namespace detail {

template <typename T>
inline constexpr bool is_byte_array = false;
template <std::size_t N>
inline constexpr bool is_byte_array<std::array<std::uint8_t, N>> = true;

constexpr std::size_t decimal_digits(std::size_t n) { return n < 10 ? 1 : 1 + decimal_digits(n / 10); }

// The name is "[N]uint8": the element count in decimal, then the element type.
template <std::size_t N>
constexpr auto make_byte_array_type_name() {
  constexpr std::string_view element = "uint8";
  std::array<char, decimal_digits(N) + 2 + element.size()> name{};
  name.front() = '[';
  for (std::size_t n = N, i = decimal_digits(N); i > 0; n /= 10, --i) {
    name[i] = static_cast<char>('0' + n % 10);
  }
  name[decimal_digits(N) + 1] = ']';
  for (std::size_t i = 0; i < element.size(); ++i) {
    name[decimal_digits(N) + 2 + i] = element[i];
  }
  return name;
}

template <std::size_t N>
inline constexpr auto byte_array_type_name = make_byte_array_type_name<N>();

}  // namespace detail

template <typename T>
concept ByteArray = detail::is_byte_array<T>;

template <ByteArray T>
constexpr std::string_view type_name() {
  const auto& name = detail::byte_array_type_name<std::tuple_size_v<T>>;
  return {name.data(), name.size()};
}

// The longest text that a directive can give for an argument of type T, or 0 where it does not fit T.
template <typename T>
constexpr std::size_t field_width(char directive) {
  if constexpr (ByteArray<T>) {
    if (directive == 'x') return 2 * std::tuple_size_v<T>;
    if (directive == 'T') return type_name<T>().size();
  } else if constexpr (std::same_as<T, bool>) {
    if (directive == 't') return std::string_view{"false"}.size();
  }
  return 0;
}

// The longest text that `pattern` renders with arguments of the types Args, or nothing where a
// directive does not fit its argument or the directives and arguments are not one to one.
template <typename... Args>
constexpr std::optional<std::size_t> rendered_width(std::string_view pattern) {
  constexpr std::array<std::size_t (*)(char), sizeof...(Args)> widths = {&field_width<Args>...};
  std::size_t width = 0;
  std::size_t argument = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') {
      ++width;
      continue;
    }
    if (++i == pattern.size() || argument == widths.size()) return std::nullopt;
    const std::size_t field = widths[argument++](pattern[i]);
    if (field == 0) return std::nullopt;
    width += field;
  }
  if (argument != widths.size()) return std::nullopt;
  return width;
}

// Not constexpr, so that reaching it in the compile-time check stops the build and names the fault.
void template_does_not_fit_its_arguments();

template <typename... Args>
class Template {
 public:
  template <std::size_t N>
  consteval Template(const char (&literal)[N]) : pattern_{literal, N - 1} {  // NOLINT(google-explicit-constructor)
    const std::optional<std::size_t> width = rendered_width<Args...>(pattern_);
    if (!width || *width > capacity) template_does_not_fit_its_arguments();
  }

  [[nodiscard]] constexpr std::string_view pattern() const { return pattern_; }

 private:
  std::string_view pattern_;
};

class Text {
 public:
  [[nodiscard]] constexpr std::string_view view() const { return {bytes_.data(), size_}; }

  constexpr void append(char c) { bytes_[size_++] = c; }
  constexpr void append(std::string_view s) {
    const std::span<char> room = extend(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) room[i] = s[i];
  }

  // Adds `count` characters to the end, for the caller to fill.
  constexpr std::span<char> extend(std::size_t count) {
    const std::span<char> room = std::span{bytes_}.subspan(size_, count);
    size_ += count;
    return room;
  }

 private:
  std::array<char, capacity> bytes_{};
  std::size_t size_ = 0;
};

namespace detail {

// Both hexadecimal digits of every byte value, high digit first, so that each byte takes one look-up.
inline constexpr auto hex_pairs = [] {
  constexpr std::string_view hex_digits = "0123456789abcdef";
  std::array<std::array<char, 2>, 256> pairs{};
  for (std::size_t byte = 0; byte < pairs.size(); ++byte) {
    pairs[byte] = {hex_digits[byte >> 4], hex_digits[byte & 0x0f]};
  }
  return pairs;
}();

template <ByteArray T>
constexpr void append_field(Text& text, char directive, const T& bytes) {
  if (directive == 'T') {
    text.append(type_name<T>());
    return;
  }
  const std::span<char> digits = text.extend(2 * bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const std::array<char, 2>& pair = hex_pairs[bytes[i]];
    digits[2 * i] = pair[0];
    digits[2 * i + 1] = pair[1];
  }
}

constexpr void append_field(Text& text, char /*directive*/, bool value) {
  using namespace std::string_view_literals;
  text.append(value ? "true"sv : "false"sv);
}

}  // namespace detail

// The arguments are taken by value: each entry is the formatter's own copy while it renders.
template <typename... Args>
constexpr Text render(Template<std::type_identity_t<Args>...> pattern, Args... args) {
  const std::string_view text_pattern = pattern.pattern();
  Text text;
  std::size_t i = 0;
  [[maybe_unused]] auto append_up_to_next_field = [&](const auto& argument) {
    for (; text_pattern[i] != '%'; ++i) text.append(text_pattern[i]);
    detail::append_field(text, text_pattern[i + 1], argument);
    i += 2;
  };
  (append_up_to_next_field(args), ...);
  text.append(text_pattern.substr(i));
  return text;
}

}  // namespace format
