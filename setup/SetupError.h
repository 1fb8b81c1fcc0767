#pragma once
#include <exception>
#include <string>

// The one error type the setup raises (payload writing, shell-link object, registration).
// Its message is a std::string of ours: std::runtime_error would keep it in the C++
// library's own string type and link that type's whole code into the setup.
class ESetupError : public std::exception {
public:
  explicit ESetupError(const std::string& message) : FMessage(message) {}
  const char* what() const noexcept override { return FMessage.c_str(); }

private:
  std::string FMessage;
};
