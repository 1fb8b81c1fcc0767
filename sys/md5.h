#pragma once
#include <string>

// MD5 digest (RFC 1321) of the text's bytes, as 32 lower-case hexadecimal digits.
std::string MD5Hex(const std::string& text);
