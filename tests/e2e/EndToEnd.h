#pragma once
// What every end-to-end scenario shares: the options of the test program, readers of what
// an installation leaves behind (files, registry values, links, the COM class, the
// recorder's mutex), the wizard as the user sees it, and the test fixture.
//
// A scenario program's command line: [gtest options] --setup EXE --payload DIR [--shots DIR]
//   --setup    the REzezuSetup.exe under test
//   --payload  folder with the twelve payload files of this build (to compare bytes)
//   --shots    save a screenshot of every page there (BMP files)

#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "LanguageTexts.h"
#include "TextIds.h"
#include "WindowDriver.h"

extern const std::wstring Product;
extern const std::wstring Caption;
extern const wchar_t SettingsKey[];
extern const wchar_t* const PayloadFiles[12];  // in the order the setup writes them

struct E2eOptions {
  std::wstring setup, payload, shots;
};
extern E2eOptions options;

std::string ReadFile(const std::wstring& path);
// Creates or replaces a file with these bytes.
bool WriteWholeFile(const std::wstring& path, const std::string& bytes);
bool FileExists(const std::wstring& path);
bool Exists(const std::wstring& path);  // a file or a folder
std::wstring ShellFolder(const wchar_t* name);
std::string Narrow(const std::wstring& text);  // to the ANSI code page

// The names and kinds of every value in the recorder's settings key.
std::map<std::wstring, DWORD> SettingsValues();
// Every value of the settings key: its kind and its bytes.
std::map<std::wstring, std::pair<DWORD, std::string>> SettingsSnapshot();
std::wstring SettingText(const wchar_t* name);  // "<missing>" when there is no such text value
DWORD SettingNumber(const wchar_t* name);       // 0xDEADBEEF when there is no such number

// A value of the product's entry in Windows' list of installed programs: "<missing>" or
// 0xDEADBEEF when there is none.
std::wstring UninstallEntryText(const wchar_t* name);
DWORD UninstallEntryNumber(const wchar_t* name);

// Who but the account, SYSTEM and administrators may read a file or folder: their SIDs, "" for
// nobody. Wine keeps no access list of a file, only its mode: what shows is who may read at all.
std::wstring Readers(const std::wstring& path);
// Makes a key of HKEY_LOCAL_MACHINE, when it is missing, and lets nobody open it again: a part
// of the installation that cannot be written.
bool DenyEveryoneMachineKey(const wchar_t* path);
// A file built beside the scenario program (its fixtures).
std::wstring BesideThisProgram(const std::wstring& fileName);

// Whether a recorder holds its instance mutex.
bool RecorderRuns();
// Whether a recorder's process exists: from its start on, before it has made its mutex.
bool RecorderProcessExists();

struct LinkInfo {
  bool exists = false;
  std::string target, description, workingFolder;
  // What the link's item is called: a web address for a link to one (whose "path" Wine makes
  // a file name of).
  std::string address;
};
LinkInfo ReadLink(const std::wstring& path);

// The wizard as the user sees it.
class Wizard {
public:
  explicit Wizard(const std::wstring& languageCode);

  bool Start(const std::vector<std::wstring>& environment = {});
  // Starts the setup and pages with Next to the folder page, or on to the audio page, as a
  // user keeping the defaults.
  bool StartOnFolderPage();
  bool StartOnAudioPage();

  HWND Button(TTextId textId) const;
  bool Shows(const std::wstring& text) const;
  bool ShowsText(TTextId id) const;
  bool ShowsFormatted(TTextId id) const;
  bool Enabled(HWND control) const;

  // Clicks a button by its caption's text ID, once it is enabled.
  void Press(TTextId textId);
  // Waits for a page, named by the text ID of a label that only that page shows.
  bool WaitForPage(TTextId titleId, bool formatted = false);
  // What the wizard shows now, for a failure's message: an open message box's text, or else the
  // texts of its visible controls.
  std::string Showing() const;

  std::vector<WindowInfo> Edits() const;
  void Screenshot(const std::wstring& name, DWORD settleMilliseconds = 300);
  // Answers the next message box with the given button; returns its text.
  std::wstring Answer(int buttonId);

  LanguageTexts texts;
  WindowDriver driver;
  HWND window = nullptr;
};

class EndToEnd : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  std::wstring ProgramFolder() const;
  // Walks from the welcome page to the finish page, checking what each page shows.
  void InstallThroughWizard(Wizard& wizard, const std::wstring& prefix);
  void ExpectInstalledFiles();
  // The program group's three links, in the user's "Programs" folder or another one.
  void ExpectProgramGroup(const std::wstring& programs = ShellFolder(L"Programs"));
  void ExpectComServerRegistered();
};
