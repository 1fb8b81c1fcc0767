// A later installed version refuses the setup (a downgrade); the same or an earlier one is
// repaired or upgraded.
#include <gtest/gtest.h>

#include "Versions.h"

namespace {

TEST(Versions, OnlyALaterInstalledVersionIsLater) {
  const struct {
    const wchar_t* installed;
    bool later;
  } cases[] = {
      {L"4.5.0.1", true},   {L"4.6", true},      {L"5.0.0.0", true},  {L"4.5.0.10", true},
      {L"4.5.0.0", false},  {L"4.5", false},     {L"4.4.9.9", false}, {L"3.99.0.0", false},
      {L"", false},         {L"beta", false},    {L"4.5.", false},    {L"4..5", false},
      {L"4.5.0.0a", false}, {L"10.0.0.0", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsLaterVersion(c.installed, L"4.5.0.0"), c.later) << std::string(c.installed, c.installed + wcslen(c.installed));
}

}  // namespace
