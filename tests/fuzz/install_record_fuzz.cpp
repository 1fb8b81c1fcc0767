// The record of an installation (uninstall.dat), which a bad disk may damage: a record that
// is read is written back as the same record.
#include "FuzzSupport.h"
#include "InstallRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<TRecordedFile> files;
  TInstallScope scope = isUser;
  if (!ParseInstallRecord(text, files, scope)) return 0;
  std::vector<TRecordedFile> again;
  TInstallScope scopeAgain = isUser;
  FUZZ_REQUIRE(ParseInstallRecord(FormatInstallRecord(files, scope), again, scopeAgain));
  FUZZ_REQUIRE(scopeAgain == scope && again.size() == files.size());
  for (std::size_t i = 0; i < files.size(); ++i)
    FUZZ_REQUIRE(again[i].name == files[i].name && again[i].sha256 == files[i].sha256);
  return 0;
}
