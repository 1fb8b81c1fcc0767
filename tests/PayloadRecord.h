#pragma once
// The record a test program's payload is checked against (setup/Payload.h), made from the
// program's own resources as the build makes it from the payload files, and in use before the
// first test runs. A test that needs another record sets its own and puts this one back.
#include <cstddef>

#include "Payload.h"

const TPayloadHash* TestPayloadRecord();
std::size_t TestPayloadRecordCount();
