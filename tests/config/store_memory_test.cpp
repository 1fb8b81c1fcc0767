#include "StoreCases.h"

INSTANTIATE_TYPED_TEST_SUITE_P(MemoryKey, StoreCases, TMemoryKeyFixture);
