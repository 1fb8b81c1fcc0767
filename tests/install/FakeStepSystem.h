#pragma once
// The system as steps see it, held in memory: files and folders by their full paths (compared
// as Windows compares them), registry keys, the deletions queued for the next start, and what
// was asked of it in its order; a file can be held so that it can be neither removed nor renamed.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "InstallStep.h"
#include "WidePath.h"

class TFakeStepSystem : public TStepSystem {
public:
  std::map<std::wstring, std::string> files;     // by ComparablePath
  std::set<std::wstring> folders;                 // by ComparablePath
  std::set<std::wstring> held;                    // files that cannot go or move
  std::map<std::wstring, TKeySnapshot> keys;      // "place|path"
  std::set<std::wstring> unreadableKeys;          // "place|path"
  std::wstring pending;
  std::vector<std::wstring> later;                // removed at the next start of Windows
  std::vector<std::string> calls;

  static std::wstring K(const std::wstring& path) { return ComparablePath(path); }
  static std::wstring KeyName(const TKeyPlace& place, const std::wstring& path) { return place.Text() + L"|" + path; }
  std::string Call(const std::string& what, const std::wstring& path) {
    calls.push_back(what + " " + std::string(path.begin(), path.end()));
    return calls.back();
  }

  bool FileExists(const std::wstring& path) override { return files.count(K(path)) != 0; }
  bool RemoveFile(const std::wstring& path) override {
    Call("remove", path);
    if (held.count(K(path))) return false;
    files.erase(K(path));
    return true;
  }
  void RemoveFileLater(const std::wstring& path) override {
    if (!RemoveFile(path)) later.push_back(path);
  }
  bool RenameFile(const std::wstring& from, const std::wstring& to) override {
    Call("rename", from + L" -> " + to);
    if (held.count(K(from)) || !files.count(K(from)) || files.count(K(to))) return false;
    files[K(to)] = files[K(from)];
    files.erase(K(from));
    return true;
  }
  bool FolderExists(const std::wstring& path) override { return folders.count(K(path)) != 0; }
  bool MakeFolder(const std::wstring& path) override {
    Call("make folder", path);
    return folders.insert(K(path)).second;
  }
  void RemoveFolderIfEmpty(const std::wstring& path) override {
    Call("remove folder", path);
    const std::wstring prefix = K(path) + L"\\\\";
    for (const auto& file : files)
      if (file.first.compare(0, prefix.size(), prefix) == 0) return;
    folders.erase(K(path));
  }
  bool ReadKey(const TKeyPlace& place, const std::wstring& path, TKeySnapshot& snapshot) override {
    if (unreadableKeys.count(KeyName(place, path))) return false;
    const auto found = keys.find(KeyName(place, path));
    snapshot = found == keys.end() ? TKeySnapshot() : found->second;
    return true;
  }
  bool RestoreKey(const TKeyPlace& place, const std::wstring& path, const TKeySnapshot& snapshot) override {
    Call("restore key", place.Text() + L"\\\\" + path);
    if (snapshot.existed)
      keys[KeyName(place, path)] = snapshot;
    else
      keys.erase(KeyName(place, path));
    return true;
  }
  bool ReadPendingOperations(std::wstring& multiString) override {
    multiString = pending;
    return true;
  }
  bool WritePendingOperations(const std::wstring& multiString) override {
    pending = multiString;
    return true;
  }
};
