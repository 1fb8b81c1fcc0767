// The C++ library's throw helpers (std::__throw_length_error and the like), which the
// library's inline code calls on a failed check (string length, at() out of range, ...).
// The library's own helpers throw std::length_error & co., whose message is a library
// string: every program would link the library's whole string code and its random_device
// for them. These throw an error that carries its message in itself. What they throw is
// still a std::exception with the library's message; no code of ours catches the
// std::logic_error family by its type. Linked into every Windows program (CMakeLists.txt).
#include <bits/functexcept.h>
#include <cstdarg>
#include <cstddef>
#include <exception>
#include <new>
#include <typeinfo>

namespace {

class TLibraryError : public std::exception {
public:
  // format: the library's text with "%s", "%zu", "%lu", "%u" and "%%" in it.
  TLibraryError(const char* format, va_list args) {
    char* out = FText;
    char* const end = FText + sizeof FText - 1;
    for (const char* p = format; *p && out < end; ++p) {
      if (*p != '%') {
        *out++ = *p;
        continue;
      }
      const char* conversion = p + 1;
      if (*conversion == '%') {
        *out++ = '%';
        p = conversion;
      } else if (*conversion == 's') {
        for (const char* s = va_arg(args, const char*); *s && out < end; ++s) *out++ = *s;
        p = conversion;
      } else if (conversion[0] == 'z' && conversion[1] == 'u') {
        out = AppendNumber(out, end, va_arg(args, std::size_t));
        p = conversion + 1;
      } else if (conversion[0] == 'l' && conversion[1] == 'u') {
        out = AppendNumber(out, end, va_arg(args, unsigned long));
        p = conversion + 1;
      } else if (*conversion == 'u') {
        out = AppendNumber(out, end, va_arg(args, unsigned));
        p = conversion;
      } else {
        *out++ = '%';
      }
    }
    *out = '\0';
  }

  const char* what() const noexcept override { return FText; }

private:
  static char* AppendNumber(char* out, char* end, unsigned long long value) {
    char digits[24];
    int count = 0;
    do {
      digits[count++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
    while (count > 0 && out < end) *out++ = digits[--count];
    return out;
  }

  char FText[160];
};

[[noreturn]] void ThrowFormatted(const char* format, ...) {
  va_list args;
  va_start(args, format);
  TLibraryError error(format, args);
  va_end(args);
  throw error;
}

}  // namespace

namespace std {

void __throw_bad_alloc() { throw bad_alloc(); }
void __throw_bad_array_new_length() { throw bad_array_new_length(); }
void __throw_bad_cast() { throw bad_cast(); }
void __throw_bad_typeid() { throw bad_typeid(); }
void __throw_bad_exception() { throw bad_exception(); }
void __throw_bad_function_call() { ThrowFormatted("bad_function_call"); }

void __throw_logic_error(const char* message) { ThrowFormatted("%s", message); }
void __throw_domain_error(const char* message) { ThrowFormatted("%s", message); }
void __throw_invalid_argument(const char* message) { ThrowFormatted("%s", message); }
void __throw_length_error(const char* message) { ThrowFormatted("%s", message); }
void __throw_out_of_range(const char* message) { ThrowFormatted("%s", message); }
void __throw_runtime_error(const char* message) { ThrowFormatted("%s", message); }
void __throw_range_error(const char* message) { ThrowFormatted("%s", message); }
void __throw_overflow_error(const char* message) { ThrowFormatted("%s", message); }
void __throw_underflow_error(const char* message) { ThrowFormatted("%s", message); }

void __throw_out_of_range_fmt(const char* format, ...) {
  va_list args;
  va_start(args, format);
  TLibraryError error(format, args);
  va_end(args);
  throw error;
}

}  // namespace std
