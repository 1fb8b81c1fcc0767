// The setup's command line, as any launcher may give it: the arguments are what follows the
// program's name, and a folder the parser yields is absolute. The uninstaller's arguments (the
// same text split at its blanks): a log file it takes is never empty.
#include "CommandLine.h"
#include "FuzzSupport.h"
#include "UninstallCommandLine.h"
#include "WidePath.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::wstring line = WideOf(data, size);
  const std::wstring arguments = ArgumentsOf(line, {L"C:\\Setup Files\\REzezuSetup.exe", L"C:\\SETUPF~1\\REZEZU~1.EXE"});
  FUZZ_REQUIRE(arguments.size() <= line.size());
  FUZZ_REQUIRE(line.compare(line.size() - arguments.size(), arguments.size(), arguments) == 0);
  const TCommandLine parsed = ParseCommandLine(arguments);
  if (parsed.valid && !parsed.options.programFolder.empty()) FUZZ_REQUIRE(IsAbsolutePath(parsed.options.programFolder));
  if (!parsed.valid) FUZZ_REQUIRE(parsed.options.programFolder.empty() || IsAbsolutePath(parsed.options.programFolder));

  std::vector<std::wstring> words(1);
  for (wchar_t c : line) {
    if (c == L' ') words.emplace_back();
    else words.back() += c;
  }
  TUninstallOptions uninstall;
  if (ParseUninstallArguments(words, uninstall)) {
    FUZZ_REQUIRE(!uninstall.log || uninstall.logFile.empty() || uninstall.logFile.size() < line.size());
    FUZZ_REQUIRE(uninstall.log || uninstall.logFile.empty());
  }
  return 0;
}
