// What the program does when an exception escapes everything: it ends, as the C++
// library's default handler does. That default first prints the exception's type name,
// demangled, to the standard error stream, which a GUI program does not have; defining
// the handler here keeps the library's C++ demangler (some 46 KB) out of the program.
#include <cstdlib>

namespace __gnu_cxx {

void __verbose_terminate_handler() {
  std::abort();
}

}  // namespace __gnu_cxx
