#pragma once
// Support for the wizard's tests: a scripted stand-in for message boxes, the folder
// dialog and the Windows version; the settings key; scratch folders; a message pump.

#include "FileNames.h"
#include "MainForm.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct TShownBox {
  std::wstring text;
  UINT type;
};

class TScriptedDialogs : public TWizardDialogs {
public:
  int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption,
                     UINT type) override;
  std::wstring BrowseFolder(HWND owner, const std::string& title) override;
  // Windows XP unless the test says otherwise (the form reads it whenever it asks).
  void SetVistaOrLater(bool vistaOrLater) { windows = vistaOrLater ? TWindowsVersion{6, 1, 7601} : TWindowsVersion{5, 1, 2600}; }

  // Queues the answer to the next message box (an action may run first).
  void Answer(int button, std::function<void()> action = nullptr);

  TWindowsVersion windows{5, 1, 2600};
  HWND owner = nullptr;  // the window every box and dialog must belong to
  std::deque<std::wstring> browseAnswers;  // an empty text is a cancelled dialog
  std::vector<std::string> browseTitles;
  std::vector<TShownBox> boxes;

private:
  std::deque<std::pair<int, std::function<void()>>> FAnswers;
};

// The text of an ID in the wizard's current language.
std::wstring LangText(TTextId id);

// The recorder's settings key (HKCU "Software\microsoft\rezezu").
namespace SettingsKey {
void Remove();
void WriteInt(const wchar_t* name, DWORD value);
void WriteText(const wchar_t* name, const std::wstring& value);
void DeleteValue(const wchar_t* name);
bool Exists(const wchar_t* name);
DWORD ReadInt(const wchar_t* name);
std::wstring ReadText(const wchar_t* name);
}  // namespace SettingsKey

// A fresh scratch folder for the running test (removed with its content first).
std::string ScratchFolder();
// A folder in which nothing can be made (the test's wrapper makes it immutable with chattr +i and
// passes its Linux path in RZ_LOCKED_FOLDER): the write probe fails there.
std::string LockedFolder();
// Handles this thread's messages until `done` holds or `milliseconds` have passed.
bool PumpUntil(const std::function<bool()>& done, int milliseconds = 30000);

// One wizard window over the real settings key, language manager and controls.
class WizardTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  // Creates the settings object and the window (the settings key as the test left it).
  void Open();
  // Folder page with the given folders in its three edits.
  void GoToFolders(const std::string& program, const std::string& record, const std::string& offline);
  // Audio page, with folders under the scratch folder.
  void GoToAudioPage();
  int VisiblePage() const { return form->PageControl1.ActivePageIndex(); }

  TScriptedDialogs env;
  TUserAccount user;  // this process's: the user whose part the installation is
  std::unique_ptr<TFormMain> form;
  std::string scratch;
};
