// The setup when its window cannot be made (here: Wine's X11 driver with no display to
// draw on). It must say so and end with an error code, not end as if all went well.

#include "EndToEnd.h"

using namespace std::chrono_literals;

namespace {

TEST(StartupFaults, WindowThatCannotBeMadeEndsWithAnError) {
  WindowDriver driver;
  ASSERT_TRUE(driver.Launch(options.setup));
  // A message box that cannot show either returns at once; the code is what remains to see.
  EXPECT_EQ(driver.WaitForExit(60s), 1) << "exit code 1: the setup failed to start";
}

}  // namespace
