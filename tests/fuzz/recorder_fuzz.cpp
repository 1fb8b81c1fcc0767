// What the programs read from the registry and from links: the recorder's list of its
// settings, the version of the installed entry, a link's target against the web address and
// the program folder, and paths as the journal's rules judge them.
#include "FolderTrust.h"
#include "FuzzSupport.h"
#include "SettingsText.h"
#include "UninstallPlan.h"
#include "Versions.h"
#include "WidePath.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TFuzzInput input(data, size);
  std::vector<TListedValue> values;
  for (int count = input.Byte() % 8; count > 0 && !input.Empty(); --count)
    values.push_back({input.Text(16), static_cast<std::uint32_t>(input.Byte() % 9), input.Bytes(input.Number(64))});
  FUZZ_REQUIRE(FormatSettingLines(values).size() == values.size());

  const std::wstring installed = input.Text(24), ours = input.Text(24);
  FUZZ_REQUIRE(!(IsLaterVersion(installed, ours) && IsLaterVersion(ours, installed)));

  const std::wstring path = input.Text(80);
  NamesWebAddress(path, L"http://www.quorvel.com/palvo-recorder/");
  IsInsideFolder(path, L"C:\\Program Files\\Quorvel Palvo Recorder");
  if (IsFullPath(path)) {
    const std::vector<std::wstring> way = FoldersOnTheWay(path);
    FUZZ_REQUIRE(!way.empty() && way.back() == path);
    FUZZ_REQUIRE(way.size() == 1 || SamePath(JoinWidePath(ParentFolder(path), LastComponent(path)), path));
  }
  return 0;
}
