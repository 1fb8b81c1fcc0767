// The journal of earlier versions of the setup, a line per change under the registry key of the
// journal: "A" a file moved aside (original, aside), "F" a file made, "D" a folder made, "K" a
// key of HKEY_LOCAL_MACHINE about to change (root, path, snapshot), "V" the value of the
// deletions queued for the next start (root, key, name, snapshot). Each is read as the step
// that makes the same change today, under the same rules.
#include "PendingRemovals.h"
#include "ProductNames.h"
#include "Steps.h"
#include "WidePath.h"

namespace {

TJournalLine PlacementLine(const TJournalScope& scope, const std::wstring& path, const std::wstring& aside,
                           bool existed) {
  // Links went the same way as files; they lie in the user's folders.
  if (scope.IsLinkFile(path)) return {"LINK", {path, aside, existed ? L"1" : L"0", RightsText(srUser)}};
  return {"FILE", {path, aside, existed ? L"1" : L"0"}};
}

std::unique_ptr<TInstallStep> Placement(const TJournalScope& scope, const std::wstring& path,
                                        const std::wstring& aside, bool existed) {
  const TJournalLine line = PlacementLine(scope, path, aside, existed);
  return line.kind == "LINK" ? LinkStepOfLine(line, scope) : FileStepOfLine(line, scope);
}

}  // namespace

std::unique_ptr<TInstallStep> LegacyStepOfLine(const TJournalLine& line, const TJournalScope& scope) {
  const std::vector<std::wstring>& f = line.fields;
  if (line.kind == "A" && f.size() == 2) return Placement(scope, f[0], f[1], true);
  if (line.kind == "F" && f.size() == 1) return Placement(scope, f[0], L"", false);
  if (line.kind == "D" && f.size() == 1)
    return FolderStepOfLine({"FOLDER", {f[0], L"0", RightsText(SamePath(f[0], scope.programFolder) ? srMachine : srUser)}},
                            scope);
  if (line.kind == "K" && f.size() == 3 && f[0] == L"HKLM") return KeyStepOfLine({"KEY", {L"HKLM", f[1], f[2]}}, scope);
  if (line.kind == "V" && f.size() == 4 && f[0] == L"HKLM" && SamePath(f[1], SessionManagerKeyW) &&
      f[2] == PendingRenamesValueW) {
    std::vector<std::uint8_t> bytes;
    TValueSnapshot value;
    if (!BytesOfHex(f[3], bytes) || !DecodeValueSnapshot(bytes, value)) return nullptr;
    std::wstring text;
    if (value.existed)
      for (std::size_t i = 0; i + 1 < value.data.size(); i += 2)
        text += static_cast<wchar_t>(value.data[i] | (value.data[i + 1] << 8));
    // What that setup forgot: the deletions in its program folder (none it could name when
    // the journal names no folder: there is then nothing to queue again).
    if (scope.programFolder.empty()) return MakePendingRemovalsStep(L"");
    const TPendingOperations forgotten = RemovalsIn(ParsePendingOperations(text), scope.programFolder);
    return PendingRemovalsStepOfLine({"PENDING", {scope.programFolder, FormatPendingOperations(forgotten)}}, scope);
  }
  return nullptr;
}
