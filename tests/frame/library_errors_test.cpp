// The errors the C++ library raises from its inline code (the Windows builds link throw
// helpers of their own, sys/LibraryErrors.cpp): each is a std::exception whose what()
// is the library's message with its numbers filled in.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

struct TLibraryErrorCase {
  const char* name;
  std::function<void()> fail;
  std::vector<std::string> inMessage;  // parts what() must hold
};

const TLibraryErrorCase Cases[] = {
    {"StringLengthPastMax", [] { std::string("ab").append(std::string().max_size(), 'x'); }, {}},
    {"WideStringLengthPastMax", [] { std::wstring(L"ab").resize(std::wstring().max_size() + 1); }, {}},
    {"StringAt", [] { (void)std::string("abc").at(7); }, {"which is 7", "which is 3"}},
    {"WideStringSubstr", [] { (void)std::wstring(L"abc").substr(9); }, {"which is 9", "which is 3"}},
    {"VectorAt", [] { (void)std::vector<int>(3).at(5); }, {"which is 5", "which is 3"}},
    {"EmptyFunction", [] { std::function<void()>()(); }, {}},
};

TEST(LibraryErrors, AreStandardExceptionsWithTheLibrarysMessage) {
  for (const TLibraryErrorCase& c : Cases) {
    SCOPED_TRACE(c.name);
    std::string message;
    try {
      c.fail();
      ADD_FAILURE() << "nothing was thrown";
    } catch (const std::exception& error) {
      message = error.what();
    }
    EXPECT_FALSE(message.empty());
    for (const std::string& part : c.inMessage) EXPECT_NE(message.find(part), std::string::npos) << message;
  }
}

TEST(LibraryErrors, AreCaughtByCatchAll) {
  bool caught = false;
  try {
    (void)std::string("abc").at(3);
  } catch (...) {
    caught = true;
  }
  EXPECT_TRUE(caught);
}

}  // namespace
