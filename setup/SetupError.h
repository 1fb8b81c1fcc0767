#pragma once
#include <stdexcept>
#include <string>

// The one error type the setup raises (payload writing, shell-link object, registration).
class ESetupError : public std::runtime_error {
public:
  explicit ESetupError(const std::string& message) : std::runtime_error(message) {}
};
